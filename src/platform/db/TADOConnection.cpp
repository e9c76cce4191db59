#include "TADOConnection.h"

#include "DatabaseError.h"
#include "OdbcDiagnostics.h"
#include "SqlText.h"
#include "TDataSet.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QAtomicInt connectionCounter;

[[noreturn]] void raiseFailure(const QSqlQuery &query, const SqlDialect &dialect)
{
    DatabaseError::raise(query.lastError(), Odbc::sqlState(query), dialect.kind());
}

[[noreturn]] void raiseFailure(const QSqlDatabase &db, const SqlDialect &dialect)
{
    DatabaseError::raise(db.lastError(), Odbc::sqlState(db), dialect.kind());
}

// The value bound to each "?" of a parsed statement, in order.
QVariantList markerValues(const ParsedSql &parsed, const ParameterValues &values)
{
    QVariantList bound;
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

// Prepares `sql` on `query`, binding every "?" to the value of its name.
void prepareAndBind(QSqlQuery &query, const QString &sql, const ParameterValues &values, const SqlDialect &dialect)
{
    const ParsedSql parsed = parseParameters(sql, dialect.identifierQuote());
    for (const QString &name : parsed.names) {
        if (!values.contains(name))
            throw NameError(QStringLiteral("Parametro '%1' senza valore").arg(name));
    }
    const QVariantList bound = markerValues(parsed, values);
    if (!query.prepare(withTextMarkers(parsed, bound, dialect)))
        raiseFailure(query, dialect);
    for (const QVariant &value : bound)
        query.addBindValue(value);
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

int TADOConnection::execute(const QString &sql, const ParameterValues &values)
{
    requireOpen();
    QSqlQuery query(database());
    prepareAndBind(query, sql, values, m_dialect);
    if (!query.exec())
        raiseFailure(query, m_dialect);
    return query.numRowsAffected();
}

void TADOConnection::select(const QString &sql, const ParameterValues &values,
                            const std::function<void(const QStringList &, const QList<QMetaType> &)> &onColumns,
                            const std::function<void(QVariantList &&)> &onRow)
{
    requireOpen();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    prepareAndBind(query, sql, values, m_dialect);
    if (!query.exec())
        raiseFailure(query, m_dialect);
    if (!query.isSelect())
        throw DatabaseError(QStringLiteral("L'istruzione non restituisce righe"));

    const QSqlRecord record = query.record();
    QStringList names;
    QList<QMetaType> types;
    for (int i = 0; i < record.count(); ++i) {
        names << record.fieldName(i);
        types << record.field(i).metaType();
    }
    onColumns(names, types);

    const int count = record.count();
    while (query.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << query.value(i);
        onRow(std::move(row));
    }
    if (query.lastError().isValid())
        raiseFailure(query, m_dialect);
}

QVariant TADOConnection::scalar(const QString &sql, const ParameterValues &values)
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
