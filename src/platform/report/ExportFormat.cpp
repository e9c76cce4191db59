/*
 * Lists the export formats in the order they are offered, and builds the exporter for each. The
 * bitmap formats share ImageExporter, which is given a format name and a file suffix.
 */
#include "platform/report/ExportFormat.h"

#include "platform/report/CsvExporter.h"
#include "platform/report/GifExporter.h"
#include "platform/report/HtmlExporter.h"
#include "platform/report/ImageExporter.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/PlainTextExporter.h"
#include "platform/report/RtfExporter.h"

QList<ExportFormat> allExportFormats()
{
    // The order here is the order allExportFormats returns.
    return {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Rtf, ExportFormat::Bmp, ExportFormat::Jpeg,
            ExportFormat::Tiff, ExportFormat::Gif, ExportFormat::PlainText, ExportFormat::Csv};
}

std::unique_ptr<ReportExporter> makeExporter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Pdf: return std::make_unique<PdfExporter>();
    case ExportFormat::Html: return std::make_unique<HtmlExporter>();
    case ExportFormat::Rtf: return std::make_unique<RtfExporter>();
    case ExportFormat::Bmp: return std::make_unique<ImageExporter>("bmp", QStringLiteral("bmp"));
    case ExportFormat::Jpeg: return std::make_unique<ImageExporter>("jpeg", QStringLiteral("jpg"));
    case ExportFormat::Tiff: return std::make_unique<ImageExporter>("tiff", QStringLiteral("tif"));
    case ExportFormat::Gif: return std::make_unique<GifExporter>();
    case ExportFormat::PlainText: return std::make_unique<PlainTextExporter>();
    case ExportFormat::Csv: return std::make_unique<CsvExporter>();
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return nullptr;
}
