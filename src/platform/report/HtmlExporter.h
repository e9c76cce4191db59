#pragma once

#include "platform/report/ReportExporter.h"

class PreparedReport;
struct PreparedBand;
struct PreparedObject;

// One HTML file written from the band list: a fixed-width block for each
// page (a page break between them when printed), each band a block of its
// printed height with its objects at their positions in millimetres.
class HtmlExporter : public ReportExporter
{
public:
    QString suffix() const override { return QStringLiteral("html"); }
    void write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const override;

    static QString document(const PreparedReport &report, const ExportProgress &progress = ExportProgress());

private:
    static QString band(const PreparedBand &band);
    static QString object(const PreparedObject &object);
};
