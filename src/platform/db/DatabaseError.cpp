#include "DatabaseError.h"

#include <QSqlError>

DatabaseError::DatabaseError(const QString &message, const QString &nativeCode)
    : m_message(message), m_nativeCode(nativeCode), m_utf8(message.toUtf8())
{
}

void DatabaseError::raise(const QSqlError &error, const QString &context)
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.isEmpty())
        text = QStringLiteral("Errore sconosciuto del database");
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    const QString code = error.nativeErrorCode();

    // SQLite reports constraint violations as 19 and a busy/locked file as 5;
    // the message text tells a key violation from other constraints.
    if (code == QLatin1String("19")
        && (text.contains(QLatin1String("UNIQUE constraint failed"))
            || text.contains(QLatin1String("PRIMARY KEY must be unique"))
            || text.contains(QLatin1String("is not unique"))))
        throw DuplicateKeyError(text, code);
    if (code == QLatin1String("5") || code == QLatin1String("6"))
        throw LockedError(text, code);
    throw DatabaseError(text, code);
}
