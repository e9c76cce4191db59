#pragma once

#include <QString>
#include <QStringList>

class QObject;
class TADOQuery;
class TADOTable;
class TDataSet;
class TDataSource;

// The datasets a window owns, named as its code refers to them and running
// on the one connection of the data module.
TADOQuery *newQuery(QObject *owner, const QString &name, const QStringList &lines = {});
TADOTable *newTable(QObject *owner, const QString &name, const QString &table);
TDataSource *newSource(QObject *owner, const QString &name, TDataSet *dataSet);
