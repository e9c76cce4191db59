#pragma once

#include <QList>
#include <QRectF>
#include <utility>

// One printing of a band, laid out and measured, before it is put on a
// page. Item rectangles are in millimetres from the band's top left corner.
// The items refer to the objects of the printed band by index; a text
// keeps only which of its lines it shows.
class BandInstance
{
public:
    struct Item
    {
        QRectF rect;
        int object = 0;            // index in the printed band
        int firstLine = 0;         // text: the lines shown
        int lineCount = 0;
        double lineHeight = 0.0;   // text: millimetres; 0 for other objects
    };

    double height = 0.0;
    double left = 0.0;
    int band = 0;              // index in the report's printed bands
    bool maySplit = false;
    bool startsNewPage = false;
    bool split = false;        // a part of a band that a page break cut
    QList<Item> items;

    // The lowest position at or above `limit` where the band can be cut
    // without cutting through a line of text, a check box or a line.
    double cutPosition(double limit) const;
    // True when something of the band lies above `cut`.
    bool hasContentAbove(double cut) const;
    // The part above `cut` and the part below it, the latter moved up.
    std::pair<BandInstance, BandInstance> splitAt(double cut) const;
};
