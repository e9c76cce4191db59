#pragma once

#include <QString>
#include <QVariant>

// How the controls and the grid show a stored value as text.
namespace FieldText {

// Null is empty, dates are dd/MM/yyyy (no time of day), floats as the
// edits show them (floatText: "1,25"), long texts as their text.
QString display(const QVariant &value);

// The same on one line: line breaks of a long text become blanks, for a
// grid cell.
QString singleLine(const QVariant &value);

// Whether a check-box cell is ticked: any non-zero number (or "true").
bool isTicked(const QVariant &value);

} // namespace FieldText
