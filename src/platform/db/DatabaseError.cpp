#include "DatabaseError.h"

#include <QRegularExpression>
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
    if (nativeCode == QLatin1String("8")) // SQLITE_READONLY
        return DriverErrorKind::ReadOnly;
    // SQLITE_CANTOPEN from a statement: the connection holds the database
    // file already, so what failed is a file beside it (the write-ahead log
    // or its index, a journal), which a folder on a read-only file system
    // cannot take. (A folder that only refuses this user gives READONLY.)
    if (nativeCode == QLatin1String("14"))
        return DriverErrorKind::SideFilesCannotOpen;
    if (nativeCode == QLatin1String("13")) // SQLITE_FULL
        return DriverErrorKind::Full;
    return DriverErrorKind::Other;
}

DriverErrorKind classifyMariaDbCode(const QString &nativeCode, const QString &text)
{
    // ER_DUP_ENTRY, ER_DUP_ENTRY_WITH_KEY_NAME, ER_DUP_KEY
    if (nativeCode == QLatin1String("1062") || nativeCode == QLatin1String("1586")
        || nativeCode == QLatin1String("1022"))
        return DriverErrorKind::Duplicate;
    // ER_LOCK_WAIT_TIMEOUT, ER_LOCK_DEADLOCK
    if (nativeCode == QLatin1String("1205") || nativeCode == QLatin1String("1213"))
        return DriverErrorKind::Busy;
    // ER_READ_ONLY_TRANSACTION, ER_READ_ONLY_MODE; ER_OPTION_PREVENTS_STATEMENT
    // names the option that prevents it, of which --read-only is one.
    if (nativeCode == QLatin1String("1792") || nativeCode == QLatin1String("1836")
        || (nativeCode == QLatin1String("1290") && text.contains(QLatin1String("read-only"))))
        return DriverErrorKind::ReadOnly;
    // ER_RECORD_FILE_FULL, ER_DISK_FULL
    if (nativeCode == QLatin1String("1114") || nativeCode == QLatin1String("1021"))
        return DriverErrorKind::Full;
    if (nativeCode == QLatin1String("1406")) // ER_DATA_TOO_LONG
        return DriverErrorKind::TooLong;
    // ER_QUERY_INTERRUPTED (KILL QUERY), ER_STATEMENT_TIMEOUT (past its
    // max_statement_time): the server stopped the statement and undid it,
    // and the session goes on. Their SQLSTATE, 70100, is also that of a
    // session ended while it ran (below): only the code tells them apart.
    if (nativeCode == QLatin1String("1317") || nativeCode == QLatin1String("1969"))
        return DriverErrorKind::Interrupted;
    // CR_SERVER_GONE_ERROR: the statement could not be sent.
    if (nativeCode == QLatin1String("2006"))
        return DriverErrorKind::ConnectionLost;
    // CR_SERVER_LOST, CR_SERVER_LOST_EXTENDED: the statement was sent, and
    // the connection broke while the client waited for the answer.
    // ER_CONNECTION_KILLED: the session was ended while the server ran it.
    if (nativeCode == QLatin1String("2013") || nativeCode == QLatin1String("2055")
        || nativeCode == QLatin1String("1927"))
        return DriverErrorKind::ConnectionLostInFlight;
    return DriverErrorKind::Other;
}

// The driver's text after a sentence that tells the user what happened and
// what to do.
QString explained(const QString &sentence, const QString &driverText)
{
    return sentence + QLatin1Char('\n') + driverText;
}

QString capacityText(const ColumnCapacity &capacity)
{
    if (capacity.inBytes)
        return QStringLiteral("%1 byte (una lettera accentata ne occupa due)").arg(capacity.size);
    return QStringLiteral("%1 caratteri").arg(capacity.size);
}

QString tooLongSentence(const QString &field, const ColumnCapacity &capacity)
{
    const QString subject = field.isEmpty() ? QStringLiteral("Un testo")
                                            : QStringLiteral("Il testo del campo \"%1\"").arg(field);
    if (!capacity.isKnown())
        return subject + QStringLiteral(" è troppo lungo per il database: nulla è stato salvato. "
                                        "Accorciarlo e confermare di nuovo.");
    return subject + QStringLiteral(" è troppo lungo: il campo può contenere al massimo %1, e nulla è stato "
                                    "salvato. Accorciarlo e confermare di nuovo.")
                         .arg(capacityText(capacity));
}

} // namespace

DriverErrorKind classifyDriverError(const QString &sqlState, const QString &nativeCode, const QString &text,
                                    SqlDialect::Kind database)
{
    DriverErrorKind byCode = DriverErrorKind::Other;
    if (database == SqlDialect::Kind::SQLite)
        byCode = classifySqliteCode(nativeCode, text);
    else if (database == SqlDialect::Kind::MariaDB)
        byCode = classifyMariaDbCode(nativeCode, text);

    // Class 23 is an integrity constraint violation; a duplicate key is the
    // one the windows tell apart, by the driver's own code.
    if (sqlState.startsWith(QLatin1String("23")))
        return byCode == DriverErrorKind::Duplicate ? DriverErrorKind::Duplicate : DriverErrorKind::Other;
    // Timeouts and serialisation failures (a deadlock chosen as victim).
    if (sqlState == QLatin1String("HYT00") || sqlState == QLatin1String("HYT01")
        || sqlState.startsWith(QLatin1String("40")))
        return DriverErrorKind::Busy;
    // A database whose codes tell when the connection was lost has said so.
    if (byCode == DriverErrorKind::ConnectionLost || byCode == DriverErrorKind::ConnectionLostInFlight)
        return byCode;
    // Connection not open: nothing was sent. A communication link failure
    // or a transaction whose resolution is unknown may have been done. Not
    // the failures to connect at all.
    if (sqlState == QLatin1String("08003"))
        return DriverErrorKind::ConnectionLost;
    if (sqlState == QLatin1String("08S01") || sqlState == QLatin1String("08007"))
        return DriverErrorKind::ConnectionLostInFlight;
    if (sqlState == QLatin1String("22001")) // string data, right truncation
        return DriverErrorKind::TooLong;
    if (sqlState == QLatin1String("25006")) // read-only transaction
        return DriverErrorKind::ReadOnly;
    return byCode;
}

QString columnOfTooLongText(const QString &driverText)
{
    static const QRegularExpression column(QStringLiteral("column '([^']+)'"));
    return column.match(driverText).captured(1);
}

DatabaseError::DatabaseError(const QString &message, const QString &nativeCode, const QString &sqlState)
    : DatabaseError(RepeatMessage(message), nativeCode, sqlState)
{
}

DatabaseError::DatabaseError(const RepeatMessage &message, const QString &nativeCode, const QString &sqlState)
    : m_message(message), m_nativeCode(nativeCode), m_sqlState(sqlState), m_utf8(this->message().toUtf8())
{
}

const char *DatabaseError::what() const noexcept
{
    return m_utf8.constData();
}

QString messageRepeating(const std::exception &error, const QString &command)
{
    if (const auto *databaseError = dynamic_cast<const DatabaseError *>(&error))
        return databaseError->messageRepeating(command);
    return QString::fromUtf8(error.what());
}

void DatabaseError::setMessage(const QString &message)
{
    m_message = RepeatMessage(message);
    m_utf8 = this->message().toUtf8();
}

UnendedTransactionError::UnendedTransactionError(const QString &driverText, const QString &nativeCode,
                                                 const QString &sqlState)
    : DatabaseError(RepeatMessage(QStringLiteral("L'operazione non si è potuta annullare e il database resta "
                                                 "bloccato da questo programma: nulla è stato salvato. Chiudere il "
                                                 "programma e avviarlo di nuovo."))
                        .followedBy(driverText),
                    nativeCode, sqlState)
{
}

TooLongError::TooLongError(const QString &table, const QString &column, const QString &driverText,
                           const QString &nativeCode, const QString &sqlState)
    : DatabaseError(QString(), nativeCode, sqlState), m_table(table), m_column(column), m_driverText(driverText)
{
    setMessage(messageFor(QString()));
}

void TooLongError::setCapacity(const ColumnCapacity &capacity)
{
    m_capacity = capacity;
    setMessage(messageFor(QString()));
}

QString TooLongError::messageFor(const QString &fieldName) const
{
    return explained(tooLongSentence(fieldName.isEmpty() ? m_column : fieldName, m_capacity), m_driverText);
}

void DatabaseError::raise(const QSqlError &error, const QString &sqlState, SqlDialect::Kind database,
                          const QString &table)
{
    QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (text.isEmpty())
        text = QStringLiteral("Errore sconosciuto del database");
    const QString code = error.nativeErrorCode();

    const DriverErrorKind kind = classifyDriverError(sqlState, code, text, database);
    switch (kind) {
    case DriverErrorKind::Duplicate:
        throw DuplicateKeyError(text, code, sqlState);
    case DriverErrorKind::Busy:
        throw LockedError(explained(QStringLiteral("Il database è occupato da un altro utente o programma: "
                                                   "nulla è stato salvato. Riprovare fra qualche istante."),
                                    text),
                          code, sqlState);
    case DriverErrorKind::ReadOnly:
        throw ReadOnlyError(explained(QStringLiteral("Il database è di sola lettura: nulla è stato salvato. "
                                                     "Rendere scrivibili il file del database e la sua cartella "
                                                     "(per un server: chiedere all'amministratore di riattivare "
                                                     "le scritture), poi riprovare."),
                                      text),
                            code, sqlState);
    case DriverErrorKind::SideFilesCannotOpen:
        throw ReadOnlyError(explained(QStringLiteral("Il database non si può aprire: accanto al suo file non si "
                                                     "possono creare i file in cui tiene le modifiche in corso, di "
                                                     "solito perché la cartella del database è di sola lettura (per "
                                                     "esempio una cartella condivisa in sola lettura). Nulla è "
                                                     "stato salvato. Rendere scrivibile la cartella del database, "
                                                     "poi riprovare."),
                                      text),
                            code, sqlState);
    case DriverErrorKind::Full:
        throw DatabaseError(explained(QStringLiteral("Il disco del database è pieno: nulla è stato salvato. "
                                                     "Liberare spazio sul disco che contiene il database "
                                                     "(o sul server), poi riprovare."),
                                      text),
                            code, sqlState);
    case DriverErrorKind::TooLong:
        throw TooLongError(table, columnOfTooLongText(text), text, code, sqlState);
    case DriverErrorKind::ConnectionLost:
    case DriverErrorKind::ConnectionLostInFlight:
        throw ConnectionLostError(explained(QStringLiteral("La connessione al database si è interrotta."), text),
                                  text, code, sqlState,
                                  kind == DriverErrorKind::ConnectionLostInFlight
                                      ? ConnectionLostError::Statement::MaybeRun
                                      : ConnectionLostError::Statement::NotRun);
    case DriverErrorKind::Interrupted:
        // Within a transaction the caller rolls back what came before.
        throw DatabaseError(RepeatMessage::doneAgainAsItWas(
                                QStringLiteral("Il server del database ha interrotto l'operazione (l'ha fermata un "
                                               "amministratore, o è durata più del tempo concesso): nulla è stato "
                                               "salvato. Ripetere "),
                                QStringLiteral("l'operazione"), QStringLiteral("."))
                                .followedBy(text),
                            code, sqlState);
    case DriverErrorKind::Other:
        break;
    }
    throw DatabaseError(text, code, sqlState);
}
