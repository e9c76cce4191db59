#pragma once

#include "platform/report/PreparedObject.h"
#include "platform/report/ReportBand.h"

#include <QList>
#include <QString>

// One band as it was printed, in printing order. The text outputs are
// written from these. A report holds one per printed band: the members are
// ordered so that none leaves padding.
struct PreparedBand
{
    QString name;
    QString outline;       // group header: the text listed in the outline
    double left = 0.0;     // millimetres from the printable area's left edge
    double height = 0.0;   // millimetres, after stretching
    QList<PreparedObject> objects;
    BandKind kind = BandKind::MasterData;
    int page = 0;          // the page it starts on, from 0
    int depth = 0;         // 0 for the report's bands, 1 inside a subreport, ...
    int groupLevel = -1;   // group header or footer: 0 for the outermost group

    bool operator==(const PreparedBand &other) const = default;
};
