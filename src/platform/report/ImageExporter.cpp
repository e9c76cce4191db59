/*
 * Writes a prepared report as one raster image per page. Each page is rendered at the exporter's
 * dpi and handed to writeImage(), which a subclass may replace. The file name for each page comes
 * from pageFileName().
 */
#include "platform/report/ImageExporter.h"

#include "platform/report/PagePainter.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportError.h"

#include <QFileInfo>
#include <QImageWriter>

ImageExporter::ImageExporter(const QByteArray &format, const QString &suffix, double dpi)
    : m_format(format)
    , m_suffix(suffix)
    , m_dpi(dpi)
{
}

void ImageExporter::write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const
{
    for (int page = 0; page < report.pageCount(); ++page) {
        // Pages are rendered one at a time, so only one page image is held at once.
        writeImage(PagePainter::render(report, page, m_dpi), pageFileName(fileName, page));
        tellProgress(progress, page + 1, report.pageCount());
    }
}

QString ImageExporter::pageFileName(const QString &fileName, int pageIndex)
{
    if (pageIndex == 0)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // The stem drops the suffix and its dot: "archive.tar.gz" has the suffix "gz", so page index 1
    // becomes "archive.tar_2.gz", and a name without a suffix becomes "report_2".
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    const QString numbered = QStringLiteral("%1_%2").arg(stem).arg(pageIndex + 1);
    return suffix.isEmpty() ? numbered : numbered + QLatin1Char('.') + suffix;
}

void ImageExporter::writeImage(const QImage &image, const QString &fileName) const
{
    QImageWriter writer(fileName, m_format);
    // Quality is set only for JPEG; other formats keep the writer's default.
    if (m_format == "jpeg")
        writer.setQuality(90);
    // A failed write raises ReportError and stops the export; pages already written stay on disk.
    if (!writer.write(image))
        throw ReportError::cannotWrite(fileName);
}
