#include "platform/report/PagePainter.h"

#include "platform/report/PageSetup.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/TextBlock.h"

#include <QPainter>

namespace {

QRectF toUnits(const QRectF &mm)
{
    return QRectF(ReportUnits::toUnits(mm.x()), ReportUnits::toUnits(mm.y()),
                  ReportUnits::toUnits(mm.width()), ReportUnits::toUnits(mm.height()));
}

QPen penOfWidth(double widthMm)
{
    QPen pen(Qt::black, ReportUnits::toUnits(widthMm));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// A text taller than its box (a box lower than one line, a text edited in
// the preview) shows only what lies inside the box.
void drawText(QPainter &painter, const PagePrimitive &text)
{
    painter.setPen(Qt::black);
    const TextBlock block(text.text, text.font, text.rect.width(), text.alignment);
    const bool runsOver = block.heightMm() > text.rect.height() + 1e-6;
    if (runsOver) {
        painter.save();
        painter.setClipRect(toUnits(text.rect), Qt::IntersectClip);
    }
    block.draw(painter, text.rect.topLeft());
    if (runsOver)
        painter.restore();
}

void drawLine(QPainter &painter, const PagePrimitive &line)
{
    painter.setPen(penOfWidth(line.lineWidth));
    const QRectF rect = toUnits(line.rect);
    painter.drawLine(rect.topLeft(), rect.bottomRight());
}

// A square box as tall as the object (or as wide, if narrower), centred in
// it; a cross from corner to corner when checked.
void drawCheckBox(QPainter &painter, const PagePrimitive &box)
{
    const QRectF rect = toUnits(box.rect);
    const double side = qMin(rect.width(), rect.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(rect.center());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(penOfWidth(0.2));
    painter.drawRect(square);
    if (!box.checked)
        return;
    const double inset = side * 0.2;
    const QRectF cross = square.adjusted(inset, inset, -inset, -inset);
    painter.setPen(penOfWidth(0.4));
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.bottomLeft(), cross.topRight());
}

} // namespace

void PagePainter::paint(QPainter &painter, const PreparedPage &page, const PageSetup &setup, double dotsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double scale = dotsPerMm / ReportUnits::unitsPerMm;
    painter.scale(scale, scale);
    painter.fillRect(toUnits(QRectF(QPointF(0, 0), setup.size)), Qt::white);
    for (const PagePrimitive &primitive : page.primitives) {
        switch (primitive.kind) {
        case PrimitiveKind::Text: drawText(painter, primitive); break;
        case PrimitiveKind::Line: drawLine(painter, primitive); break;
        case PrimitiveKind::CheckBox: drawCheckBox(painter, primitive); break;
        }
    }
    painter.restore();
}

QImage PagePainter::render(const PreparedReport &report, int pageIndex, double dpi)
{
    const double dotsPerMm = ReportUnits::dotsPerMm(dpi);
    const QSize size(qRound(report.page.size.width() * dotsPerMm), qRound(report.page.size.height() * dotsPerMm));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(dotsPerMm * 1000.0);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    paint(painter, report.pages.at(pageIndex), report.page, dotsPerMm);
    painter.end();
    return image;
}
