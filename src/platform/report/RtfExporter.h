#pragma once

#include "platform/report/ReportExporter.h"

#include <QStringList>

class PreparedReport;
struct PreparedBand;

// An RTF document written from the band list: a paragraph for each line of
// each row of a band, its cells at tab stops set where the objects stand; a
// rule as a paragraph border; a page break where the prepared pages break.
// The document information names this program.
class RtfExporter : public ReportExporter
{
public:
    QString suffix() const override { return QStringLiteral("rtf"); }
    void write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const override;

    static QString document(const PreparedReport &report, const ExportProgress &progress = ExportProgress());
    static QString escaped(const QString &text);

private:
    static QString header(const PreparedReport &report, const QStringList &families);
    static QString band(const PreparedBand &band, const QStringList &families);
};
