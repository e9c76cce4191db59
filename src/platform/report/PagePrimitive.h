#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/TextAlignment.h"

#include <QRectF>
#include <QString>

enum class PrimitiveKind { Text, Line, CheckBox };

// One thing drawn on a prepared page, positioned in millimetres from the
// page's top left corner. A text that a page break split appears as one
// primitive per page, each holding its own lines.
struct PagePrimitive
{
    PrimitiveKind kind = PrimitiveKind::Text;
    QRectF rect;
    QString text;
    ReportFont font;
    TextAlignment alignment = TextAlignment::Left;
    bool checked = false;
    double lineWidth = 0.2;   // line: pen width in millimetres
    int band = -1;            // index of the printed band it belongs to
    int object = -1;          // index of its object in that band

    bool operator==(const PagePrimitive &other) const = default;
};
