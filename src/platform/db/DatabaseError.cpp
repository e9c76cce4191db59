#include "DatabaseError.h"

#include <QSqlError>

namespace {

// Native codes of the drivers the program is used with, for the failures
// whose SQLSTATE does not tell them apart: SQLite's ODBC driver gives
// "HY000" for everything, MariaDB gives "HY000" for a lock wait timeout.
bool isSqliteUniqueViolation(const QString &nativeCode, const QString &text)
{
    return nativeCode == QLatin1String("19")
        && (text.contains(QLatin1String("UNIQUE constraint failed"))
            || text.contains(QLatin1String("PRIMARY KEY must be unique"))
            || text.contains(QLatin1String("is not unique")));
}

bool isMariaDbDuplicate(const QString &nativeCode)
{
    // ER_DUP_ENTRY, ER_DUP_ENTRY_WITH_KEY_NAME, ER_DUP_KEY
    return nativeCode == QLatin1String("1062") || nativeCode == QLatin1String("1586")
        || nativeCode == QLatin1String("1022");
}

bool isBusyNativeCode(const QString &nativeCode, const QString &sqlState)
{
    // SQLite: SQLITE_BUSY, SQLITE_LOCKED (its driver's SQLSTATE is never 23xxx
    // or 40xxx). MariaDB: lock wait timeout, deadlock.
    if (nativeCode == QLatin1String("1205") || nativeCode == QLatin1String("1213"))
        return true;
    return !sqlState.startsWith(QLatin1String("23"))
        && (nativeCode == QLatin1String("5") || nativeCode == QLatin1String("6"));
}

} // namespace

DriverErrorKind classifyDriverError(const QString &sqlState, const QString &nativeCode, const QString &text)
{
    // Class 23 is an integrity constraint violation; a duplicate key is the
    // one the windows tell apart, by the driver's own code.
    if (sqlState.startsWith(QLatin1String("23")))
        return isMariaDbDuplicate(nativeCode) || isSqliteUniqueViolation(nativeCode, text) ? DriverErrorKind::Duplicate
                                                                                          : DriverErrorKind::Other;
    // Timeouts and serialisation failures (a deadlock chosen as victim).
    if (sqlState == QLatin1String("HYT00") || sqlState == QLatin1String("HYT01")
        || sqlState.startsWith(QLatin1String("40")))
        return DriverErrorKind::Busy;
    if (isSqliteUniqueViolation(nativeCode, text) || isMariaDbDuplicate(nativeCode))
        return DriverErrorKind::Duplicate;
    if (isBusyNativeCode(nativeCode, sqlState))
        return DriverErrorKind::Busy;
    return DriverErrorKind::Other;
}

DatabaseError::DatabaseError(const QString &message, const QString &nativeCode, const QString &sqlState)
    : m_message(message), m_nativeCode(nativeCode), m_sqlState(sqlState), m_utf8(message.toUtf8())
{
}

void DatabaseError::raise(const QSqlError &error, const QString &sqlState, const QString &context)
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.isEmpty())
        text = QStringLiteral("Errore sconosciuto del database");
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    const QString code = error.nativeErrorCode();

    switch (classifyDriverError(sqlState, code, text)) {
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
