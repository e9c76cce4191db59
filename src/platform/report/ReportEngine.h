#pragma once

#include "platform/report/PreparedReport.h"

#include <QHash>
#include <QLocale>
#include <QString>

class ReportDataset;
class ReportTemplate;

// Lays a template over the datasets it names into a prepared report.
//
//     ReportEngine engine;
//     engine.addDataset(&rows);          // alias "rows"
//     engine.addDataset(&detailRows);    // alias "detail", read by a subreport
//     PreparedReport report = engine.prepare(ReportTemplate::fromFile(path));
//
// The datasets are not owned. Preparing moves their cursors.
class ReportEngine
{
public:
    // The locale gives the date separator and the text of dates and numbers.
    explicit ReportEngine(const QLocale &locale = QLocale());

    // Makes the dataset known under its alias, replacing one of the same
    // alias (compared without regard to case).
    void addDataset(ReportDataset *dataset);
    void removeDataset(const QString &alias);

    PreparedReport prepare(const ReportTemplate &report) const;

private:
    QLocale m_locale;
    QHash<QString, ReportDataset *> m_datasets;   // by lower-case alias
};
