#pragma once

#include "platform/report/PagePrimitive.h"

#include <QList>
#include <QStringList>
#include <utility>

// One printing of a band, laid out and measured, before it is put on a
// page. Item rectangles are in millimetres from the band's top left corner.
class BandInstance
{
public:
    struct Item
    {
        PagePrimitive primitive;
        QStringList lines;         // text: its lines, in order
        double lineHeight = 0.0;   // text: millimetres
    };

    double height = 0.0;
    double left = 0.0;
    bool maySplit = false;
    bool startsNewPage = false;
    QList<Item> items;

    // The lowest position at or above `limit` where the band can be cut
    // without cutting through a line of text, a check box or a line.
    double cutPosition(double limit) const;
    // True when something of the band lies above `cut`.
    bool hasContentAbove(double cut) const;
    // The part above `cut` and the part below it, the latter moved up.
    std::pair<BandInstance, BandInstance> splitAt(double cut) const;
};
