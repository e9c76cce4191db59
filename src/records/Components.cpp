/*
 * Creates datasets and data sources owned by the given object, naming each so the window can find
 * it by name, and puts each query and table on the data module's ADOCon connection.
 */
#include "Components.h"

#include "data/TFormDS.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"

TADOQuery *newQuery(QObject *owner, const QString &name, const QStringList &lines)
{
    auto *query = new TADOQuery(owner);
    query->setObjectName(name);
    query->setConnection(FormDS->ADOCon);
    // An empty list leaves the query without a statement, to be given one later.
    if (!lines.isEmpty())
        query->setSql(lines);
    return query;
}

TADOTable *newTable(QObject *owner, const QString &name, const QString &table)
{
    auto *dataSet = new TADOTable(owner);
    dataSet->setObjectName(name);
    dataSet->setConnection(FormDS->ADOCon);
    dataSet->setTableName(table);
    return dataSet;
}

TDataSource *newSource(QObject *owner, const QString &name, TDataSet *dataSet)
{
    auto *source = new TDataSource(owner, dataSet);
    source->setObjectName(name);
    return source;
}
