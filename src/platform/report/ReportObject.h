#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/TextAlignment.h"

#include <QRectF>
#include <QString>
#include <cstdint>

enum class ObjectKind : std::uint8_t { Text, CheckBox, Line };

// One object of a band, as the template describes it. Geometry is in
// millimetres from the top left corner of the band.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Text;
    QString name;
    QRectF rect;
    QString text;        // text object: fixed text mixed with [alias."column"]
    QString value;       // check box: the one [alias."column"] it shows
    ReportFont font;
    TextAlignment alignment = TextAlignment::Left;
    bool stretch = false;      // grows to the height of its text
    QString dateFormat;        // e.g. "dd/mm/yyyy"; empty prints the value's own text
    double lineWidth = 0.2;    // line object: pen width in millimetres
    int sourceLine = 0;
};
