#include "TADOConnection.h"

#include "DatabaseError.h"
#include "OdbcDiagnostics.h"
#include "PreparedStatement.h"
#include "TDataSet.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlIndex>

namespace {

QAtomicInt connectionCounter;

[[noreturn]] void raiseFailure(const QSqlDatabase &db, const SqlDialect &dialect)
{
    DatabaseError::raise(db.lastError(), Odbc::sqlState(db), dialect.kind());
}

// A data source on an embedded database whose file is not there: the
// driver only says that it could not connect.
QString missingDatabaseFile(const QString &dsn)
{
    const QString file = Odbc::dataSourceSetting(dsn, QStringLiteral("Database"));
    const QString driver = Odbc::dataSourceSetting(dsn, QStringLiteral("Driver"));
    if (file.isEmpty() || !driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return {};
    return QFileInfo::exists(file) ? QString() : file;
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
    }
}

void TADOConnection::close()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    emit connectionClosing();
    for (const QPointer<TDataSet> &ds : std::as_const(m_dataSets)) {
        if (ds)
            ds->close();
    }
    // Every query must be gone before the connection goes.
    for (PreparedStatement *statement : QList<PreparedStatement *>(m_statements))
        statement->release();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    m_inTransaction = false;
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

void TADOConnection::beginTrans()
{
    requireOpen();
    if (m_inTransaction)
        throw StateError(QStringLiteral("Una transazione è già aperta"));
    QSqlDatabase db = database();
    if (!db.transaction())
        raiseFailure(db, m_dialect);
    m_inTransaction = true;
}

void TADOConnection::commitTrans()
{
    requireOpen();
    QSqlDatabase db = database();
    if (!db.commit())
        raiseFailure(db, m_dialect);
    m_inTransaction = false;
}

void TADOConnection::rollbackTrans()
{
    requireOpen();
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (!db.rollback())
        raiseFailure(db, m_dialect);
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
    return scalar(sql);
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
