#include "platform/report/BandLayouter.h"

#include "platform/report/ExpressionEvaluator.h"
#include "platform/report/ReportBand.h"
#include "platform/report/TextBlock.h"
#include "platform/report/ValueFormatter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr double tolerance = 1e-6;

bool overlapsHorizontally(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() - tolerance && b.left() < a.right() - tolerance;
}

PrimitiveKind primitiveKindOf(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::CheckBox: return PrimitiveKind::CheckBox;
    case ObjectKind::Line: return PrimitiveKind::Line;
    case ObjectKind::Text: break;
    }
    return PrimitiveKind::Text;
}

} // namespace

BandLayouter::BandLayouter(const ExpressionEvaluator &evaluator)
    : m_evaluator(evaluator)
{
}

BandLayouter::Result BandLayouter::layOut(const ReportBand &band, int bandIndex, double left) const
{
    Result result;
    BandInstance &instance = result.instance;
    instance.left = left;
    instance.maySplit = band.maySplit;
    instance.items.reserve(band.objects.size());
    for (int index = 0; index < band.objects.size(); ++index)
        instance.items.append(layOutObject(band.objects.at(index), bandIndex, index, band.stretch));
    if (band.stretch)
        moveDownBelowGrown(band, instance.items);
    instance.height = band.stretch ? stretchedHeight(band, instance.items) : band.height;

    PreparedBand &printed = result.printed;
    printed.kind = band.kind;
    printed.name = band.name;
    printed.left = left;
    printed.height = instance.height;
    // A report keeps every printed band: no room to spare in its object list.
    printed.objects.reserve(band.objects.size());
    for (int index = 0; index < band.objects.size(); ++index) {
        const ReportObject &object = band.objects.at(index);
        const PagePrimitive &primitive = instance.items.at(index).primitive;
        PreparedObject shown;
        shown.name = object.name;
        shown.kind = object.kind;
        shown.rect = primitive.rect;
        shown.text = primitive.text;
        shown.checked = primitive.checked;
        shown.font = primitive.font;
        shown.alignment = primitive.alignment;
        printed.objects.append(shown);
    }
    return result;
}

BandInstance::Item BandLayouter::layOutObject(const ReportObject &object, int bandIndex, int objectIndex,
                                              bool bandStretches) const
{
    BandInstance::Item item;
    PagePrimitive &primitive = item.primitive;
    primitive.kind = primitiveKindOf(object.kind);
    primitive.rect = object.rect;
    primitive.font = object.font;
    primitive.alignment = object.alignment;
    primitive.lineWidth = object.lineWidth;
    primitive.band = bandIndex;
    primitive.object = objectIndex;
    switch (object.kind) {
    case ObjectKind::Text: {
        primitive.text = TextBlock::normalized(m_evaluator.text(object.text, object.dateFormat));
        const TextBlock block(primitive.text, object.font, object.rect.width(), object.alignment);
        item.lines = block.lines();
        item.lineHeight = block.lineHeightMm();
        if (bandStretches && object.stretch)
            primitive.rect.setHeight(qMax(object.rect.height(), block.heightMm()));
        else
            keepLinesThatFit(item);
        break;
    }
    case ObjectKind::CheckBox:
        primitive.checked = ValueFormatter::isChecked(m_evaluator.value(object.value));
        break;
    case ObjectKind::Line:
        break;
    }
    return item;
}

// A text that does not grow shows what fits in its box, in whole lines
// (at least the first), and never runs over its neighbours.
void BandLayouter::keepLinesThatFit(BandInstance::Item &item)
{
    if (item.lineHeight <= 0.0)
        return;
    const int fitting = qMax(1, int(std::floor(item.primitive.rect.height() / item.lineHeight + tolerance)));
    if (item.lines.size() <= fitting)
        return;
    item.lines.resize(fitting);
    QString &last = item.lines.last();
    if (last.endsWith(QLatin1Char('\n')))
        last.chop(1);
    item.primitive.text = item.lines.join(QString());
}

// Objects are taken from the top down, so an object moved by a grown one
// passes its move on to the objects under it.
void BandLayouter::moveDownBelowGrown(const ReportBand &band, QList<BandInstance::Item> &items)
{
    QList<int> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return band.objects.at(a).rect.top() < band.objects.at(b).rect.top();
    });
    QList<double> moves(items.size(), 0.0);
    for (int position = 0; position < order.size(); ++position) {
        const int current = order.at(position);
        const QRectF &designed = band.objects.at(current).rect;
        double move = 0.0;
        for (int earlier = 0; earlier < position; ++earlier) {
            const int above = order.at(earlier);
            const QRectF &aboveDesigned = band.objects.at(above).rect;
            if (aboveDesigned.bottom() > designed.top() + tolerance || !overlapsHorizontally(aboveDesigned, designed))
                continue;
            const double growth = items.at(above).primitive.rect.height() - aboveDesigned.height();
            move = qMax(move, moves.at(above) + growth);
        }
        moves[current] = move;
        items[current].primitive.rect.translate(0.0, move);
    }
}

// The band keeps the room it had under its lowest object.
double BandLayouter::stretchedHeight(const ReportBand &band, const QList<BandInstance::Item> &items)
{
    double designedBottom = 0.0;
    double grownBottom = 0.0;
    for (int index = 0; index < items.size(); ++index) {
        designedBottom = qMax(designedBottom, band.objects.at(index).rect.bottom());
        grownBottom = qMax(grownBottom, items.at(index).primitive.rect.bottom());
    }
    return band.height + qMax(0.0, grownBottom - designedBottom);
}
