/*
 * Writes a prepared report as an RTF document: a header with font table, document info, paper and
 * margins, then each band's text rows as tabbed paragraphs and its line objects as bordered empty
 * paragraphs. A page break goes in wherever the band's page number grows. Font numbers in the body
 * are positions in the family list collected first, so header and body must use the same list. All
 * text passes through escaped, which leaves only ASCII, so the Latin-1 conversion at the end keeps
 * every character.
 */
#include "platform/report/RtfExporter.h"

#include "platform/report/BandRows.h"
#include "platform/report/PreparedReport.h"

#include <QDateTime>
#include <QMap>
#include <cmath>

namespace {

int twips(double mm)
{
    // 1440 twips per inch: 10 mm gives 10 × 1440 / 25.4 = 566.9, rounded to 567.
    return int(std::lround(mm * 1440.0 / 25.4));
}

QStringList fontFamilies(const PreparedReport &report)
{
    // Families in the order first met; each one's position is its RTF font number. With no objects
    // the default family still fills entry 0, which \deff0 names.
    QStringList families;
    for (const PreparedBand &band : report.bands) {
        for (const PreparedObject &object : band.objects) {
            if (!families.contains(object.font().family))
                families.append(object.font().family);
        }
    }
    if (families.isEmpty())
        families.append(ReportFont().family);
    return families;
}

QString cellText(const BandRows::Cell &cell, int line)
{
    // A check box shows as a ballot box, crossed or empty, on its first line only; its other lines
    // stay empty.
    if (cell.object->kind() == ObjectKind::CheckBox)
        return line == 0 ? QString(QChar(cell.object->checked ? 0x2612 : 0x2610)) : QString();
    return BandRows::lineOf(cell, line);
}

QString rowLine(const BandRows::Row &row, int line, const QStringList &families)
{
    QString paragraph = QStringLiteral("\\pard\\plain\\ql");
    // A tab stop at each cell's left edge; a cell at the band's left edge needs no stop and gets
    // no \tab.
    for (const BandRows::Cell &cell : row) {
        if (cell.left > 0.0)
            paragraph += QStringLiteral("\\tx%1").arg(twips(cell.left));
    }
    paragraph += QLatin1Char(' ');
    for (const BandRows::Cell &cell : row) {
        if (cell.left > 0.0)
            paragraph += QLatin1String("\\tab ");
        const ReportFont &font = cell.object->font();
        // RTF font sizes are in half points, so 10.5 pt becomes \fs21.
        paragraph += QStringLiteral("{\\f%1\\fs%2%3%4 %5}")
                         .arg(families.indexOf(font.family))
                         .arg(qRound(font.pointSize * 2))
                         .arg(font.bold ? QStringLiteral("\\b") : QString(), font.italic ? QStringLiteral("\\i") : QString(),
                              RtfExporter::escaped(cellText(cell, line)));
    }
    return paragraph + QLatin1String("\\par\n");
}

QString rule(const PreparedObject &line, double bandLeft)
{
    // An empty paragraph with a single bottom border, indented to the line's left, at a 2-point
    // font so the rule adds little height.
    return QStringLiteral("\\pard\\plain\\li%1\\brdrb\\brdrs\\brdrw10\\brsp0\\fs4 \\par\n").arg(twips(bandLeft + line.rect.left()));
}

QString infoTime(const QDateTime &moment)
{
    return QStringLiteral("\\yr%1\\mo%2\\dy%3\\hr%4\\min%5")
        .arg(moment.date().year())
        .arg(moment.date().month())
        .arg(moment.date().day())
        .arg(moment.time().hour())
        .arg(moment.time().minute());
}

} // namespace

void RtfExporter::write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const
{
    writeFile(fileName, document(report, progress).toLatin1());
}

QString RtfExporter::document(const PreparedReport &report, const ExportProgress &progress)
{
    const QStringList families = fontFamilies(report);
    QString rtf = header(report, families);
    for (int index = 0; index < report.bands.size(); ++index) {
        const PreparedBand &printed = report.bands.at(index);
        // A break goes in only when the page grows, so several bands of one page flow on together.
        if (index > 0 && printed.page > report.bands.at(index - 1).page)
            rtf += QLatin1String("\\page\n");
        rtf += band(printed, families);
        tellProgress(progress, index + 1, report.bands.size());
    }
    // Closes the group the header opened with {\rtf1.
    return rtf + QLatin1String("}\n");
}

QString RtfExporter::header(const PreparedReport &report, const QStringList &families)
{
    QString fonts;
    // Each family is declared as a swiss font with the Western character set, numbered as in
    // families.
    for (int index = 0; index < families.size(); ++index)
        fonts += QStringLiteral("{\\f%1\\fswiss\\fcharset0 %2;}").arg(index).arg(escaped(families.at(index)));
    const QString producer = escaped(producerName());
    const PageSetup &page = report.page;
    // Paper and margins are written in twips, and the header leaves the document group open for
    // the body.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl%1}\n{\\*\\generator %2;}\n"
                          "{\\info{\\title %3}{\\author %2}{\\operator %2}{\\doccomm %2}{\\creatim%4}}\n"
                          "\\paperw%5\\paperh%6\\margl%7\\margr%8\\margt%9")
               .arg(fonts, producer, escaped(report.title), infoTime(QDateTime::currentDateTime()),
                    QString::number(twips(page.size.width())), QString::number(twips(page.size.height())),
                    QString::number(twips(page.margins.left())), QString::number(twips(page.margins.right())),
                    QString::number(twips(page.margins.top())))
           + QStringLiteral("\\margb%1").arg(twips(page.margins.bottom()))
           // A sheet wider than high prints on its side.
           + (page.size.width() > page.size.height() ? QStringLiteral("\\landscape\\sectd\\lndscpsxn\n")
                                                     : QStringLiteral("\\sectd\n"));
}

// Rows and rules are written from the top down, as they stand in the band.
QString RtfExporter::band(const PreparedBand &band, const QStringList &families)
{
    QMultiMap<double, QString> paragraphs;
    // Each row is keyed by the top of its first cell and holds one paragraph per line BandRows
    // counts for it.
    for (const BandRows::Row &row : BandRows::of(band)) {
        QString text;
        for (int line = 0; line < BandRows::lineCount(row); ++line)
            text += rowLine(row, line, families);
        paragraphs.insert(row.first().object->rect.top(), text);
    }
    for (const PreparedObject &object : band.objects) {
        // Line objects become rules at their top edge, among the rows of text.
        if (object.kind() == ObjectKind::Line)
            paragraphs.insert(object.rect.top(), rule(object, band.left));
    }
    QString rtf;
    for (const QString &paragraph : std::as_const(paragraphs))
        rtf += paragraph;
    return rtf;
}

QString RtfExporter::escaped(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        const ushort code = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            result += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            result += QLatin1String("\\line ");
        else if (c == QLatin1Char('\t'))
            result += QLatin1String("\\tab ");
        else if (code < 0x80)
            result += c;
        else
            result += QStringLiteral("\\u%1?").arg(qint16(code));
    }
    return result;
}
