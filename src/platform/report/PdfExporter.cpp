/*
 * Writes a prepared report to a PDF file. Each page is painted through the page painter at 600 dpi
 * on paper laid out from the page setup, with progress reported after every page. Once the writer
 * has closed the file, an appended information update names this program.
 */
#include "platform/report/PdfExporter.h"

#include "platform/report/PagePainter.h"
#include "platform/report/PdfInfoUpdate.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportUnits.h"

#include <QPainter>
#include <QPdfWriter>

void PdfExporter::write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const
{
    {
        QPdfWriter writer(fileName);
        writer.setResolution(600);
        writer.setPageLayout(report.page.paperLayout());
        writer.setCreator(producerName());
        writer.setTitle(report.title);
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError::cannotWrite(fileName);
        // The resolution is read back from the writer so the scale matches what the writer
        // actually uses.
        const double dotsPerMm = ReportUnits::dotsPerMm(writer.resolution());
        for (int page = 0; page < report.pageCount(); ++page) {
            // A new page is started only between pages, since the writer opens with the first one.
            if (page > 0)
                writer.newPage();
            PagePainter::paint(painter, report, page, dotsPerMm);
            tellProgress(progress, page + 1, report.pageCount());
        }
        painter.end();
    }
    PdfInfoUpdate info;
    info.title = report.title;
    info.author = producerName();
    info.creator = producerName();
    info.producer = producerName();
    info.applyTo(fileName);
}
