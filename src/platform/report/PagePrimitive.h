#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/TextAlignment.h"

#include <QRectF>
#include <QString>
#include <cstdint>

enum class PrimitiveKind : std::uint8_t { Text, Line, CheckBox };

// One thing drawn on a prepared page, positioned in millimetres from the
// page's top left corner, made when asked from the band object it shows.
// A text that a page break split gives one primitive per page, each with
// the lines that fall on its page.
struct PagePrimitive
{
    QRectF rect;
    QString text;
    ReportFont font;
    PrimitiveKind kind = PrimitiveKind::Text;
    bool checked = false;
    TextAlignment alignment = TextAlignment::Left;
    double lineWidth = 0.2;   // line: pen width in millimetres
    int band = -1;            // index of the printed band it belongs to
    int object = -1;          // index of its object in that band

    bool operator==(const PagePrimitive &other) const = default;
};
