#pragma once

#include "platform/report/ReportObject.h"

#include <QList>
#include <QString>
#include <vector>

enum class BandKind { Title, GroupHeader, MasterData, GroupFooter, Subreport };

// One band of a template.
//
// A band list (the template's, or a subreport's) prints its title once, then
// for every row of its master-data band's dataset: the group headers whose
// condition changed (outer first), the master-data band, and the footers of
// the groups that end with that row (inner first).
struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0.0;          // millimetres
    bool stretch = false;         // grows with its stretching objects
    bool maySplit = false;        // continues on the next page when it does not fit
    bool startsNewPage = false;   // group header: every value after the first
    QString condition;            // group header: the value that forms the group
    QString outline;              // group header: outline text; the condition when empty
    QString dataset;              // master data: the alias of its rows
    QString group;                // group footer: the name of its group header
    double left = 0.0;            // subreport: indent of its bands, millimetres
    QList<ReportObject> objects;
    // For a subreport band, its own band list over a detail dataset; for any
    // other band, the subreports printed right after it for its current row.
    std::vector<ReportBand> children;
    int sourceLine = 0;
};

QString bandKindName(BandKind kind);
BandKind bandKindFromName(const QString &name, bool *ok);
