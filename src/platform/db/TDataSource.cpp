/*
 * Keeps the dataset a source hands to controls, and signals only when a different one is set.
 */
#include "TDataSource.h"

#include "TDataSet.h"

TDataSource::TDataSource(QObject *owner, TDataSet *dataSet) : QObject(owner), m_dataSet(dataSet) {}

void TDataSource::setDataSet(TDataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    m_dataSet = dataSet;
    emit dataSetChanged(dataSet);
}
