#include "DatabaseError.h"

#include <QSqlError>

namespace {

// Native codes, for the failures whose SQLSTATE does not tell them apart:
// SQLite's ODBC driver gives "HY000" for everything, MariaDB gives "HY000"
// for a lock wait timeout. The same number means different things in the
// two, so each is read only for its own database.
DriverErrorKind classifySqliteCode(const QString &nativeCode, const QString &text)
{
    if (nativeCode == QLatin1String("19")
        && (text.contains(QLatin1String("UNIQUE constraint failed"))
            || text.contains(QLatin1String("PRIMARY KEY must be unique"))
            || text.contains(QLatin1String("is not unique"))))
        return DriverErrorKind::Duplicate;
    // SQLITE_BUSY, SQLITE_LOCKED
    if (nativeCode == QLatin1String("5") || nativeCode == QLatin1String("6"))
        return DriverErrorKind::Busy;
    return DriverErrorKind::Other;
}

DriverErrorKind classifyMariaDbCode(const QString &nativeCode)
{
    // ER_DUP_ENTRY, ER_DUP_ENTRY_WITH_KEY_NAME, ER_DUP_KEY
    if (nativeCode == QLatin1String("1062") || nativeCode == QLatin1String("1586")
        || nativeCode == QLatin1String("1022"))
        return DriverErrorKind::Duplicate;
    // ER_LOCK_WAIT_TIMEOUT, ER_LOCK_DEADLOCK
    if (nativeCode == QLatin1String("1205") || nativeCode == QLatin1String("1213"))
        return DriverErrorKind::Busy;
    return DriverErrorKind::Other;
}

} // namespace

DriverErrorKind classifyDriverError(const QString &sqlState, const QString &nativeCode, const QString &text,
                                    SqlDialect::Kind database)
{
    DriverErrorKind byCode = DriverErrorKind::Other;
    if (database == SqlDialect::Kind::SQLite)
        byCode = classifySqliteCode(nativeCode, text);
    else if (database == SqlDialect::Kind::MariaDB)
        byCode = classifyMariaDbCode(nativeCode);

    // Class 23 is an integrity constraint violation; a duplicate key is the
    // one the windows tell apart, by the driver's own code.
    if (sqlState.startsWith(QLatin1String("23")))
        return byCode == DriverErrorKind::Duplicate ? DriverErrorKind::Duplicate : DriverErrorKind::Other;
    // Timeouts and serialisation failures (a deadlock chosen as victim).
    if (sqlState == QLatin1String("HYT00") || sqlState == QLatin1String("HYT01")
        || sqlState.startsWith(QLatin1String("40")))
        return DriverErrorKind::Busy;
    return byCode;
}

DatabaseError::DatabaseError(const QString &message, const QString &nativeCode, const QString &sqlState)
    : m_message(message), m_nativeCode(nativeCode), m_sqlState(sqlState), m_utf8(message.toUtf8())
{
}

void DatabaseError::raise(const QSqlError &error, const QString &sqlState, SqlDialect::Kind database)
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.isEmpty())
        text = QStringLiteral("Errore sconosciuto del database");
    const QString code = error.nativeErrorCode();

    switch (classifyDriverError(sqlState, code, text, database)) {
    case DriverErrorKind::Duplicate:
        throw DuplicateKeyError(text, code, sqlState);
    case DriverErrorKind::Busy:
        throw LockedError(QStringLiteral("Il database è occupato da un altro utente o programma: "
                                         "riprovare fra qualche istante.\n")
                              + text,
                          code, sqlState);
    case DriverErrorKind::Other:
        break;
    }
    throw DatabaseError(text, code, sqlState);
}
