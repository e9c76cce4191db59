#pragma once

// Positions and sizes of a report are kept in millimetres. Text is laid out
// and drawn in a finer reference unit (720 per inch, so one point is ten
// units) in which fonts get whole pixel sizes; measuring and drawing in the
// same unit makes lines break at the same words on screen, paper and PDF.
namespace ReportUnits {

constexpr double referenceDpi = 720.0;
constexpr double mmPerInch = 25.4;
constexpr double unitsPerMm = referenceDpi / mmPerInch;
constexpr double unitsPerPoint = referenceDpi / 72.0;

constexpr double toUnits(double mm) { return mm * unitsPerMm; }
constexpr double toMm(double units) { return units / unitsPerMm; }
constexpr double dotsPerMm(double dpi) { return dpi / mmPerInch; }

} // namespace ReportUnits
