#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/ReportObject.h"
#include "platform/report/TextAlignment.h"

#include <QRectF>
#include <QString>

// An object as one printed band shows it: its whole text (however pages
// split it), in millimetres from the band's top left corner after
// stretching. The pages draw these same objects. A report holds one per
// printed object: the members are ordered so that none leaves padding.
struct PreparedObject
{
    QString name;
    QRectF rect;
    QString text;
    ReportFont font;
    double lineWidth = 0.2;   // line: pen width in millimetres
    int lines = -1;           // text of several lines: where its line starts begin in the band's list
    ObjectKind kind = ObjectKind::Text;
    bool checked = false;
    TextAlignment alignment = TextAlignment::Left;

    bool operator==(const PreparedObject &other) const = default;
};
