/*
 * Presents a dataset's records as a flat table for a lookup list. Rows come from the dataset's
 * record count and columns from the list field names. Each field name is turned into a dataset
 * field index once per reset. A new dataset, a new field list, or the dataset's reset, activity
 * change or destruction resets the model and rebuilds that mapping. Each cell reads its value by
 * row and mapped index and formats it with FieldText::display.
 */
#include "LookupListModel.h"

#include "FieldText.h"
#include "platform/db/TDataSet.h"

LookupListModel::LookupListModel(QObject *parent) : QAbstractTableModel(parent) {}

void LookupListModel::setDataSet(TDataSet *dataSet)
{
    // The same dataset again keeps its connections and causes no reset.
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet) {
        connect(m_dataSet, &TDataSet::rowsReset, this, &LookupListModel::reload);
        connect(m_dataSet, &TDataSet::activeChanged, this, &LookupListModel::reload);
        // A destroyed dataset also resets the model, so views drop its rows at once.
        connect(m_dataSet, &QObject::destroyed, this, &LookupListModel::reload);
    }
    reload();
}

void LookupListModel::setListFields(const QStringList &fields)
{
    m_fields = fields;
    reload();
}

void LookupListModel::setTitles(const QStringList &titles)
{
    m_titles = titles;
    // Titles change only the headers. With no columns there is nothing to signal, and size() - 1
    // would be -1.
    if (!m_fields.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_fields.size()) - 1);
}

void LookupListModel::reload()
{
    beginResetModel();
    m_columns.clear();
    // Without a dataset, or with an inactive one, every column maps to -1, which data() shows as
    // an empty text.
    for (const QString &field : std::as_const(m_fields))
        m_columns << (m_dataSet && m_dataSet->active() ? m_dataSet->fieldIndex(field) : -1);
    endResetModel();
}

int LookupListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataSet || !m_dataSet->active())
        return 0;
    return m_dataSet->recordCount();
}

int LookupListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant LookupListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataSet || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // value() also reads a column beyond the mapping as -1.
    const int column = m_columns.value(index.column(), -1);
    if (column < 0)
        return QString();
    return FieldText::display(m_dataSet->valueAt(index.row(), column));
}

QVariant LookupListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Example: fields {"CODE", "NAME"} with titles {"Code"}: section 0 shows "Code", and section 1
    // has no title, so it shows "NAME".
    const QString title = m_titles.value(section);
    return title.isEmpty() ? m_fields.value(section) : title;
}
