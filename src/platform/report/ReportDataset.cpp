/*
 * Keeps the alias and gives subclasses two shared helpers: a column lookup over columnNames() that
 * ignores case, and a default reopen that only rewinds.
 */
#include "platform/report/ReportDataset.h"

ReportDataset::ReportDataset(const QString &aliasName)
    : m_aliasName(aliasName)
{
}

ReportDataset::~ReportDataset() = default;

int ReportDataset::columnIndex(const QString &name) const
{
    const QStringList names = columnNames();
    for (int index = 0; index < names.size(); ++index) {
        // The scan goes in column order, so of two names that differ only in case, the first one
        // wins.
        if (names.at(index).compare(name, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

void ReportDataset::reopenForMaster(const ReportDataset &)
{
    first();
}
