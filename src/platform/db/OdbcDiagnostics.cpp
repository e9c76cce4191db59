/*
 * Reaches past Qt's SQL classes to the raw ODBC handles its driver holds, and asks the driver
 * manager directly for diagnostics, the product name and liveness. Handles are taken out of the
 * QVariant that Qt returns, and the lookups give empty or false results when Qt holds no handle.
 * Data source settings are read by parsing the odbc.ini files themselves, user file before system
 * file.
 */
#include "OdbcDiagnostics.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

namespace {

// Qt hands its ODBC handles out as a variant holding the raw handle.
SQLHANDLE rawHandle(const QVariant &handle)
{
    // The variant's type must be exactly pointer-sized because its bytes are reinterpreted as the
    // handle; any other variant yields null.
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SQLHANDLE)))
        return nullptr;
    return *static_cast<const SQLHANDLE *>(handle.constData());
}

QString firstSqlState(SQLSMALLINT handleType, SQLHANDLE handle)
{
    if (!handle)
        return {};
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLINTEGER native = 0;
    // Only the SQLSTATE is wanted, so the message buffer is tiny; a longer message is truncated
    // with SQL_SUCCESS_WITH_INFO, which still counts below.
    SQLCHAR message[8];
    SQLSMALLINT length = 0;
    const SQLRETURN r = SQLGetDiagRec(handleType, handle, 1, state, &native, message, sizeof message, &length);
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
        return {};
    return QString::fromLatin1(reinterpret_cast<const char *>(state));
}

} // namespace

namespace Odbc {

void *statementHandle(const QSqlQuery &query)
{
    const QSqlResult *result = query.result();
    return result ? rawHandle(result->handle()) : nullptr;
}

void *connectionHandle(const QSqlDriver *driver)
{
    return driver ? rawHandle(driver->handle()) : nullptr;
}

QString sqlState(const QSqlQuery &query)
{
    return firstSqlState(SQL_HANDLE_STMT, statementHandle(query));
}

QString fromWide(const unsigned short *text, qsizetype length)
{
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");
    // The static_assert turns reading SQLWCHAR as char16_t into a compile error wherever the two
    // differ in size.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

QSqlError statementError(void *statement, const QString &what, QSqlError::ErrorType type, QString *sqlState)
{
    QString firstState;
    QString nativeCode;
    QStringList messages;
    // Records are numbered from 1; the loop ends at the first one SQLGetDiagRecW cannot give,
    // normally SQL_NO_DATA after the last.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRecW(SQL_HANDLE_STMT, statement, record, state, &native, message,
                                           SQLSMALLINT(std::size(message)), &length);
        if (!SQL_SUCCEEDED(r))
            break;
        if (record == 1) {
            firstState = fromWide(state, SQL_SQLSTATE_SIZE);
            nativeCode = QString::number(native);
        }
        // `length` counts the characters of the whole message, which may exceed the buffer;
        // clamping it to the buffer less its terminator keeps fromWide inside the array.
        messages << fromWide(message, qBound(qsizetype(0), qsizetype(length), qsizetype(std::size(message)) - 1));
    }
    if (sqlState)
        *sqlState = firstState;
    // Without a word from the driver the error stays invalid, which tells
    // the caller to ask whether the connection is still there.
    if (messages.isEmpty())
        return QSqlError();
    // The messages of all records are joined with single spaces.
    return QSqlError(QStringLiteral("QODBC: ") + what, messages.join(QLatin1Char(' ')), type, nativeCode);
}

QString sqlState(const QSqlDatabase &db)
{
    return firstSqlState(SQL_HANDLE_DBC, connectionHandle(db.driver()));
}

QString dbmsName(const QSqlDatabase &db)
{
    SQLHANDLE dbc = connectionHandle(db.driver());
    if (!dbc)
        return {};
    // A longer name comes back truncated but terminated, with SQL_SUCCESS_WITH_INFO, which is
    // still accepted.
    SQLCHAR name[256] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN r = SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &length);
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(name));
}

bool connectionDead(const QSqlDatabase &db)
{
    SQLHANDLE dbc = connectionHandle(db.driver());
    if (!dbc)
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    // A driver that cannot report this attribute fails the call, and the connection then counts as
    // alive.
    const SQLRETURN r = SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
    return (r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO) && dead == SQL_CD_TRUE;
}

// The value of `key` in section `dsn` of one ini file; null when absent.
QString iniValue(const QString &path, const QString &dsn, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine()).trimmed();
        // Every header line resets the flag, so keys of a later section are never matched; a
        // header without a closing bracket turns matching off.
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.endsWith(QLatin1Char(']'))
                && line.mid(1, line.size() - 2).trimmed().compare(dsn, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // `eq > 0` skips lines without '=' and lines starting with it; the first matching key in
        // the section wins.
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// Read from the files as the driver manager finds them. The driver
// manager's own reader is not used: keeping its library loaded would keep
// its cache of the files alive between connections, which a driver that
// loads and frees it at each connect does not expect.
QString dataSourceSetting(const QString &dsn, const QString &key)
{
    // ODBCINI names the user file itself, while ODBCSYSINI names the directory that holds
    // odbc.ini.
    const QString userIni = qEnvironmentVariableIsSet("ODBCINI") ? qEnvironmentVariable("ODBCINI")
                                                                  : QDir::homePath() + QStringLiteral("/.odbc.ini");
    const QString systemDir = qEnvironmentVariableIsSet("ODBCSYSINI") ? qEnvironmentVariable("ODBCSYSINI")
                                                                       : QStringLiteral("/etc");
    // The user file is searched first, so a setting there hides the same setting in the system
    // file.
    for (const QString &path : {userIni, systemDir + QStringLiteral("/odbc.ini")}) {
        const QString value = iniValue(path, dsn, key);
        if (!value.isNull())
            return value;
    }
    return {};
}

} // namespace Odbc
