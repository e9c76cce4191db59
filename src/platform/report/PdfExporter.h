#pragma once

#include "platform/report/ReportExporter.h"

// Every page drawn into a PDF through the page painter, the document
// information naming this program.
class PdfExporter : public ReportExporter
{
public:
    QString suffix() const override { return QStringLiteral("pdf"); }
    void write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const override;
};
