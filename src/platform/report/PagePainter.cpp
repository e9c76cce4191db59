/*
 * Draws one prepared page onto any QPainter, so a printer, a PDF writer or an image can share the
 * same drawing code. paint saves the painter and scales it so that report units become device
 * pixels. It then fills the paper white and walks the items the prepared report lists for the
 * page, sending each to the helper for its object kind. The helpers take rectangles in millimetres
 * and convert them with toUnits. render sizes an RGB image to the page at the requested dpi,
 * records that resolution in the image and paints into it.
 */
#include "platform/report/PagePainter.h"

#include "platform/report/PageSetup.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/TextBlock.h"

#include <QPainter>

namespace {

QRectF toUnits(const QRectF &mm)
{
    // Each coordinate is converted on its own, because drawing happens in report units once paint
    // has scaled the painter.
    return QRectF(ReportUnits::toUnits(mm.x()), ReportUnits::toUnits(mm.y()),
                  ReportUnits::toUnits(mm.width()), ReportUnits::toUnits(mm.height()));
}

QPen penOfWidth(double widthMm)
{
    QPen pen(Qt::black, ReportUnits::toUnits(widthMm));
    // With flat caps a line stops exactly at its end points; a square cap would stretch it by half
    // the pen width at each end.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// Draws the lines the text was broken into while preparing. A text taller
// than its box (a box lower than one line, a text edited in the preview)
// shows only what lies inside the box.
void drawText(QPainter &painter, const PreparedReport &report, const PreparedReport::PageItem &item)
{
    const PreparedObject &text = report.objectOf(item);
    const PreparedBand &band = report.bands.at(item.band);
    const double lineHeight = TextBlock::lineHeightMm(text.font());
    // The small tolerance keeps rounding from clipping a text that exactly fills its box: for
    // example, 3 lines of 4 mm in a 12 mm box do not run over.
    const bool runsOver = item.lineCount * lineHeight > item.rect.height() + 1e-6;
    if (runsOver) {
        // The clip is saved and restored only for this item, so it does not reach the items drawn
        // after it.
        painter.save();
        painter.setClipRect(toUnits(item.rect), Qt::IntersectClip);
    }
    painter.setPen(Qt::black);
    painter.setFont(text.font().toReferenceFont());
    for (int line = 0; line < item.lineCount; ++line) {
        const QRectF box(item.rect.left(), item.rect.top() + line * lineHeight, item.rect.width(), lineHeight);
        // Counting from item.firstLine means a text split by a page break draws only the lines
        // that fall on this page.
        TextBlock::drawLine(painter, band.linesOf(item.object, item.firstLine + line, 1), box, text.alignment());
    }
    if (runsOver)
        painter.restore();
}

void drawLine(QPainter &painter, const PreparedObject &line, const QRectF &rect)
{
    painter.setPen(penOfWidth(line.lineWidth()));
    const QRectF units = toUnits(rect);
    // A line runs from the top left to the bottom right of its rectangle, so a horizontal line has
    // a rectangle of zero height.
    painter.drawLine(units.topLeft(), units.bottomRight());
}

// A square box as tall as the object (or as wide, if narrower), centred in
// it; a cross from corner to corner when checked.
void drawCheckBox(QPainter &painter, const PreparedObject &box, const QRectF &boxRect)
{
    const QRectF rect = toUnits(boxRect);
    const double side = qMin(rect.width(), rect.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(rect.center());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(penOfWidth(0.2));
    painter.drawRect(square);
    if (!box.checked)
        return;
    // The cross is inset by a fifth of the side on every edge: for a side of 50 units it is inset
    // by 10 and spans 30.
    const double inset = side * 0.2;
    const QRectF cross = square.adjusted(inset, inset, -inset, -inset);
    painter.setPen(penOfWidth(0.4));
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.bottomLeft(), cross.topRight());
}

} // namespace

void PagePainter::paint(QPainter &painter, const PreparedReport &report, int pageIndex, double dotsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // After this scale, one report unit covers dotsPerMm / unitsPerMm device pixels, so the
    // millimetre-to-unit conversions in the helpers land on the right pixels.
    const double scale = dotsPerMm / ReportUnits::unitsPerMm;
    painter.scale(scale, scale);
    // The page fills itself white because a printer or PDF device, unlike render, starts with
    // nothing filled.
    painter.fillRect(toUnits(QRectF(QPointF(0, 0), report.page.size)), Qt::white);
    for (const PreparedReport::PageItem &item : report.itemsOn(pageIndex)) {
        const PreparedObject &object = report.objectOf(item);
        switch (object.kind()) {
        case ObjectKind::Text: drawText(painter, report, item); break;
        case ObjectKind::Line: drawLine(painter, object, item.rect); break;
        case ObjectKind::CheckBox: drawCheckBox(painter, object, item.rect); break;
        }
    }
    painter.restore();
}

QImage PagePainter::render(const PreparedReport &report, int pageIndex, double dpi)
{
    const double dotsPerMm = ReportUnits::dotsPerMm(dpi);
    // The size is rounded to whole pixels: at 10 dots per mm, a 210 x 297 mm page becomes 2100 x
    // 2970 pixels.
    const QSize size(qRound(report.page.size.width() * dotsPerMm), qRound(report.page.size.height() * dotsPerMm));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Dots per metre are dots per millimetre times 1000 (10 per mm gives 10000), so a saved image
    // keeps its resolution.
    const int dotsPerMeter = qRound(dotsPerMm * 1000.0);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    paint(painter, report, pageIndex, dotsPerMm);
    // The painter is ended before the image is returned, so every stroke is finished in it.
    painter.end();
    return image;
}
