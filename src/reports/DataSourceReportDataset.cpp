#include "DataSourceReportDataset.h"

#include "platform/db/TADOQuery.h"
#include "platform/db/TDataSource.h"
#include "platform/report/ReportError.h"

DataSourceReportDataset::DataSourceReportDataset(const QString &aliasName, TDataSource *source)
    : ReportDataset(aliasName)
    , m_source(source)
{
}

void DataSourceReportDataset::setDataSource(TDataSource *source)
{
    m_source = source;
    m_row = 0;
}

TDataSet *DataSourceReportDataset::dataSet() const
{
    TDataSet *data = m_source ? m_source->dataSet() : nullptr;
    if (!data)
        throw ReportError(QStringLiteral("L'insieme di dati %1 del report non ha una sorgente dati").arg(aliasName()));
    return data;
}

int DataSourceReportDataset::rowCount() const
{
    TDataSet *data = dataSet();
    return data->active() ? data->recordCount() : 0;
}

QStringList DataSourceReportDataset::columnNames() const
{
    return dataSet()->fieldNames();
}

// The engine steps one past the last row to end a list, and back again for
// a group footer, which a dataset's own cursor (that stays on the last row
// at its end) cannot tell apart; the position is therefore kept here.
void DataSourceReportDataset::showRow()
{
    if (m_row < rowCount())
        dataSet()->moveTo(m_row);
}

void DataSourceReportDataset::first()
{
    m_row = 0;
    showRow();
}

void DataSourceReportDataset::next()
{
    m_row = qMin(m_row + 1, rowCount());
    showRow();
}

void DataSourceReportDataset::prior()
{
    m_row = qMax(0, qMin(m_row, rowCount()) - 1);
    showRow();
}

bool DataSourceReportDataset::eof() const
{
    return m_row >= rowCount();
}

QVariant DataSourceReportDataset::value(int column) const
{
    return dataSet()->valueAt(m_row, column);
}

void DataSourceReportDataset::reopenForMaster(const ReportDataset &master)
{
    auto *query = qobject_cast<TADOQuery *>(dataSet());
    if (!query) {
        first();
        return;
    }
    query->close();
    for (int index = 0; index < query->parameterCount(); ++index) {
        const int column = master.columnIndex(query->parameterName(index));
        if (column < 0)
            throw ReportError(QStringLiteral("Il master di %1 non ha la colonna %2").arg(aliasName(), query->parameterName(index)));
        query->setParameter(index, master.value(column));
    }
    query->open();
    first();
}
