#pragma once

#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class TDataSet;

// The rows of a dataset as a TDBAdvGrid shows them. Cells are read from the
// dataset's cached rows when they are drawn, so a list of any length costs
// nothing to show and the pending row of an edit shows as it is typed. Model
// rows are dataset rows; model columns are the grid's data columns (grid
// column n is model column n - 1). The vertical header is the grid's narrow
// fixed column: it marks the current row.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataGridModel(QObject *parent = nullptr);

    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return m_dataSet; }

    // No columns defined: one column per field of the dataset.
    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> definedColumns() const { return m_defined; }
    // The columns shown.
    const QList<GridColumn> &columns() const { return m_columns; }
    // Remembers a width the user gave a column, so a re-read keeps it.
    void setColumnWidth(int column, int width);

    // Text of a cell as shown, "" for a check-box cell.
    QString cellText(int row, int column) const;
    QVariant cellValue(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void reload();
    void currentMoved(int row);
    void fieldChanged(int field);
    void stateChanged();

    QPointer<TDataSet> m_dataSet;
    QList<GridColumn> m_defined;
    QList<GridColumn> m_columns;
    QList<int> m_fields;       // dataset field of each column, -1 when absent
    int m_current = -1;
};
