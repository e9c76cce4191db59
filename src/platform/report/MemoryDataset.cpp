/*
 * Holds a dataset's rows in memory and walks them through m_visibleRows, a list of row indexes.
 * That list holds every row, or, for a linked detail, only the rows matching the current master
 * row. The cursor m_position indexes the list, and eof is reached at its end. Adding a row or
 * reopening puts the cursor back on the first visible row.
 */
#include "platform/report/MemoryDataset.h"

#include "platform/report/ReportError.h"

MemoryDataset::MemoryDataset(const QString &aliasName, const QStringList &columns, const QList<QVariantList> &rows)
    : ReportDataset(aliasName)
    , m_columns(columns)
{
    for (const QVariantList &row : rows)
        addRow(row);
}

void MemoryDataset::addRow(const QVariantList &row)
{
    // Every row must have one value per column; a mismatch raises ReportError.
    if (row.size() != m_columns.size())
        throw ReportError(QStringLiteral("Una riga di %1 ha %2 valori per %3 colonne").arg(aliasName()).arg(row.size()).arg(m_columns.size()));
    m_rows.append(row);
    // All rows become visible again, so the cursor returns to the first row and any filter set by
    // a master is dropped.
    showAllRows();
}

void MemoryDataset::linkToMaster(const QString &masterColumn, const QString &detailColumn)
{
    // Only the detail column is checked here; the master column is looked up on the master at each
    // reopen.
    if (columnIndex(detailColumn) < 0)
        throw ReportError(QStringLiteral("%1 non ha la colonna %2").arg(aliasName(), detailColumn));
    m_masterColumn = masterColumn;
    m_detailColumn = detailColumn;
}

void MemoryDataset::first()
{
    m_position = 0;
}

void MemoryDataset::next()
{
    // The cursor stops one past the last row, where eof() is true.
    if (m_position < m_visibleRows.size())
        ++m_position;
}

void MemoryDataset::prior()
{
    if (m_position > 0)
        --m_position;
}

bool MemoryDataset::eof() const
{
    return m_position >= m_visibleRows.size();
}

QVariant MemoryDataset::value(int column) const
{
    // At eof, or for a column out of range, the value is an invalid QVariant.
    if (eof() || column < 0 || column >= m_columns.size())
        return QVariant();
    return m_rows.at(m_visibleRows.at(m_position)).at(column);
}

void MemoryDataset::reopenForMaster(const ReportDataset &master)
{
    ++m_reopenCount;
    if (m_masterColumn.isEmpty()) {
        showAllRows();
        return;
    }
    const int masterIndex = master.columnIndex(m_masterColumn);
    if (masterIndex < 0)
        throw ReportError(QStringLiteral("%1 non ha la colonna %2").arg(master.aliasName(), m_masterColumn));
    const QVariant key = master.value(masterIndex);
    const int detailIndex = columnIndex(m_detailColumn);
    m_visibleRows.clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        // Keys are compared as text, so an int 5 in the master matches "5" in the detail; a null
        // master key matches no row.
        if (!key.isNull() && m_rows.at(row).at(detailIndex).toString() == key.toString())
            m_visibleRows.append(row);
    }
    m_position = 0;
}

void MemoryDataset::showAllRows()
{
    m_visibleRows.clear();
    for (int row = 0; row < m_rows.size(); ++row)
        m_visibleRows.append(row);
    m_position = 0;
}
