#include "SqlDialect.h"

#include "OdbcDiagnostics.h"

#include <QSqlDatabase>
#include <QSqlDriver>

SqlDialect SqlDialect::forConnection(const QSqlDatabase &db)
{
    // The driver knows its own identifier quote; Qt asks it at connect.
    QChar quote = QLatin1Char('"');
    if (db.driver()) {
        const QString probe = db.driver()->escapeIdentifier(QStringLiteral("x"), QSqlDriver::TableName);
        if (probe.size() == 3 && probe.at(1) == QLatin1Char('x'))
            quote = probe.at(0);
    }
    return forProduct(Odbc::dbmsName(db), quote);
}

SqlDialect SqlDialect::forProduct(const QString &dbmsName, QChar identifierQuote)
{
    SqlDialect d;
    d.m_product = dbmsName;
    d.m_quote = identifierQuote;
    if (dbmsName.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        d.m_kind = Kind::SQLite;
    else if (dbmsName.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)
             || dbmsName.contains(QLatin1String("MySQL"), Qt::CaseInsensitive))
        d.m_kind = Kind::MariaDB;
    else
        d.m_kind = Kind::Other;
    if (d.m_kind == Kind::MariaDB)
        d.m_quote = QLatin1Char('`');
    return d;
}

QString SqlDialect::quoteIdentifier(const QString &name) const
{
    QString escaped = name;
    escaped.replace(m_quote, QString(2, m_quote));
    return m_quote + escaped + m_quote;
}

QString SqlDialect::lastInsertIdQuery() const
{
    switch (m_kind) {
    case Kind::MariaDB:
        return QStringLiteral("SELECT LAST_INSERT_ID()");
    case Kind::SQLite:
        return QStringLiteral("SELECT last_insert_rowid()");
    case Kind::Other:
        break;
    }
    return QString();
}

QString SqlDialect::insertDefaultsStatement(const QString &quotedTable) const
{
    if (m_kind == Kind::MariaDB)
        return QStringLiteral("INSERT INTO %1 () VALUES ()").arg(quotedTable);
    return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable);
}

QString SqlDialect::dayOf(const QString &quotedColumn) const
{
    // SQLite keeps dates as text, which another tool may have written with
    // a time of day; date() reads every form it knows.
    if (m_kind == Kind::SQLite)
        return QStringLiteral("date(%1)").arg(quotedColumn);
    return QStringLiteral("CAST(%1 AS DATE)").arg(quotedColumn);
}

QString SqlDialect::exactText(const QString &quotedColumn) const
{
    if (m_kind == Kind::MariaDB)
        return QStringLiteral("BINARY %1").arg(quotedColumn);
    return quotedColumn;
}

QString SqlDialect::sharedLockingRead() const
{
    // The form MariaDB and MySQL both take: MariaDB refuses MySQL's newer
    // "FOR SHARE".
    if (m_kind == Kind::MariaDB)
        return QStringLiteral(" LOCK IN SHARE MODE");
    return QString();
}

QString SqlDialect::exclusiveLockingRead() const
{
    if (m_kind == Kind::MariaDB)
        return QStringLiteral(" FOR UPDATE");
    return QString();
}

QString SqlDialect::transactionStartStatement() const
{
    // SQLite ends a transaction by itself after some failures (a full disk,
    // an I/O error, a rule's RAISE(ROLLBACK)).
    if (m_kind == Kind::SQLite)
        return QStringLiteral("BEGIN");
    return QString();
}

QString SqlDialect::primaryKeyQuery() const
{
    if (m_kind != Kind::MariaDB)
        return QString();
    return QStringLiteral("SELECT column_name FROM information_schema.key_column_usage "
                          "WHERE table_schema = DATABASE() AND table_name = :tabella "
                          "AND constraint_name = 'PRIMARY' ORDER BY ordinal_position");
}

QString SqlDialect::catalogueCheckQuery() const
{
    // SQLite prepares on the schema it read last, and finds out that another
    // connection changed it only when a statement that reads a table runs.
    if (m_kind == Kind::SQLite)
        return QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1");
    return QString();
}

QStringList SqlDialect::sessionStatements() const
{
    if (m_kind != Kind::MariaDB)
        return {};
    // A server whose default mode is not strict cuts a text longer than its
    // column and stores the rest without a word: refused instead, whatever
    // the server's own setting.
    return {QStringLiteral("SET SESSION sql_mode = TRIM(BOTH ',' FROM CONCAT(@@SESSION.sql_mode, ',STRICT_ALL_TABLES'))")};
}

QString SqlDialect::columnSizeQuery() const
{
    if (m_kind != Kind::MariaDB)
        return QString();
    return QStringLiteral("SELECT data_type, character_maximum_length FROM information_schema.columns "
                          "WHERE table_schema = DATABASE() AND table_name = :tabella AND column_name = :colonna");
}
