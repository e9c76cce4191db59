#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>

#include "DatabaseError.h"
#include "DatabaseFile.h"
#include "SqlDialect.h"

class PreparedStatement;
class QSqlError;
class TDataSet;

// Values of the ":name" parameters of one statement, looked up without
// regard to case.
class ParameterValues
{
public:
    void set(const QString &name, const QVariant &value);
    bool contains(const QString &name) const;
    QVariant value(const QString &name) const;
    bool isEmpty() const { return m_names.isEmpty(); }

private:
    qsizetype indexOf(const QString &name) const;
    QStringList m_names;
    QVariantList m_values;
};

// The one connection to the ODBC data source. Datasets that run on it
// register themselves, so that closing the connection closes them first.
//
// A connection to a server that finds itself lost (the server ended an idle
// session, or restarted) opens again, keeping the datasets and their rows;
// its statements prepare themselves again. A connection that stood idle is
// asked whether it is still alive before its next statement, so that a
// session the server ended meanwhile is replaced before anything is written.
// A loss found only by a statement: a read is run again at once; a write is
// never run twice, and the user is told what became of it (not stored, or,
// when the connection broke while the server had it, perhaps stored).
class TADOConnection : public QObject
{
    Q_OBJECT
public:
    explicit TADOConnection(QObject *owner = nullptr);
    ~TADOConnection() override;

    // The bare data source name ("Velmoria"), not a connection string.
    void setDataSourceName(const QString &dsn) { m_dsn = dsn; }
    QString dataSourceName() const { return m_dsn; }

    void open();
    void close();
    bool connected() const;

    void beginTrans();
    void commitTrans();
    void rollbackTrans();
    bool inTransaction() const { return m_inTransaction; }

    // Runs a statement that returns no rows; gives the number of rows it
    // touched (-1 when the driver cannot tell).
    int execute(const QString &sql, const ParameterValues &values = {});

    // Runs a SELECT and hands each row's values to `onRow`, after telling
    // `onColumns` the result's column names and types.
    void select(const QString &sql, const ParameterValues &values,
                const std::function<void(const QStringList &, const QList<QMetaType> &)> &onColumns,
                const std::function<void(QVariantList &&)> &onRow);

    // First column of the first row, or a null value.
    QVariant scalar(const QString &sql, const ParameterValues &values = {});

    QStringList primaryKey(const QString &table) const;

    // What kind of database the connection reached, asked once at open.
    const SqlDialect &dialect() const { return m_dialect; }
    // The id the database assigned to the row this connection inserted last.
    QVariant lastInsertId();

    void attach(TDataSet *dataSet);
    void detach(TDataSet *dataSet);

    // Prepared statements register while they hold a query on the
    // connection, which frees them before it closes.
    void attachStatement(PreparedStatement *statement);
    void detachStatement(PreparedStatement *statement);
    // How many statements were prepared since the connection object was made.
    int statementsPrepared() const { return m_statementsPrepared; }
    // Counts the statements run on this connection that changed the schema:
    // a statement prepared before one of them is prepared again.
    int schemaChanges() const { return m_schemaChanges; }
    void noteSchemaChange() { ++m_schemaChanges; }

    void requireOpen() const;

    // Before a write: refuses when the file of the embedded database that
    // the connection opened is no longer the one at the data source's path.
    void requireOwnDatabaseFile() const;

    // What a statement was doing when it found the connection lost.
    enum class Work {
        Read,        // may run again on a new connection
        SessionRead, // reads what this session did before (a new id)
        Write,
    };
    // Before every statement: rolls back first a transaction that the
    // driver could not roll back, refusing the statement while it still
    // cannot; opens again a connection that was lost and could not be
    // opened when the loss was found; asks one that stood idle at least
    // `livenessCheckAfterIdle` whether it is still alive, and opens it
    // again when it is not; and refuses every statement of a transaction
    // that was lost, until the transaction is ended.
    void readyForStatement();
    // How long the connection may stand idle before its next statement asks
    // whether it is still alive (a round trip to the server).
    void setLivenessCheckAfterIdle(std::chrono::milliseconds idle) { m_livenessCheckAfterIdle = idle; }
    // A statement found the connection lost: it opens again, and the
    // statement may run again when this returns; otherwise this throws the
    // error that tells the user what became of the work.
    void recoverFromLoss(const ConnectionLostError &lost, Work work);
    // Raises the error the driver reported, asking the driver whether the
    // connection is lost when a failure comes without a word; `table` is
    // the table the failed statement writes, when known. When the embedded
    // database refused as read-only, the connection opens again before its
    // next statement outside a transaction.
    [[noreturn]] void raiseFailureAndReopenIfReadOnly(const QSqlError &error, const QString &sqlState,
                                                      const QString &table = QString());
    // What `column` of `table` holds at most; unknown when the database
    // does not say. May throw what the lookup meets.
    ColumnCapacity columnCapacity(const QString &table, const QString &column);

    QSqlDatabase database() const;

signals:
    void connectionClosing();

private:
    void openDatabase();
    void setUpSession(QSqlDatabase &db);
    void closeDatabase();
    void releaseStatements();
    void reopen();
    void startTransaction();
    enum class Ending { Commit, Rollback };
    void endTransaction(Ending ending);
    void endLostTransaction();
    void settleFailedRollback();
    void settleOwedRollback();
    bool rollBackOnTheDatabaseItself();

    QString m_dsn;
    QString m_connectionName;
    bool m_inTransaction = false;
    // The connection was found lost and could not be opened again yet.
    bool m_lost = false;
    // The embedded database refused a write as read-only: the connection
    // opens again before its next statement outside a transaction.
    bool m_reopenToWrite = false;
    // The driver could not roll back the last transaction: nothing runs on
    // the connection until it can.
    bool m_rollbackOwed = false;
    // The open transaction went with a lost connection: nothing of it is
    // stored, and nothing more is run until it is ended.
    bool m_transactionLost = false;
    bool m_reachesServer = false;
    // Since the last statement began.
    QElapsedTimer m_idle;
    std::chrono::milliseconds m_livenessCheckAfterIdle{1000};
    DatabaseFile m_databaseFile;
    SqlDialect m_dialect;
    QList<QPointer<TDataSet>> m_dataSets;
    QList<PreparedStatement *> m_statements;
    int m_statementsPrepared = 0;
    int m_schemaChanges = 0;
};
