/*
 * Builds CSV records from a prepared report's bands and writes them as UTF-8 with CRLF line ends.
 * records collects every band's rows and the rounded left edge of every cell. It numbers the
 * distinct edges as columns and fills one record per row. Then it drops rows without text, and
 * finally columns that are empty in every record. write quotes each value and joins the values
 * with the separator.
 */
#include "platform/report/CsvExporter.h"

#include "platform/report/BandRows.h"
#include "platform/report/PreparedReport.h"

#include <QMap>
#include <cmath>

namespace {

const QChar separator = QLatin1Char(';');

int columnKey(const BandRows::Cell &cell)
{
    // Rounds to the nearest millimetre, so cells at 11.6 and 12.4 share the column key 12.
    return int(std::lround(cell.left));
}

QList<QStringList> withoutEmptyColumns(const QList<QStringList> &records, int width)
{
    QList<bool> used(width, false);
    for (const QStringList &record : records) {
        for (int column = 0; column < record.size(); ++column)
            used[column] = used[column] || !record.at(column).isEmpty();
    }
    QList<QStringList> result;
    for (const QStringList &record : records) {
        QStringList narrowed;
        for (int column = 0; column < width; ++column) {
            if (used[column])
                narrowed.append(record.value(column));
        }
        result.append(narrowed);
    }
    return result;
}

} // namespace

void CsvExporter::write(const PreparedReport &report, const QString &fileName, const ExportProgress &progress) const
{
    QString text;
    for (const QStringList &record : records(report, progress)) {
        QStringList cells;
        for (const QString &value : record)
            cells.append(quoted(value));
        text += cells.join(separator) + QLatin1String("\r\n");
    }
    writeFile(fileName, text.toUtf8());
}

QList<QStringList> CsvExporter::records(const PreparedReport &report, const ExportProgress &progress)
{
    QList<BandRows::Row> rows;
    QMap<int, int> columns;   // left position -> column
    for (int index = 0; index < report.bands.size(); ++index) {
        for (const BandRows::Row &row : BandRows::of(report.bands.at(index))) {
            rows.append(row);
            for (const BandRows::Cell &cell : row)
                columns.insert(columnKey(cell), 0);
        }
        // Progress is reported once per band, counting from 1 to the number of bands.
        tellProgress(progress, index + 1, report.bands.size());
    }
    int next = 0;
    // QMap iterates its keys in ascending order, so columns are numbered from left to right.
    for (auto column = columns.begin(); column != columns.end(); ++column)
        column.value() = next++;

    QList<QStringList> records;
    for (const BandRows::Row &row : std::as_const(rows)) {
        QStringList record(columns.size());
        bool hasText = false;
        for (const BandRows::Cell &cell : row) {
            QString &value = record[columns.value(columnKey(cell))];
            // Two cells of one row that round to the same column are joined with a space.
            value = value.isEmpty() ? cell.text : value + QLatin1Char(' ') + cell.text;
            hasText = hasText || !cell.text.isEmpty();
        }
        if (hasText)
            records.append(record);
    }
    return withoutEmptyColumns(records, columns.size());
}

QString CsvExporter::quoted(const QString &value)
{
    const bool needsQuotes = value.contains(separator) || value.contains(QLatin1Char('"'))
                             || value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!needsQuotes)
        return value;
    QString escaped = value;
    // Doubles each inner quote, so a"b becomes "a""b".
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
