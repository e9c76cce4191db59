#pragma once

#include "platform/report/ReportDataset.h"

#include <QList>
#include <QVariantList>

// Rows held in memory. As a detail dataset it can follow a master: after
// linkToMaster(), reopening it for a master row keeps only the rows whose
// detail column equals the master's column.
class MemoryDataset : public ReportDataset
{
public:
    MemoryDataset(const QString &aliasName, const QStringList &columns, const QList<QVariantList> &rows = {});

    void addRow(const QVariantList &row);
    void linkToMaster(const QString &masterColumn, const QString &detailColumn);
    // How often a subreport asked for the rows of a master row.
    int reopenCount() const { return m_reopenCount; }

    QStringList columnNames() const override { return m_columns; }
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    QVariant value(int column) const override;
    void reopenForMaster(const ReportDataset &master) override;

private:
    void showAllRows();

    QStringList m_columns;
    QList<QVariantList> m_rows;
    QList<int> m_visibleRows;   // indexes into m_rows, in order
    int m_position = 0;         // index into m_visibleRows
    QString m_masterColumn;
    QString m_detailColumn;
    int m_reopenCount = 0;
};
