/*
 * Reads a printed band as rows of cells, ordered left to right, for outputs that have no positions
 * of their own. Objects other than lines are sorted by top, grouped into rows, and each row is
 * ordered by left edge.
 */
#include "platform/report/BandRows.h"

#include <algorithm>

namespace {

constexpr double rowTolerance = 1.0;

} // namespace

QList<BandRows::Row> BandRows::of(const PreparedBand &band)
{
    QList<const PreparedObject *> objects;
    for (const PreparedObject &object : band.objects) {
        if (object.kind() != ObjectKind::Line)
            objects.append(&object);
    }
    // The stable sort keeps objects with equal tops in their band order.
    std::stable_sort(objects.begin(), objects.end(), [](const PreparedObject *a, const PreparedObject *b) {
        return a->rect.top() < b->rect.top();
    });
    QList<Row> rows;
    double rowTop = 0.0;
    for (const PreparedObject *object : std::as_const(objects)) {
        // The tolerance is measured from the top of the row's first object, not from the previous
        // object.
        if (rows.isEmpty() || object->rect.top() > rowTop + rowTolerance) {
            rows.append(Row());
            rowTop = object->rect.top();
        }
        const QString text = object->kind() == ObjectKind::CheckBox ? QString(object->checked ? QStringLiteral("X") : QString())
                                                                  : object->text;
        // Adding band.left lines up cells of bands printed at different horizontal offsets.
        rows.last().append({band.left + object->rect.left(), object->rect.width(), text, object});
    }
    for (Row &row : rows)
        std::stable_sort(row.begin(), row.end(), [](const Cell &a, const Cell &b) { return a.left < b.left; });
    return rows;
}

int BandRows::lineCount(const Row &row)
{
    int count = 0;
    // A cell with empty text still counts as one line.
    for (const Cell &cell : row)
        count = qMax(count, int(cell.text.count(QLatin1Char('\n')) + 1));
    return count;
}

QString BandRows::lineOf(const Cell &cell, int line)
{
    return cell.text.section(QLatin1Char('\n'), line, line);
}
