#include "TADOConnection.h"

#include "DatabaseError.h"
#include "OdbcDiagnostics.h"
#include "PreparedStatement.h"
#include "TDataSet.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>

namespace {

QAtomicInt connectionCounter;

// The file of an embedded database that a data source names; empty for a
// data source on a server.
QString embeddedDatabasePath(const QString &dsn)
{
    const QString driver = Odbc::dataSourceSetting(dsn, QStringLiteral("Driver"));
    if (!driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return {};
    return Odbc::dataSourceSetting(dsn, QStringLiteral("Database"));
}

// A data source on an embedded database whose file is not there: the
// driver only says that it could not connect.
QString missingDatabaseFile(const QString &dsn)
{
    const QString file = embeddedDatabasePath(dsn);
    return file.isEmpty() || QFileInfo::exists(file) ? QString() : file;
}

RepeatMessage lostWorkMessage(const ConnectionLostError &lost, bool maybeStored)
{
    const RepeatMessage message = maybeStored
        ? RepeatMessage(QStringLiteral("La connessione al database si è interrotta mentre il database eseguiva "
                                       "l'operazione: non si può sapere se è stata salvata. La connessione è stata "
                                       "riaperta: controllare i dati prima di ripetere "),
                        QStringLiteral("l'operazione"), QStringLiteral("."))
        : RepeatMessage::doneAgainAsItWas(QStringLiteral("La connessione al database si era interrotta (il server "
                                                         "chiude le sessioni rimaste inattive a lungo, o è stato "
                                                         "riavviato): nulla è stato salvato. La connessione è stata "
                                                         "riaperta: ripetere "),
                                          QStringLiteral("l'operazione"), QStringLiteral("."));
    return message.followedBy(lost.driverText());
}

ConnectionLostError lostTransaction()
{
    return ConnectionLostError(RepeatMessage(QStringLiteral("La connessione al database si è interrotta durante "
                                                            "l'operazione: nulla è stato salvato. Ripetere "),
                                             QStringLiteral("l'operazione"), QStringLiteral(".")),
                               QString());
}

// Runs `sql` as a plain statement, which the driver hands to the database
// without reading it: what the driver believes of its transaction stays as
// it was. Whether it succeeds is for the caller to find out otherwise.
void runUnseenByTheDriver(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.exec(sql);
}

} // namespace

void ParameterValues::set(const QString &name, const QVariant &value)
{
    const qsizetype i = indexOf(name);
    if (i >= 0) {
        m_values[i] = value;
    } else {
        m_names << name;
        m_values << value;
    }
}

bool ParameterValues::contains(const QString &name) const { return indexOf(name) >= 0; }

QVariant ParameterValues::value(const QString &name) const
{
    const qsizetype i = indexOf(name);
    return i >= 0 ? m_values[i] : QVariant();
}

qsizetype ParameterValues::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TADOConnection::TADOConnection(QObject *owner)
    : QObject(owner),
      m_connectionName(QStringLiteral("velmoria-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

TADOConnection::~TADOConnection()
{
    close();
}

void TADOConnection::open()
{
    if (connected())
        return;
    openDatabase();
}

// Adds the connection to Qt's list and opens it; when that fails, nothing
// of it is left in the list.
void TADOConnection::openDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_connectionName);
        db.setDatabaseName(m_dsn);
        if (!db.open()) {
            const QSqlError error = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            const QString missing = missingDatabaseFile(m_dsn);
            if (!missing.isEmpty())
                throw DatabaseError(QStringLiteral("Il database del data source \"%1\" non esiste: manca il file %2.\n"
                                                   "Crearlo con scripts/setup-db.sh.")
                                        .arg(m_dsn, missing));
            DatabaseError::raise(error);
        }
        m_dialect = SqlDialect::forConnection(db);
        setUpSession(db);
    }
    m_idle.start();
    m_lost = false;
    const QString embeddedFile = embeddedDatabasePath(m_dsn);
    m_databaseFile = DatabaseFile::at(embeddedFile);
    // An embedded database has no session that a server could end.
    m_reachesServer = embeddedFile.isEmpty();
}

void TADOConnection::setUpSession(QSqlDatabase &db)
{
    const QStringList statements = m_dialect.sessionStatements();
    if (statements.isEmpty())
        return;
    QSqlError error;
    QString state;
    {
        QSqlQuery query(db);
        for (const QString &statement : statements) {
            if (!query.exec(statement)) {
                error = query.lastError();
                state = Odbc::sqlState(query);
                break;
            }
        }
    }
    if (!error.isValid())
        return;
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    DatabaseError::raise(error, state, m_dialect.kind());
}

void TADOConnection::close()
{
    m_lost = false;
    m_transactionLost = false;
    m_reopenToWrite = false;
    const bool transactionOpen = m_inTransaction || m_rollbackOwed;
    m_inTransaction = false;
    m_rollbackOwed = false;
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    emit connectionClosing();
    for (const QPointer<TDataSet> &ds : std::as_const(m_dataSets)) {
        if (ds)
            ds->close();
    }
    releaseStatements();
    if (transactionOpen && !database().rollback())
        rollBackOnTheDatabaseItself();
    closeDatabase();
}

// Every query must be gone before the connection goes.
void TADOConnection::releaseStatements()
{
    for (PreparedStatement *statement : QList<PreparedStatement *>(m_statements))
        statement->release();
}

void TADOConnection::closeDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool TADOConnection::connected() const
{
    return QSqlDatabase::contains(m_connectionName)
        && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase TADOConnection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void TADOConnection::requireOpen() const
{
    if (!connected())
        throw DatabaseError(QStringLiteral("Connessione al database non aperta"));
}

void TADOConnection::requireOwnDatabaseFile() const
{
    if (!m_databaseFile.isKnown() || m_databaseFile.isStillInPlace())
        return;
    throw DatabaseError(QStringLiteral("Il file del database %1 non c'è più: è stato eliminato o sostituito mentre "
                                       "il programma era aperto, e nulla è stato salvato. Chiudere il programma e "
                                       "rimettere al suo posto il file del database.")
                            .arg(m_databaseFile.path()));
}

void TADOConnection::raiseFailureAndReopenIfReadOnly(const QSqlError &error, const QString &sqlState,
                                                     const QString &table)
{
    // A driver that finds its connection closed may fail to make a statement
    // without saying why.
    if (!error.isValid() && Odbc::connectionDead(database()))
        throw ConnectionLostError(QStringLiteral("La connessione al database si è interrotta."), QString());
    try {
        DatabaseError::raise(error, sqlState, m_dialect.kind(), table);
    } catch (const ReadOnlyError &) {
        // SQLite opens read-only the files it cannot write (the database's,
        // those beside it) and keeps them so while the connection lasts:
        // once the user has made them writable, only a new connection writes.
        m_reopenToWrite = !m_reachesServer;
        throw;
    }
}

// Opens the connection again, keeping the datasets and their rows: every
// prepared statement is released and prepares itself again at its next run.
void TADOConnection::reopen()
{
    releaseStatements();
    closeDatabase();
    m_lost = true;
    m_reopenToWrite = false;
    try {
        openDatabase();
    } catch (const DatabaseError &e) {
        const QString sentence = m_reachesServer
            ? QStringLiteral("La connessione al database si è interrotta e non si riesce a riaprirla: nulla è stato "
                             "salvato. Controllare la rete e il server del database, poi riprovare.\n")
            : QStringLiteral("Il database non si riesce a riaprire: nulla è stato salvato. Controllare il file del "
                             "database e la sua cartella, poi riprovare; se ancora non si apre, chiudere il programma "
                             "e avviarlo di nuovo.\n");
        throw ConnectionLostError(sentence + e.message(), e.message(), e.nativeCode(), e.sqlState());
    }
}

void TADOConnection::readyForStatement()
{
    if (m_rollbackOwed)
        settleOwedRollback();
    if (m_lost || (m_reopenToWrite && !m_inTransaction)) {
        reopen();
    } else if (m_reachesServer && m_idle.hasExpired(m_livenessCheckAfterIdle.count()) && connected()
               && Odbc::connectionDead(database())) {
        // A session the server ended while the connection stood idle (its
        // wait_timeout, a restart): the statement runs on a new one. The
        // server rolled back a transaction that was open on it.
        m_transactionLost = m_transactionLost || m_inTransaction;
        reopen();
    }
    m_idle.start();
    if (m_transactionLost)
        throw lostTransaction();
}

void TADOConnection::recoverFromLoss(const ConnectionLostError &lost, Work work)
{
    // The server rolls back what a transaction did when its connection goes.
    const bool inLostTransaction = m_inTransaction;
    m_transactionLost = m_transactionLost || inLostTransaction;
    reopen();
    if (work == Work::Read && !inLostTransaction)
        return;
    // A new id cannot be read on another session once its row is stored.
    const bool maybeStored = !inLostTransaction && (work == Work::SessionRead || lost.inFlight());
    throw ConnectionLostError(lostWorkMessage(lost, maybeStored), lost.driverText(), lost.nativeCode(),
                              lost.sqlState());
}

void TADOConnection::beginTrans()
{
    readyForStatement();
    requireOpen();
    if (m_inTransaction)
        throw StateError(QStringLiteral("Una transazione è già aperta"));
    try {
        startTransaction();
    } catch (const ConnectionLostError &lost) {
        // Nothing was done yet: the transaction starts on the new connection.
        recoverFromLoss(lost, Work::Read);
        startTransaction();
    }
    m_inTransaction = true;
}

void TADOConnection::startTransaction()
{
    QSqlDatabase db = database();
    if (!db.transaction())
        raiseFailureAndReopenIfReadOnly(db.lastError(), Odbc::sqlState(db));
}

void TADOConnection::endLostTransaction()
{
    m_inTransaction = false;
    m_transactionLost = false;
}

// The driver's handle of the connection is let go before a failure leaves
// here: a connection still held cannot be opened again.
void TADOConnection::endTransaction(Ending ending)
{
    QSqlDatabase db = database();
    if (!(ending == Ending::Commit ? db.commit() : db.rollback()))
        raiseFailureAndReopenIfReadOnly(db.lastError(), Odbc::sqlState(db));
}

void TADOConnection::commitTrans()
{
    if (m_transactionLost) {
        endLostTransaction();
        throw lostTransaction();
    }
    requireOpen();
    requireOwnDatabaseFile();
    try {
        endTransaction(Ending::Commit);
    } catch (const ConnectionLostError &lost) {
        // The transaction went with the connection, unless the commit was
        // in flight: then it may have been done.
        m_inTransaction = false;
        recoverFromLoss(lost, Work::Write);
    }
    m_inTransaction = false;
}

void TADOConnection::rollbackTrans()
{
    if (m_transactionLost) {
        // The server undid it when the connection went.
        endLostTransaction();
        return;
    }
    requireOpen();
    m_inTransaction = false;
    try {
        endTransaction(Ending::Rollback);
    } catch (const ConnectionLostError &lost) {
        // The server undid the transaction when the connection went.
        recoverFromLoss(lost, Work::Read);
    } catch (const DatabaseError &) {
        settleFailedRollback();
    }
}

// The driver could not roll back. The database may have ended the
// transaction by itself, and the driver, still believing it open, would
// leave the connection out of step: no later statement would be part of a
// transaction, each stored on its own, and every later commit or roll-back
// would fail as this one did. Or the database could run nothing at all (it
// had no memory left), and still holds the transaction. The connection is
// brought back to no transaction before anything else runs on it.
void TADOConnection::settleFailedRollback()
{
    // A server undoes the transaction of a session that ends.
    if (m_reachesServer) {
        reopen();
        return;
    }
    // The embedded database's driver lets no connection close while it
    // believes a transaction open: opening another would leave this one,
    // and what the database holds for it, until the program ends.
    m_rollbackOwed = true;
    settleOwedRollback();
}

// Until the roll-back is done the connection runs nothing, and the
// database may still hold the transaction, so that no other desk writes.
void TADOConnection::settleOwedRollback()
{
    if (!rollBackOnTheDatabaseItself()) {
        const QSqlError error = database().lastError();
        throw UnendedTransactionError(error.databaseText().isEmpty() ? error.text() : error.databaseText(),
                                      error.nativeErrorCode(), Odbc::sqlState(database()));
    }
    m_rollbackOwed = false;
}

// Ends on the database itself the transaction it may still hold, so that it
// holds nothing whatever becomes of the connection; then opens one there
// for the driver's roll-back to end, so that the driver believes none open.
// Either statement is refused when the database already stands as it asks.
bool TADOConnection::rollBackOnTheDatabaseItself()
{
    const QString start = m_dialect.transactionStartStatement();
    if (start.isEmpty())
        return false;
    QSqlDatabase db = database();
    runUnseenByTheDriver(db, QStringLiteral("ROLLBACK"));
    runUnseenByTheDriver(db, start);
    return db.rollback();
}

// One-off statements; datasets keep theirs prepared (StatementCache).
int TADOConnection::execute(const QString &sql, const ParameterValues &values)
{
    PreparedStatement statement(this);
    return statement.execute(sql, values);
}

void TADOConnection::select(const QString &sql, const ParameterValues &values,
                            const std::function<void(const QStringList &, const QList<QMetaType> &)> &onColumns,
                            const std::function<void(QVariantList &&)> &onRow)
{
    PreparedStatement statement(this);
    statement.select(sql, values, onColumns, onRow);
}

QVariant TADOConnection::scalar(const QString &sql, const ParameterValues &values)
{
    PreparedStatement statement(this);
    return statement.scalar(sql, values);
}

QVariant TADOConnection::lastInsertId()
{
    const QString sql = m_dialect.lastInsertIdQuery();
    if (sql.isEmpty())
        throw DatabaseError(QStringLiteral("Non so leggere il nuovo id assegnato da %1").arg(m_dialect.productName()));
    PreparedStatement statement(this);
    statement.setSessionBound();
    return statement.scalar(sql, {});
}

ColumnCapacity TADOConnection::columnCapacity(const QString &table, const QString &column)
{
    const QString sql = m_dialect.columnSizeQuery();
    if (sql.isEmpty() || table.isEmpty() || column.isEmpty())
        return {};
    ParameterValues values;
    values.set(QStringLiteral("tabella"), table);
    values.set(QStringLiteral("colonna"), column);
    ColumnCapacity capacity;
    select(sql, values, [](const QStringList &, const QList<QMetaType> &) {},
           [&](QVariantList &&row) {
               // The text types hold bytes, the others characters.
               capacity.inBytes = row.value(0).toString().endsWith(QLatin1String("text"), Qt::CaseInsensitive);
               capacity.size = row.value(1).toLongLong();
           });
    return capacity;
}

QStringList TADOConnection::primaryKey(const QString &table) const
{
    requireOpen();
    QStringList names;
    const QString catalogQuery = m_dialect.primaryKeyQuery();
    if (!catalogQuery.isEmpty()) {
        // Qt's catalogue lookup finds nothing through this driver.
        ParameterValues values;
        values.set(QStringLiteral("tabella"), table);
        const_cast<TADOConnection *>(this)->select(
            catalogQuery, values, [](const QStringList &, const QList<QMetaType> &) {},
            [&](QVariantList &&row) { names << row.value(0).toString(); });
        return names;
    }
    const QSqlIndex index = database().primaryIndex(table);
    for (int i = 0; i < index.count(); ++i)
        names << index.fieldName(i);
    return names;
}

void TADOConnection::attach(TDataSet *dataSet)
{
    if (!m_dataSets.contains(dataSet))
        m_dataSets << dataSet;
}

void TADOConnection::detach(TDataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
}

void TADOConnection::attachStatement(PreparedStatement *statement)
{
    m_statements << statement;
    ++m_statementsPrepared;
}

void TADOConnection::detachStatement(PreparedStatement *statement)
{
    m_statements.removeOne(statement);
}
