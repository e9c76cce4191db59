#pragma once

#include "platform/report/ReportExporter.h"

#include <QStringList>

// Plain UTF-8 text written from the band list: each row of a band on its
// own line(s), every cell starting at a column that follows its position
// on the page (2 mm a character), never over the cell before it. No frames
// and no empty lines; a run of columns that is blank on every line is
// narrowed to one blank, and leading blank columns are removed.
class PlainTextExporter : public ReportExporter
{
public:
    QString suffix() const override { return QStringLiteral("txt"); }
    void write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const override;

    // The lines that write() puts in the file.
    static QStringList lines(const PreparedReport &report, const ExportProgress &progress = ExportProgress());

private:
    static QStringList withoutEmptyColumns(const QStringList &lines);
};
