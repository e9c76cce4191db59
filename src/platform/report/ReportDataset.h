#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The rows a report reads, under the alias name its templates use
// ("[alias."column"]"). The engine moves the cursor itself; a caller keeps
// the dataset alive and open while the report is prepared.
class ReportDataset
{
public:
    explicit ReportDataset(const QString &aliasName);
    virtual ~ReportDataset();

    ReportDataset(const ReportDataset &) = delete;
    ReportDataset &operator=(const ReportDataset &) = delete;

    const QString &aliasName() const { return m_aliasName; }

    // The column of that name, matched without regard to case; -1 when the
    // dataset has no such column.
    int columnIndex(const QString &name) const;

    virtual QStringList columnNames() const = 0;
    virtual void first() = 0;
    virtual void next() = 0;
    // Moves back one row; from past the last row, to the last row. The
    // engine steps back to print a group footer with the group's last row.
    virtual void prior() = 0;
    // True past the last row, and always when there is no row.
    virtual bool eof() const = 0;
    // The current row's value; a null QVariant for NULL.
    virtual QVariant value(int column) const = 0;

    // Called before a subreport reads this dataset for the current row of
    // its master, so a detail query can be read again for that row. Must
    // leave the cursor on the first detail row. The default only calls
    // first(), for a dataset that follows its master by itself.
    virtual void reopenForMaster(const ReportDataset &master);

private:
    QString m_aliasName;
};
