#include "PreparedStatement.h"

#include "DatabaseError.h"
#include "OdbcDiagnostics.h"
#include "OdbcRowReader.h"
#include "TADOConnection.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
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

// The statement's text with the markers of text values in the database's form.
QString withTextMarkers(const ParsedSql &parsed, const QVariantList &bound, const SqlDialect &dialect)
{
    // Blanks around it: a marker may follow a word with none ("like:p").
    const QString marker = QLatin1Char(' ') + dialect.textMarker() + QLatin1Char(' ');
    if (marker == QLatin1String(" ? "))
        return parsed.text;
    QString text = parsed.text;
    for (qsizetype i = parsed.markerOffsets.size() - 1; i >= 0; --i) {
        if (bound.value(i).metaType().id() == QMetaType::QString && !bound.value(i).isNull())
            text.replace(parsed.markerOffsets[i], 1, marker);
    }
    return text;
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
        m_connection->raiseFailure(query->lastError(), Odbc::sqlState(*query));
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
QSqlQuery &PreparedStatement::run(const QString &sql, const ParameterValues &values, TADOConnection::Work work)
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
    // On some databases a text value's marker differs from another value's,
    // so the text to prepare follows the kinds of the values bound.
    const QString text = withTextMarkers(m_parsed, bound, dialect);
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
QSqlQuery &PreparedStatement::runOnce(const QString &text, const QVariantList &bound, bool &ran)
{
    // A prepared query implies an open connection: closing it releases
    // every statement.
    ran = false;
    if (!isPreparedFor(text)) {
        m_connection->requireOpen();
        prepare(text);
    }
    for (int i = 0; i < bound.size(); ++i)
        m_query->bindValue(i, bound[i]);
    ran = true;
    if (!m_query->exec()) {
        const QSqlError error = m_query->lastError();
        const QString state = Odbc::sqlState(*m_query);
        release();
        try {
            m_connection->raiseFailure(error, state, writtenTable(m_sql));
        } catch (TooLongError &tooLong) {
            addCapacity(tooLong);
            throw;
        }
    }
    return *m_query;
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
    QSqlQuery &query = run(sql, values, TADOConnection::Work::Write);
    const int touched = query.numRowsAffected();
    query.finish();
    if (changesSchema(sql))
        m_connection->noteSchemaChange();
    return touched;
}

void PreparedStatement::select(const QString &sql, const ParameterValues &values, const ColumnsHandler &onColumns,
                               const RowHandler &onRow)
{
    QSqlQuery &query = run(sql, values, m_sessionBound ? TADOConnection::Work::SessionRead : TADOConnection::Work::Read);
    if (!query.isSelect()) {
        query.finish();
        throw DatabaseError(QStringLiteral("L'istruzione non restituisce righe"));
    }
    const QSqlRecord record = query.record();
    const int count = record.count();
    QStringList names;
    QList<QMetaType> types;
    names.reserve(count);
    types.reserve(count);
    for (int i = 0; i < count; ++i) {
        names << record.fieldName(i);
        types << record.field(i).metaType();
    }
    onColumns(names, types);

    if (OdbcRowReader::readsDirectly(m_connection->dialect()) && Odbc::statementHandle(query))
        readDirectly(query, types, onRow);
    else
        readThroughQt(query, count, onRow);
}

void PreparedStatement::readThroughQt(QSqlQuery &query, int count, const RowHandler &onRow)
{
    QVariantList previous(count);
    while (query.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i) {
            QVariant value = query.value(i);
            // A text equal to the one above it shares that one's storage.
            if (value.metaType().id() == QMetaType::QString && previous.at(i) == value)
                value = previous.at(i);
            else
                previous[i] = value;
            row.append(std::move(value));
        }
        onRow(std::move(row));
    }
    const QSqlError error = query.lastError();
    const QString state = error.isValid() ? Odbc::sqlState(query) : QString();
    // The cursor is closed at once: an open one would hold the database's
    // read lock until the next run.
    query.finish();
    if (error.isValid())
        DatabaseError::raise(error, state, m_connection->dialect().kind());
}

void PreparedStatement::readDirectly(QSqlQuery &query, const QList<QMetaType> &types, const RowHandler &onRow)
{
    // The cursor is closed at once, also after a failure: an open one would
    // hold the database's read lock until the next run.
    const auto closeCursor = qScopeGuard([&query] { query.finish(); });
    OdbcRowReader reader(query, types, m_connection->dialect().kind());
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
