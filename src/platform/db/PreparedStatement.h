#pragma once

#include "SqlText.h"
#include "TADOConnection.h"

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

class QSqlQuery;

// One statement prepared on the connection and run again with new values
// for as long as its text stays the same. The connection drops the prepared
// query when it closes, or when it opens again after it was lost; the next
// run prepares it again. A statement whose result takes every column of a
// table is prepared at every run: another program may have added or dropped
// a column meanwhile, and the driver keeps the columns it found at prepare.
class PreparedStatement
{
public:
    explicit PreparedStatement(TADOConnection *connection);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    using ColumnsHandler = std::function<void(const QStringList &, const QList<QMetaType> &)>;
    using RowHandler = std::function<void(QVariantList &&)>;

    // Runs a statement that returns no rows; gives the rows it touched (-1
    // when the driver cannot tell).
    int execute(const QString &sql, const ParameterValues &values);

    // Runs a SELECT: tells `onColumns` the result's names and types, then
    // hands over each row.
    void select(const QString &sql, const ParameterValues &values, const ColumnsHandler &onColumns,
                const RowHandler &onRow);

    // First column of the first row, or a null value.
    QVariant scalar(const QString &sql, const ParameterValues &values);

    // Frees the prepared query while the connection is still open.
    void release();

    // The statement reads what ran before it on the same connection (the id
    // of the row just inserted): it is never run again on a new connection.
    void setSessionBound() { m_sessionBound = true; }

private:
    // Both give the ODBC handle of the statement that ran.
    void *run(const QString &sql, const ParameterValues &values, TADOConnection::Work work);
    void *runOnce(const QString &text, const QVariantList &bound, bool &ran);
    void addCapacity(TooLongError &tooLong);
    bool isPreparedFor(const QString &text) const;
    void prepare(const QString &text);

    QPointer<TADOConnection> m_connection;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_sql;              // the statement as written, with ":name"
    ParsedSql m_parsed;         // ... and as parsed for the connection's database
    QChar m_parsedQuote;
    QString m_preparedText;     // the text m_query was prepared with
    int m_schemaChanges = 0;    // the connection's count when prepared
    bool m_sessionBound = false;
};

// The statements of one dataset, by their text: reading its rows, and the
// INSERT, UPDATE and DELETE of a table. Each text is prepared once.
class StatementCache
{
public:
    void setConnection(TADOConnection *connection);
    PreparedStatement &statement(const QString &sql);
    void clear();

private:
    // Rows written with other sets of columns make other texts; a dataset
    // keeps no more than this many.
    static constexpr std::size_t Capacity = 8;

    QPointer<TADOConnection> m_connection;
    std::map<QString, std::unique_ptr<PreparedStatement>> m_statements;
    QStringList m_order;   // least recently used first
};
