#pragma once

#include "platform/report/PreparedObject.h"
#include "platform/report/ReportBand.h"

#include <QList>
#include <QString>
#include <QStringView>

// One band as it was printed, in printing order. The text outputs are
// written from these, and the pages draw their objects. A report holds one
// per printed band: the members are ordered so that none leaves padding.
struct PreparedBand
{
    QString name;
    QString outline;       // group header: the text listed in the outline
    double left = 0.0;     // millimetres from the printable area's left edge
    double height = 0.0;   // millimetres, after stretching
    QList<PreparedObject> objects;
    // How the texts of several lines were broken, for all the band's
    // objects in one list: at an object's `lines`, the number of lines and
    // then where each line after the first starts. A one-line text has none.
    QList<int> lineStarts;
    BandKind kind = BandKind::MasterData;
    int page = 0;          // the page it starts on, from 0
    int depth = 0;         // 0 for the report's bands, 1 inside a subreport, ...
    int groupLevel = -1;   // group header or footer: 0 for the outermost group

    int lineCount(int object) const;
    // Where a line of an object's text starts; the line count gives the
    // end of its text.
    int lineStart(int object, int line) const;
    // Lines `first` to `first + count - 1` of an object's text, joined.
    QStringView linesOf(int object, int first, int count) const;
    // Keeps the line starts of an object's text (the first is 0).
    void setLineStarts(int object, const QList<int> &starts);

    bool operator==(const PreparedBand &other) const = default;
};

// Its members move as bytes: a long list of them grows in place.
Q_DECLARE_TYPEINFO(PreparedBand, Q_RELOCATABLE_TYPE);
