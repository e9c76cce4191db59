#pragma once

#include "platform/report/PreparedBand.h"

#include <QList>
#include <QString>

// The objects of a printed band read as rows of cells, left to right, for
// the outputs that have no positions of their own. Objects whose tops lie
// within a millimetre of each other share a row. Lines are left out (no
// frames); a check box reads as "X" when crossed and as empty otherwise.
class BandRows
{
public:
    struct Cell
    {
        double left = 0.0;   // millimetres from the printable area's left edge
        double width = 0.0;
        QString text;
        const PreparedObject *object = nullptr;
    };
    using Row = QList<Cell>;

    static QList<Row> of(const PreparedBand &band);
    // How many text lines the row takes: its tallest cell's.
    static int lineCount(const Row &row);
    // One line of a cell's text, empty past its last line.
    static QString lineOf(const Cell &cell, int line);
};
