/*
 * Finds where a laid-out band can be broken across pages, and breaks it there. cutPosition lowers
 * a proposed limit until no check box, line or line of text is crossed. splitAt then divides the
 * items at that height and shifts the lower ones up. A text is split at whole lines by adjusting
 * firstLine and lineCount, and it is told apart from other objects by a positive lineHeight.
 */
#include "platform/report/BandInstance.h"

#include <cmath>

namespace {

constexpr double tolerance = 1e-6;

bool isText(const BandInstance::Item &item)
{
    return item.lineHeight > 0.0;
}

double textBottom(const BandInstance::Item &item)
{
    // The bottom of the last line, which lies above rect.bottom() when the box is taller than its
    // text.
    return item.rect.top() + item.lineCount * item.lineHeight;
}

bool straddles(const BandInstance::Item &item, double cut)
{
    const QRectF &rect = item.rect;
    // An item that only touches the cut, within the tolerance, does not straddle it.
    return rect.top() < cut - tolerance && rect.bottom() > cut + tolerance;
}

// The line boundary of a text at or above `cut`; a cut below the text's last
// line but inside its rectangle cuts nothing.
double textCut(const BandInstance::Item &item, double cut)
{
    if (cut >= textBottom(item) - tolerance || item.lineHeight <= 0.0)
        return cut;
    const double top = item.rect.top();
    const double fittingLines = std::floor((cut - top) / item.lineHeight + tolerance);
    return top + fittingLines * item.lineHeight;
}

int linesAbove(const BandInstance::Item &item, double cut)
{
    // Rounding absorbs float error when the cut is a line boundary from textCut, e.g. top 10,
    // height 4, cut 14 gives 1.
    return qBound(0, qRound((cut - item.rect.top()) / item.lineHeight), item.lineCount);
}

BandInstance::Item upperPart(const BandInstance::Item &item, double cut)
{
    BandInstance::Item part = item;
    part.rect.setBottom(cut);
    part.lineCount = linesAbove(item, cut);
    return part;
}

BandInstance::Item lowerPart(const BandInstance::Item &item, double cut)
{
    BandInstance::Item part = item;
    QRectF &rect = part.rect;
    const int kept = linesAbove(item, cut);
    part.firstLine += kept;
    part.lineCount -= kept;
    rect.setTop(cut);
    // Coordinates become relative to the lower band: a rect from 14 to 22 cut at 14 becomes 0 to
    // 8.
    rect.translate(0.0, -cut);
    return part;
}

} // namespace

double BandInstance::cutPosition(double limit) const
{
    double cut = limit;
    bool moved = true;
    // Lowering the cut for one item can make it cross another, so the scan repeats until a pass
    // moves nothing. For example, with limit 50, a box from 45 to 55 moves the cut to 45. A text
    // at 40 with 3 mm lines then crosses 45, so the cut drops to 43.
    while (moved) {
        moved = false;
        for (const Item &item : items) {
            if (!straddles(item, cut))
                continue;
            const double candidate = isText(item) ? textCut(item, cut) : item.rect.top();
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
        if (item.rect.top() < cut - tolerance)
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
    // Only the upper part keeps the page break that precedes the band.
    lower.startsNewPage = false;
    upper.split = true;
    lower.split = true;
    for (const Item &item : items) {
        const QRectF &rect = item.rect;
        if (rect.bottom() <= cut + tolerance) {
            upper.items.append(item);
        } else if (rect.top() >= cut - tolerance) {
            Item moved = item;
            moved.rect.translate(0.0, -cut);
            lower.items.append(moved);
        } else if (!isText(item)) {
            upper.items.append(item);   // only a forced cut gets here; keep it whole
        } else {
            upper.items.append(upperPart(item, cut));
            const Item rest = lowerPart(item, cut);
            // A cut below the text's last line leaves no lines for the lower part, which is then
            // dropped.
            if (rest.lineCount > 0)
                lower.items.append(rest);
        }
    }
    return {upper, lower};
}
