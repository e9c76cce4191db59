#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

// The paper of a report, in millimetres.
struct PageSetup
{
    QSizeF size{210.0, 297.0};              // A4 portrait
    QMarginsF margins{10.0, 10.0, 10.0, 10.0};

    QRectF printableArea() const { return QRectF(QPointF(0, 0), size).marginsRemoved(margins); }

    // Paper of this size in its orientation, for a printer or a PDF writer
    // that draws the whole page: the margins are in what the report draws.
    QPageLayout paperLayout() const
    {
        const bool landscape = size.width() > size.height();
        const QSizeF portrait = landscape ? size.transposed() : size;
        return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }

    bool operator==(const PageSetup &other) const = default;
};
