#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

// The paper of a report, in millimetres.
struct PageSetup
{
    QSizeF size{210.0, 297.0};              // A4 portrait
    QMarginsF margins{10.0, 10.0, 10.0, 10.0};

    QRectF printableArea() const { return QRectF(QPointF(0, 0), size).marginsRemoved(margins); }

    bool operator==(const PageSetup &other) const = default;
};
