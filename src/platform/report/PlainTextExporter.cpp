/*
 * Turns a prepared report's bands into lines of plain text. Each band is split into rows by
 * BandRows, and each text line of a row is built by placing its cells at columns taken from their
 * left edges at 2 mm per character. Blank lines are dropped, then columns that are blank on every
 * line are narrowed. write joins the result with newlines and stores it as UTF-8.
 */
#include "platform/report/PlainTextExporter.h"

#include "platform/report/BandRows.h"
#include "platform/report/PreparedReport.h"

#include <cmath>

namespace {

constexpr double mmPerCharacter = 2.0;

QString lineOfRow(const BandRows::Row &row, int line)
{
    QString text;
    for (const BandRows::Cell &cell : row) {
        const QString part = BandRows::lineOf(cell, line);
        // A blank part is skipped so it cannot push the cells after it to the right.
        if (part.trimmed().isEmpty())
            continue;
        // A cell 31 mm from the left gives lround(15.5), which is column 16.
        const int column = int(std::lround(cell.left / mmPerCharacter));
        // A later cell starts at least one space after the text so far: after "Total" (5
        // characters), a cell at column 3 starts at column 6.
        const int start = text.isEmpty() ? column : qMax(column, int(text.size()) + 1);
        text = text.leftJustified(start, QLatin1Char(' ')) + part;
    }
    return text;
}

} // namespace

void PlainTextExporter::write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const
{
    const QStringList text = lines(report, progress);
    // With no lines the file is empty rather than holding a lone newline.
    writeFile(fileName, text.isEmpty() ? QByteArray() : (text.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

QStringList PlainTextExporter::lines(const PreparedReport &report, const ExportProgress &progress)
{
    QStringList result;
    for (int index = 0; index < report.bands.size(); ++index) {
        for (const BandRows::Row &row : BandRows::of(report.bands.at(index))) {
            for (int line = 0; line < BandRows::lineCount(row); ++line) {
                const QString text = lineOfRow(row, line);
                if (!text.trimmed().isEmpty())
                    result.append(text);
            }
        }
        tellProgress(progress, index + 1, report.bands.size());
    }
    return withoutEmptyColumns(result);
}

QStringList PlainTextExporter::withoutEmptyColumns(const QStringList &lines)
{
    int width = 0;
    for (const QString &line : lines)
        width = qMax(width, int(line.size()));
    QList<bool> used(width, false);
    for (const QString &line : lines) {
        for (int column = 0; column < line.size(); ++column)
            used[column] = used[column] || !line.at(column).isSpace();
    }
    // Keep the used columns and the first of each blank run between them.
    QList<int> kept;
    for (int column = 0; column < width; ++column) {
        // Blank columns before the first used one are dropped because kept is still empty there.
        // For the pattern ..XX...X, the kept columns are 2, 3, 4 and 7.
        const bool startsBlankRun = !used[column] && column > 0 && used[column - 1] && !kept.isEmpty();
        if (used[column] || startsBlankRun)
            kept.append(column);
    }
    QStringList result;
    for (const QString &line : lines) {
        QString narrowed;
        for (const int column : std::as_const(kept))
            narrowed += column < line.size() ? line.at(column) : QLatin1Char(' ');
        while (narrowed.endsWith(QLatin1Char(' ')))
            narrowed.chop(1);
        result.append(narrowed);
    }
    return result;
}
