#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class TDataSet;

// The rows of a lookup combo box's list dataset, read from its cache: one
// column per list field, headed by the given titles (the field name when a
// title is missing).
class LookupListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit LookupListModel(QObject *parent = nullptr);

    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return m_dataSet; }
    void setListFields(const QStringList &fields);
    QStringList listFields() const { return m_fields; }
    void setTitles(const QStringList &titles);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void reload();

    QPointer<TDataSet> m_dataSet;
    QStringList m_fields;
    QStringList m_titles;
    QList<int> m_columns;
};
