/*
 * Builds one HTML document for a prepared report and writes it as UTF-8. document() opens a page
 * block each time the page number in the band list changes. band() lays out one band block, and
 * object() turns each printed object into an element placed absolutely inside that band. Every
 * position and size goes through mm(), so the page keeps the report's millimetres. Bands of one
 * page must follow one another in the list, since a new page block opens whenever a band's page
 * differs from the last one's.
 */
#include "platform/report/HtmlExporter.h"

#include "platform/report/PreparedReport.h"

namespace {

// Two decimals and the unit, e.g. 10.5 gives "10.50mm".
QString mm(double value)
{
    return QString::number(value, 'f', 2) + QLatin1String("mm");
}

// An absolute box for the object's rectangle, measured from its band block, which is positioned
// relatively.
QString boxStyle(const QRectF &rect)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4")
        .arg(mm(rect.left()), mm(rect.top()), mm(rect.width()), mm(rect.height()));
}

// The family as given comes first, then the resolved family as a fallback, then the generic
// sans-serif.
QString fontStyle(const ReportFont &font, TextAlignment alignment)
{
    return QStringLiteral("font-family:'%1','%2',sans-serif;font-size:%3pt;font-weight:%4;font-style:%5;text-align:%6")
        .arg(font.family, ReportFont::resolvedFamily(font.family), QString::number(font.pointSize),
             font.bold ? QStringLiteral("bold") : QStringLiteral("normal"),
             font.italic ? QStringLiteral("italic") : QStringLiteral("normal"), alignmentName(alignment));
}

// The box is drawn in a 10 by 10 SVG viewBox, scaled to a square of the shorter side and centred
// in the object's rectangle; a 30 by 10 mm rectangle gives a 10 mm square whose left edge is 10 mm
// in.
QString checkBox(const PreparedObject &box)
{
    const double side = qMin(box.rect.width(), box.rect.height());
    QRectF square(0, 0, side, side);
    square.moveCenter(box.rect.center());
    // The cross is drawn only when the box is checked; otherwise the SVG holds just the frame.
    const QString cross = box.checked ? QStringLiteral("<path d=\"M2 2L8 8M2 8L8 2\" stroke=\"black\" stroke-width=\"1.2\"/>")
                                      : QString();
    return QStringLiteral("<svg class=\"o\" style=\"%1\" viewBox=\"0 0 10 10\">"
                          "<rect x=\"0.3\" y=\"0.3\" width=\"9.4\" height=\"9.4\" fill=\"none\" stroke=\"black\" stroke-width=\"0.6\"/>%2</svg>")
        .arg(boxStyle(square), cross);
}

} // namespace

void HtmlExporter::write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const
{
    writeFile(fileName, document(report, progress).toUtf8());
}

QString HtmlExporter::document(const PreparedReport &report, const ExportProgress &progress)
{
    const PageSetup &page = report.page;
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"generator\" content=\"%1\">\n<title>%2</title>\n<style>\n"
                       "body { margin: 0; background: #fff; color: #000; }\n"
                       ".page { width: %3; min-height: %4; padding: %5 %6 %7 %8; box-sizing: border-box; }\n"
                       ".page + .page { page-break-before: always; border-top: 1px dashed #999; }\n"
                       ".band { position: relative; }\n"
                       ".o { position: absolute; margin: 0; white-space: pre-wrap; overflow: hidden; }\n"
                       "</style>\n</head>\n<body>\n")
                       .arg(producerName().toHtmlEscaped(), report.title.toHtmlEscaped(), mm(page.size.width()),
                            mm(page.size.height()), mm(page.margins.top()), mm(page.margins.right()),
                            mm(page.margins.bottom()), mm(page.margins.left()));
    // -1 means no page block is open yet, so the first band opens one without closing anything
    // before it.
    int openPage = -1;
    for (int index = 0; index < report.bands.size(); ++index) {
        const PreparedBand &printed = report.bands.at(index);
        if (printed.page != openPage) {
            if (openPage >= 0)
                html += QLatin1String("</div>\n");
            // Page ids count from 1, while the band's page counts from 0.
            html += QStringLiteral("<div class=\"page\" id=\"page%1\">\n").arg(printed.page + 1);
            openPage = printed.page;
        }
        html += band(printed);
        // Progress counts bands, not pages.
        tellProgress(progress, index + 1, report.bands.size());
    }
    // An empty band list writes no page block at all.
    if (openPage >= 0)
        html += QLatin1String("</div>\n");
    return html + QLatin1String("</body>\n</html>\n");
}

QString HtmlExporter::band(const PreparedBand &band)
{
    // The band's left offset becomes a margin, and its height is set so that objects placed
    // absolutely inside cannot collapse the block.
    QString html = QStringLiteral("<div class=\"band\" style=\"height:%1;margin-left:%2\">\n").arg(mm(band.height), mm(band.left));
    for (const PreparedObject &printed : band.objects)
        html += object(printed) + QLatin1Char('\n');
    return html + QLatin1String("</div>\n");
}

QString HtmlExporter::object(const PreparedObject &object)
{
    switch (object.kind()) {
    case ObjectKind::CheckBox:
        return checkBox(object);
    case ObjectKind::Line:
        // A line is the top border of an empty block: only the rectangle's left, top and width are
        // used, so it is always horizontal.
        return QStringLiteral("<div class=\"o\" style=\"left:%1;top:%2;width:%3;border-top:0.2mm solid #000\"></div>")
            .arg(mm(object.rect.left()), mm(object.rect.top()), mm(object.rect.width()));
    case ObjectKind::Text:
        break;
    }
    // Text, and any kind not handled above, ends here, with its text escaped for HTML and its font
    // and alignment as inline style.
    return QStringLiteral("<div class=\"o\" style=\"%1;%2\">%3</div>")
        .arg(boxStyle(object.rect), fontStyle(object.font(), object.alignment()), object.text.toHtmlEscaped());
}
