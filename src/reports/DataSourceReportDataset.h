#pragma once

#include "platform/db/TDataSource.h"
#include "platform/report/ReportDataset.h"

#include <QPointer>

class TDataSet;

// A report dataset alias over a data source: the templates name only the
// alias, and the data form points it at the data source of the query that
// a report reads. The cursor moves the dataset's own current row, so the
// data source follows the report as it prints.
//
// As the detail of a subreport it re-reads its query for each master row:
// every parameter of the query takes the master's column of the same name.
class DataSourceReportDataset : public ReportDataset
{
public:
    DataSourceReportDataset(const QString &aliasName, TDataSource *source = nullptr);

    TDataSource *dataSource() const { return m_source; }
    void setDataSource(TDataSource *source);

    QStringList columnNames() const override;
    void first() override;
    void next() override;
    void prior() override;
    bool eof() const override;
    QVariant value(int column) const override;
    void reopenForMaster(const ReportDataset &master) override;

private:
    TDataSet *dataSet() const;
    int rowCount() const;
    void showRow();

    QPointer<TDataSource> m_source;
    int m_row = 0;   // from 0; the row count stands for "past the last row"
};
