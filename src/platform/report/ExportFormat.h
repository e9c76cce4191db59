/*
 * Declares the formats a report can be exported to and the factory that makes an exporter for
 * each.
 */
#pragma once

#include "platform/report/ReportExporter.h"

#include <QList>
#include <memory>

enum class ExportFormat { Pdf, Html, Rtf, Bmp, Jpeg, Tiff, Gif, PlainText, Csv };

QList<ExportFormat> allExportFormats();
std::unique_ptr<ReportExporter> makeExporter(ExportFormat format);
