#include "PreparedStatement.h"

#include "DatabaseError.h"
#include "OdbcDiagnostics.h"
#include "OdbcRowReader.h"
#include "OdbcStatement.h"
#include "TADOConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>

namespace {

// CREATE, ALTER and DROP change what a prepared SELECT * returns; the
// driver keeps the columns it found when it prepared the statement.
bool changesSchema(const QString &sql)
{
    const QString text = sql.trimmed();
    for (const char *keyword : {"CREATE", "ALTER", "DROP"}) {
        if (text.startsWith(QLatin1String(keyword), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The value bound to each "?" of a parsed statement, in order.
QVariantList markerValues(const ParsedSql &parsed, const ParameterValues &values)
{
    QVariantList bound;
    bound.reserve(parsed.occurrences.size());
    for (int i = 0; i < parsed.occurrences.size(); ++i) {
        const auto literal = parsed.literals.constFind(i);
        bound << (literal != parsed.literals.cend() ? QVariant(*literal) : values.value(parsed.occurrences[i]));
    }
    return bound;
}

} // namespace

PreparedStatement::PreparedStatement(TADOConnection *connection) : m_connection(connection) {}

PreparedStatement::~PreparedStatement()
{
    release();
}

void PreparedStatement::release()
{
    if (!m_query)
        return;
    m_query.reset();
    if (m_connection)
        m_connection->detachStatement(this);
}

void PreparedStatement::prepare(const QString &text)
{
    release();
    const QString catalogueCheck = m_connection->dialect().catalogueCheckQuery();
    if (m_parsed.selectsAllColumns && !catalogueCheck.isEmpty())
        m_connection->scalar(catalogueCheck);
    auto query = std::make_unique<QSqlQuery>(m_connection->database());
    query->setForwardOnly(true);
    if (!query->prepare(text))
        m_connection->raiseFailureAndReopenIfReadOnly(query->lastError(), Odbc::sqlState(*query));
    m_preparedText = text;
    m_query = std::move(query);
    m_schemaChanges = m_connection->schemaChanges();
    m_connection->attachStatement(this);
}

bool PreparedStatement::isPreparedFor(const QString &text) const
{
    return m_query && text == m_preparedText && !m_parsed.selectsAllColumns
        && m_schemaChanges == m_connection->schemaChanges();
}

// Binds every "?" to the value of its name and runs the statement, preparing
// it first when it is not prepared for this text yet. A statement that finds
// the connection lost has it opened again, and runs again when it only reads.
void *PreparedStatement::run(const QString &sql, const ParameterValues &values, TADOConnection::Work work)
{
    if (!m_connection)
        throw DatabaseError(QStringLiteral("Connessione al database non aperta"));
    if (work == TADOConnection::Work::Write)
        m_connection->requireOwnDatabaseFile();
    m_connection->readyForStatement();
    const SqlDialect &dialect = m_connection->dialect();
    if (sql != m_sql || dialect.identifierQuote() != m_parsedQuote) {
        m_parsed = parseParameters(sql, dialect.identifierQuote());
        m_sql = sql;
        m_parsedQuote = dialect.identifierQuote();
    }
    for (const QString &name : std::as_const(m_parsed.names)) {
        if (!values.contains(name))
            throw NameError(QStringLiteral("Parametro '%1' senza valore").arg(name));
    }
    const QVariantList bound = markerValues(m_parsed, values);
    const QString &text = m_parsed.text;
    bool ran = false;
    try {
        return runOnce(text, bound, ran);
    } catch (const ConnectionLostError &lost) {
        release();
        // Found while the statement was prepared, the loss took nothing of it.
        m_connection->recoverFromLoss(ran ? lost : lost.withNothingRun(), work);
        return runOnce(text, bound, ran);
    }
}

// A statement that failed is prepared afresh next time, so a failure leaves
// nothing stale. `ran` tells whether it got as far as running.
void *PreparedStatement::runOnce(const QString &text, const QVariantList &bound, bool &ran)
{
    // A prepared query implies an open connection: closing it releases
    // every statement.
    ran = false;
    if (!isPreparedFor(text)) {
        m_connection->requireOpen();
        prepare(text);
    }
    void *handle = Odbc::statementHandle(*m_query);
    if (!handle)
        throw DatabaseError(QStringLiteral("Il driver del database non dà l'istruzione preparata"));
    ran = true;
    OdbcStatement statement(handle);
    if (!statement.execute(bound)) {
        const QSqlError error = statement.error();
        const QString state = statement.sqlState();
        release();
        try {
            m_connection->raiseFailureAndReopenIfReadOnly(error, state, writtenTable(m_sql));
        } catch (TooLongError &tooLong) {
            addCapacity(tooLong);
            throw;
        }
    }
    return handle;
}

// Asking the database what the column holds is a statement of its own: when
// it fails (the connection lost meanwhile, say), the refusal is told without.
void PreparedStatement::addCapacity(TooLongError &tooLong)
{
    try {
        tooLong.setCapacity(m_connection->columnCapacity(tooLong.table(), tooLong.column()));
    } catch (const DatabaseError &) {
    }
}

int PreparedStatement::execute(const QString &sql, const ParameterValues &values)
{
    OdbcStatement statement(run(sql, values, TADOConnection::Work::Write));
    const int touched = statement.rowsAffected();
    statement.closeCursor();
    if (changesSchema(sql))
        m_connection->noteSchemaChange();
    return touched;
}

void PreparedStatement::select(const QString &sql, const ParameterValues &values, const ColumnsHandler &onColumns,
                               const RowHandler &onRow)
{
    void *handle = run(sql, values, m_sessionBound ? TADOConnection::Work::SessionRead : TADOConnection::Work::Read);
    OdbcStatement statement(handle);
    // The cursor is closed at once, also after a failure: an open one would
    // hold the database's read lock until the next run.
    const auto closeCursor = qScopeGuard([&statement] { statement.closeCursor(); });
    if (!statement.hasResult())
        throw DatabaseError(QStringLiteral("L'istruzione non restituisce righe"));
    QStringList names;
    QList<QMetaType> types;
    statement.describeColumns(names, types);
    onColumns(names, types);

    OdbcRowReader reader(handle, Odbc::connectionHandle(m_connection->database().driver()), types,
                         m_connection->dialect().kind());
    QVariantList row;
    while (reader.next(row))
        onRow(std::move(row));
}

QVariant PreparedStatement::scalar(const QString &sql, const ParameterValues &values)
{
    QVariant result;
    bool first = true;
    select(sql, values, [](const QStringList &, const QList<QMetaType> &) {},
           [&](QVariantList &&row) {
               if (first && !row.isEmpty())
                   result = row.first();
               first = false;
           });
    return result;
}

void StatementCache::setConnection(TADOConnection *connection)
{
    if (m_connection == connection)
        return;
    clear();
    m_connection = connection;
}

void StatementCache::clear()
{
    m_statements.clear();
    m_order.clear();
}

PreparedStatement &StatementCache::statement(const QString &sql)
{
    auto found = m_statements.find(sql);
    if (found != m_statements.end()) {
        if (m_order.last() != sql) {
            m_order.removeOne(sql);
            m_order.append(sql);
        }
        return *found->second;
    }
    if (m_statements.size() >= Capacity) {
        m_statements.erase(m_order.first());
        m_order.removeFirst();
    }
    m_order.append(sql);
    return *m_statements.emplace(sql, std::make_unique<PreparedStatement>(m_connection)).first->second;
}
