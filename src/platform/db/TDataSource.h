#pragma once

#include <QObject>
#include <QPointer>

class TDataSet;

// Links data-aware controls to a dataset; the dataset can be exchanged
// while the controls stay bound to the source.
class TDataSource : public QObject
{
    Q_OBJECT
public:
    explicit TDataSource(QObject *owner = nullptr, TDataSet *dataSet = nullptr);

    TDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(TDataSet *dataSet);

signals:
    void dataSetChanged(TDataSet *dataSet);

private:
    QPointer<TDataSet> m_dataSet;
};
