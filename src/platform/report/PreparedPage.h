#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// What a page shows: the bands placed on it, by reference to the report's
// band list. A band that lies whole on the page is one part; a band that a
// page break cut gives a part with pieces of its own, each an object or
// the lines of a text that fall on this page.
struct PreparedPage
{
    struct Piece
    {
        QRectF rect;          // millimetres from the page's top left corner
        int object = 0;       // index in its band
        int firstLine = 0;    // text: the lines shown
        int lineCount = 0;

        bool operator==(const Piece &other) const = default;
    };

    struct Part
    {
        QPointF offset;        // millimetres: places the band's objects on the page
        int band = 0;
        int firstPiece = -1;   // -1: every object of the band, whole
        int pieceCount = 0;

        bool operator==(const Part &other) const = default;
    };

    QList<Part> parts;
    QList<Piece> pieces;

    bool operator==(const PreparedPage &other) const = default;
};

// Its members move as bytes: a long list of them grows in place.
Q_DECLARE_TYPEINFO(PreparedPage, Q_RELOCATABLE_TYPE);
