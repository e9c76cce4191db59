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
constexpr int sharedTextsPerObject = 256;

bool overlapsHorizontally(const QRectF &a, const QRectF &b)
{
    return a.left() < b.right() - tolerance && b.left() < a.right() - tolerance;
}

} // namespace

BandLayouter::BandLayouter(const ExpressionEvaluator &evaluator)
    : m_evaluator(evaluator)
{
}

BandLayouter::Result BandLayouter::layOut(const ReportBand &band, int bandIndex, double left) const
{
    Result result;
    PreparedBand &printed = result.printed;
    printed.kind = band.kind;
    printed.name = band.name;
    printed.left = left;
    // A report keeps every printed band: no room to spare in its object list.
    printed.objects.reserve(band.objects.size());
    BandInstance &instance = result.instance;
    instance.band = bandIndex;
    instance.left = left;
    instance.maySplit = band.maySplit;
    instance.items.reserve(band.objects.size());
    for (int index = 0; index < band.objects.size(); ++index)
        instance.items.append(layOutObject(band.objects.at(index), index, band.stretch, printed));
    if (band.stretch)
        moveDownBelowGrown(band, instance.items);
    instance.height = band.stretch ? stretchedHeight(band, instance.items) : band.height;
    printed.height = instance.height;
    for (int index = 0; index < band.objects.size(); ++index)
        printed.objects[index].rect = instance.items.at(index).rect;
    printed.lineStarts.squeeze();
    return result;
}

BandInstance::Item BandLayouter::layOutObject(const ReportObject &object, int objectIndex, bool bandStretches,
                                              PreparedBand &printed) const
{
    Printings &printings = printingsOf(object);
    PreparedObject shown;
    shown.style = printings.style;
    shown.rect = object.rect;
    BandInstance::Item item;
    item.object = objectIndex;
    item.rect = object.rect;
    item.lineCount = 1;
    switch (object.kind) {
    case ObjectKind::Text: {
        const BrokenText broken
            = brokenText(printings, object, TextBlock::normalized(m_evaluator.text(object.text, object.dateFormat)));
        shown.text = broken.text;
        QList<int> starts = broken.lineStarts;
        item.lineCount = starts.size();
        item.lineHeight = broken.lineHeightMm;
        if (bandStretches && object.stretch)
            item.rect.setHeight(qMax(object.rect.height(), item.lineCount * item.lineHeight));
        else
            keepLinesThatFit(item, shown.text, starts);
        printed.objects.append(shown);
        printed.setLineStarts(objectIndex, starts);
        return item;
    }
    case ObjectKind::CheckBox:
        shown.checked = ValueFormatter::isChecked(m_evaluator.value(object.value));
        break;
    case ObjectKind::Line:
        break;
    }
    printed.objects.append(shown);
    return item;
}

// A report prints the same values on many rows (a person's name, the
// description of an item, a date): each printing of a value refers to one
// string instead of holding its own copy, as the printings of an object
// share its style, and the text is broken into lines once, not at every
// printing (measuring is most of the cost of laying out a band).
BandLayouter::BrokenText BandLayouter::brokenText(Printings &printings, const ReportObject &object, const QString &text)
{
    const auto found = printings.texts.constFind(text);
    if (found != printings.texts.cend())
        return *found;
    const TextBlock block(text, object.font, object.rect.width(), object.alignment);
    BrokenText broken{text, block.lineStarts(), block.lineHeightMm()};
    if (printings.texts.size() < sharedTextsPerObject)
        printings.texts.insert(text, broken);
    return broken;
}

BandLayouter::Printings &BandLayouter::printingsOf(const ReportObject &object) const
{
    auto found = m_printings.find(&object);
    if (found != m_printings.end())
        return *found;
    auto *style = new PrintedStyle;
    style->name = object.name;
    style->font = object.font;
    style->lineWidth = object.lineWidth;
    style->kind = object.kind;
    style->alignment = object.alignment;
    return *m_printings.insert(&object, {QExplicitlySharedDataPointer<const PrintedStyle>(style), {}});
}

// A text that does not grow shows what fits in its box, in whole lines
// (at least the first), and never runs over its neighbours.
void BandLayouter::keepLinesThatFit(BandInstance::Item &item, QString &text, QList<int> &lineStarts)
{
    if (item.lineHeight <= 0.0)
        return;
    const int fitting = qMax(1, int(std::floor(item.rect.height() / item.lineHeight + tolerance)));
    if (item.lineCount <= fitting)
        return;
    text.truncate(lineStarts.at(fitting));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    lineStarts.resize(fitting);
    item.lineCount = fitting;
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
            const double growth = items.at(above).rect.height() - aboveDesigned.height();
            move = qMax(move, moves.at(above) + growth);
        }
        moves[current] = move;
        items[current].rect.translate(0.0, move);
    }
}

// The band keeps the room it had under its lowest object.
double BandLayouter::stretchedHeight(const ReportBand &band, const QList<BandInstance::Item> &items)
{
    double designedBottom = 0.0;
    double grownBottom = 0.0;
    for (int index = 0; index < items.size(); ++index) {
        designedBottom = qMax(designedBottom, band.objects.at(index).rect.bottom());
        grownBottom = qMax(grownBottom, items.at(index).rect.bottom());
    }
    return band.height + qMax(0.0, grownBottom - designedBottom);
}
