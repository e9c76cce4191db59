/*
 * Reads rows as the base query does, then drops each row that a set row test rejects.
 */
#include "RefinedQuery.h"

RefinedQuery::RefinedQuery(QObject *owner)
    : TADOQuery(owner)
{
}

void RefinedQuery::readRows(Columns &columns, QList<QVariantList> &rows)
{
    TADOQuery::readRows(columns, rows);
    if (!m_test)
        return;
    rows.removeIf([&](const QVariantList &row) { return !m_test(columns.names, row); });
}
