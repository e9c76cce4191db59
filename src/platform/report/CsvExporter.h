#pragma once

#include "platform/report/ReportExporter.h"

#include <QStringList>

// CSV in UTF-8 written from the band list: one record for each row of a
// band, cells separated by ";". A column stands for each left position (to
// the millimetre) that some cell of the report has; columns that stay empty
// in every record are removed, and so are records with no text. A value is
// quoted only when it holds a separator, a quote or a line break.
class CsvExporter : public ReportExporter
{
public:
    QString suffix() const override { return QStringLiteral("csv"); }
    void write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const override;

    // The records of the file, each a list of cell values, unquoted.
    static QList<QStringList> records(const PreparedReport &report, const ExportProgress &progress = ExportProgress());
    static QString quoted(const QString &value);
};
