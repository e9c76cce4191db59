#pragma once

#include "platform/report/ReportFont.h"
#include "platform/report/ReportObject.h"
#include "platform/report/TextAlignment.h"

#include <QRectF>
#include <QString>

// An object as one printed band shows it: its whole text (however pages
// split it), in millimetres from the band's top left corner after
// stretching.
struct PreparedObject
{
    QString name;
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    QString text;
    bool checked = false;
    ReportFont font;
    TextAlignment alignment = TextAlignment::Left;

    bool operator==(const PreparedObject &other) const = default;
};
