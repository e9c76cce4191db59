#pragma once

#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QString>

// A prepared report kept in a file: versioned JSON holding the pages and
// the band list, so that a report opened again draws and exports exactly
// as it did. Files of every version open; the current one is written.
// Version 1 held on each page a copy of every object it showed; version 2
// holds each printed object once, in its band, and the pages refer to it.
class PreparedReportFile
{
public:
    static constexpr int currentVersion = 2;

    static void save(const PreparedReport &report, const QString &fileName);
    static PreparedReport load(const QString &fileName);

    static QByteArray toJson(const PreparedReport &report);
    // Raises ReportError for anything but a prepared report of a known
    // version.
    static PreparedReport fromJson(const QByteArray &json);
};
