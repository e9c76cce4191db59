/*
 * Presents a dataset's rows as a table model that reads each cell from the dataset only when a
 * view asks, so no copy of the rows is kept. setDataSet connects the dataset's signals:
 * activation, a reset of rows and destruction rebuild everything through reload, while a move of
 * the current row, a changed field or a changed edit state refresh only the affected header or
 * cells. The columns are the defined ones when given, otherwise one per field; m_fields maps each
 * column to a field index, and m_current mirrors the dataset's current row for the row marker.
 */
#include "DataGridModel.h"

#include "FieldText.h"
#include "platform/db/TDataSet.h"

DataGridModel::DataGridModel(QObject *parent) : QAbstractTableModel(parent) {}

void DataGridModel::setDataSet(TDataSet *dataSet)
{
    // Setting the same dataset again neither reconnects nor resets.
    if (m_dataSet == dataSet)
        return;
    // Drops every connection from the old dataset to this model, so its signals no longer reach
    // it.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &TDataSet::activeChanged, this, &DataGridModel::reload);
        connect(m_dataSet, &TDataSet::rowsReset, this, &DataGridModel::reload);
        connect(m_dataSet, &TDataSet::currentChanged, this, &DataGridModel::currentMoved);
        connect(m_dataSet, &TDataSet::valueChanged, this, &DataGridModel::fieldChanged);
        connect(m_dataSet, &TDataSet::stateChanged, this, &DataGridModel::stateChanged);
        connect(m_dataSet, &QObject::destroyed, this, &DataGridModel::reload);
    }
    // Resets at once, even for a null dataset, which leaves no rows and no columns.
    reload();
}

void DataGridModel::setColumns(const QList<GridColumn> &columns)
{
    m_defined = columns;
    reload();
}

void DataGridModel::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].width = width;
    // The defined column of the same index gets the width too, because reload copies m_defined
    // over the shown columns.
    if (column < m_defined.size())
        m_defined[column].width = width;
}

void DataGridModel::reload()
{
    beginResetModel();
    const bool active = m_dataSet && m_dataSet->active();
    // Defined columns always win, even when the dataset is inactive or lacks their fields; such
    // columns map to -1 and show empty cells.
    if (!m_defined.isEmpty()) {
        m_columns = m_defined;
    } else if (!active || m_columns.size() != m_dataSet->fieldCount()
               || std::any_of(m_columns.cbegin(), m_columns.cend(), [this](const GridColumn &c) {
                      // A missing field forces a rebuild even when the count matches: fields A, B,
                      // C re-read as A, B, D give new columns, and the widths are lost.
                      return m_dataSet->fieldIndex(c.fieldName) < 0;
                  })) {
        // Columns made from the fields are kept across re-reads of the same
        // fields, with the widths the user gave them.
        m_columns.clear();
        // An inactive dataset leaves no columns.
        if (active) {
            for (const QString &name : m_dataSet->fieldNames()) {
                GridColumn column;
                column.fieldName = name;
                m_columns << column;
            }
        }
    }
    // Rebuilt on every reload, since a kept column's field may sit at another index after a
    // re-read.
    m_fields.clear();
    for (const GridColumn &column : std::as_const(m_columns))
        m_fields << (active ? m_dataSet->fieldIndex(column.fieldName) : -1);
    m_current = active ? m_dataSet->recNo() : -1;
    endResetModel();
}

void DataGridModel::currentMoved(int row)
{
    // Both the old and the new row repaint their header so the marker moves; rows out of range,
    // such as -1, are skipped.
    const int old = m_current;
    m_current = row;
    if (old >= 0 && old < rowCount())
        emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < rowCount())
        emit headerDataChanged(Qt::Vertical, row, row);
}

void DataGridModel::fieldChanged(int field)
{
    // A field signal concerns the current row only, so only its cells are refreshed.
    if (m_current < 0 || m_current >= rowCount())
        return;
    for (int column = 0; column < m_fields.size(); ++column) {
        // Two columns may show the same field, so each match is refreshed.
        if (m_fields[column] == field)
            emit dataChanged(index(m_current, column), index(m_current, column));
    }
}

void DataGridModel::stateChanged()
{
    // The current row's header switches between the current and the editing mark.
    if (m_current >= 0 && m_current < rowCount())
        emit headerDataChanged(Qt::Vertical, m_current, m_current);
}

int DataGridModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children, and a missing or inactive dataset shows no rows.
    if (parent.isValid() || !m_dataSet || !m_dataSet->active())
        return 0;
    return m_dataSet->recordCount();
}

int DataGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataGridModel::cellValue(int row, int column) const
{
    // QList::value gives -1 for a column out of range, which also yields an empty value.
    const int field = m_fields.value(column, -1);
    if (field < 0 || !m_dataSet)
        return QVariant();
    return m_dataSet->valueAt(row, field);
}

QString DataGridModel::cellText(int row, int column) const
{
    // Check-box columns show their state through the check role, not as text.
    if (column < 0 || column >= m_columns.size() || m_columns[column].checkBox)
        return QString();
    return FieldText::singleLine(cellValue(row, column));
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const GridColumn &column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::CheckStateRole:
        if (column.checkBox)
            return FieldText::isTicked(cellValue(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
        // Columns without a check box give no state, so views draw no box in them.
        return QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment);
    case Qt::ToolTipRole: {
        // The whole text, line breaks included; the grid shows it where
        // the cell cuts the text short.
        const QString text = column.checkBox ? QString() : FieldText::display(cellValue(index.row(), index.column()));
        // An empty text gives no tooltip at all.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default:
        return QVariant();
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
            return m_columns[section].headerText();
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::DisplayRole) {
        // Only the current row carries a mark; every other row's header is empty.
        if (section != m_current || !m_dataSet)
            return QString();
        // The fixed column marks the current row, and a row being edited.
        return m_dataSet->isEditing() ? QStringLiteral("\u270E") : QStringLiteral("\u25B8");
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return QVariant();
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable, views open no editor on a cell.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
