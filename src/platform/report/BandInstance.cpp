#include "platform/report/BandInstance.h"

#include <cmath>

namespace {

constexpr double tolerance = 1e-6;

double textBottom(const BandInstance::Item &item)
{
    return item.primitive.rect.top() + item.lines.size() * item.lineHeight;
}

bool straddles(const BandInstance::Item &item, double cut)
{
    const QRectF &rect = item.primitive.rect;
    return rect.top() < cut - tolerance && rect.bottom() > cut + tolerance;
}

// The line boundary of a text at or above `cut`; a cut below the text's last
// line but inside its rectangle cuts nothing.
double textCut(const BandInstance::Item &item, double cut)
{
    if (cut >= textBottom(item) - tolerance || item.lineHeight <= 0.0)
        return cut;
    const double top = item.primitive.rect.top();
    const double fittingLines = std::floor((cut - top) / item.lineHeight + tolerance);
    return top + fittingLines * item.lineHeight;
}

BandInstance::Item upperPart(const BandInstance::Item &item, double cut)
{
    BandInstance::Item part = item;
    QRectF &rect = part.primitive.rect;
    rect.setBottom(cut);
    if (item.lineHeight > 0.0) {
        const int kept = qRound((cut - rect.top()) / item.lineHeight);
        part.lines = item.lines.mid(0, qMin(kept, int(item.lines.size())));
        part.primitive.text = part.lines.join(QString());
    }
    return part;
}

BandInstance::Item lowerPart(const BandInstance::Item &item, double cut)
{
    BandInstance::Item part = item;
    QRectF &rect = part.primitive.rect;
    if (item.lineHeight > 0.0) {
        const int kept = qRound((cut - rect.top()) / item.lineHeight);
        part.lines = item.lines.mid(qMin(kept, int(item.lines.size())));
        part.primitive.text = part.lines.join(QString());
    }
    rect.setTop(cut);
    rect.translate(0.0, -cut);
    return part;
}

} // namespace

double BandInstance::cutPosition(double limit) const
{
    double cut = limit;
    bool moved = true;
    while (moved) {
        moved = false;
        for (const Item &item : items) {
            if (!straddles(item, cut))
                continue;
            const bool isText = item.primitive.kind == PrimitiveKind::Text;
            const double candidate = isText ? textCut(item, cut) : item.primitive.rect.top();
            if (candidate < cut - tolerance) {
                cut = candidate;
                moved = true;
            }
        }
    }
    return cut;
}

bool BandInstance::hasContentAbove(double cut) const
{
    for (const Item &item : items) {
        if (item.primitive.rect.top() < cut - tolerance)
            return true;
    }
    return false;
}

std::pair<BandInstance, BandInstance> BandInstance::splitAt(double cut) const
{
    BandInstance upper = *this;
    BandInstance lower = *this;
    upper.items.clear();
    lower.items.clear();
    upper.height = cut;
    lower.height = qMax(0.0, height - cut);
    lower.startsNewPage = false;
    for (const Item &item : items) {
        const QRectF &rect = item.primitive.rect;
        if (rect.bottom() <= cut + tolerance) {
            upper.items.append(item);
        } else if (rect.top() >= cut - tolerance) {
            Item moved = item;
            moved.primitive.rect.translate(0.0, -cut);
            lower.items.append(moved);
        } else if (item.primitive.kind != PrimitiveKind::Text) {
            upper.items.append(item);   // only a forced cut gets here; keep it whole
        } else {
            upper.items.append(upperPart(item, cut));
            const Item rest = lowerPart(item, cut);
            if (!rest.lines.isEmpty())
                lower.items.append(rest);
        }
    }
    return {upper, lower};
}
