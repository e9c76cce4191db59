/*
 * Turns each Qt value into a buffer of bytes with a length indicator and the ODBC C and SQL types
 * to declare it with, binds those buffers to the statement's markers, runs the statement, and
 * reads back its row count and the names and types of its result columns. execute builds every
 * Parameter before binding any, so the pointers the driver keeps into each one's bytes and
 * indicator do not move until SQLExecute returns, after which the bindings are reset. A failure
 * becomes a QSqlError and SQL state kept on the object until the next execute clears them. Result
 * columns get the QMetaType that Qt's ODBC driver would give them.
 */
#include "OdbcStatement.h"

#include "OdbcDiagnostics.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <vector>

#include <sql.h>
#include <sqlext.h>

namespace {

// A value as it travels to the driver: its bytes, their length (or
// SQL_NULL_DATA) and the C and SQL types it is declared with. The bytes
// must stay where they are until the statement has run.
struct Parameter
{
    QByteArray bytes;
    // The driver reads this through a pointer at execute time: the byte length, or SQL_NULL_DATA.
    SQLLEN indicator = 0;
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT decimalDigits = 0;
};

// A null QString, QByteArray or QDate stands for NULL, as it does for Qt's
// drivers; an empty text is a text.
bool isNullValue(const QVariant &value)
{
    // An invalid variant is NULL here; a variant holding a null QString, QByteArray or QDate is
    // caught by the checks below.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    case QMetaType::QDate:
        return value.toDate().isNull();
    case QMetaType::QTime:
        // An invalid time or date-time counts as NULL too: QTime(25, 0) is sent as NULL.
        return !value.toTime().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return false;
    }
}

// Copies the raw bytes of a fixed-size ODBC value: an SQLINTEGER gives 4 bytes and an indicator of
// 4, an SQLBIGINT 8 and 8.
template <typename T>
void setFixed(Parameter &p, SQLSMALLINT cType, SQLSMALLINT sqlType, const T &value, SQLULEN columnSize = 0)
{
    p.cType = cType;
    p.sqlType = sqlType;
    p.columnSize = columnSize;
    p.bytes = QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
    p.indicator = SQLLEN(sizeof value);
}

void setText(Parameter &p, const QByteArray &utf8)
{
    p.cType = SQL_C_CHAR;
    // The same split between short and long texts as Qt's driver makes.
    p.sqlType = utf8.size() > 254 ? SQL_LONGVARCHAR : SQL_VARCHAR;
    // Sizes are in UTF-8 bytes, so "è" counts 2. An empty text gets column size 1 and indicator 0:
    // a zero-length text, not NULL.
    p.columnSize = SQLULEN(qMax<qsizetype>(utf8.size(), 1));
    p.bytes = utf8;
    p.indicator = SQLLEN(utf8.size());
}

void setBinary(Parameter &p, const QByteArray &bytes)
{
    p.cType = SQL_C_BINARY;
    p.sqlType = SQL_LONGVARBINARY;
    p.columnSize = SQLULEN(qMax<qsizetype>(bytes.size(), 1));
    p.bytes = bytes;
    p.indicator = SQLLEN(bytes.size());
}

void setDate(Parameter &p, QDate date)
{
    DATE_STRUCT d = {};
    d.year = SQLSMALLINT(date.year());
    d.month = SQLUSMALLINT(date.month());
    d.day = SQLUSMALLINT(date.day());
    // 10 is the length of "YYYY-MM-DD".
    setFixed(p, SQL_C_TYPE_DATE, SQL_TYPE_DATE, d, 10);
}

void setTime(Parameter &p, QTime time)
{
    TIME_STRUCT t = {};
    t.hour = SQLUSMALLINT(time.hour());
    t.minute = SQLUSMALLINT(time.minute());
    t.second = SQLUSMALLINT(time.second());
    // 8 is the length of "HH:MM:SS"; milliseconds are not sent.
    setFixed(p, SQL_C_TYPE_TIME, SQL_TYPE_TIME, t, 8);
}

void setDateTime(Parameter &p, const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    TIMESTAMP_STRUCT t = {};
    t.year = SQLSMALLINT(date.year());
    t.month = SQLUSMALLINT(date.month());
    t.day = SQLUSMALLINT(date.day());
    t.hour = SQLUSMALLINT(time.hour());
    t.minute = SQLUSMALLINT(time.minute());
    t.second = SQLUSMALLINT(time.second());
    // ODBC takes the fraction in nanoseconds: 250 ms gives 250000000.
    t.fraction = SQLUINTEGER(time.msec()) * 1000000;
    // "YYYY-MM-DD HH:MM:SS", with ".fff" only when there are milliseconds.
    setFixed(p, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, t, time.msec() ? 23 : 19);
    p.decimalDigits = time.msec() ? 3 : 0;
}

Parameter parameterFor(const QVariant &value)
{
    Parameter p;
    // Worked out before the switch so that a null date or number still gets its own C and SQL
    // types; the placeholder values below only fill the buffer, which the driver skips once the
    // indicator says NULL.
    const bool null = isNullValue(value);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        // A bool goes as an integer: true is 1.
        setFixed(p, SQL_C_SLONG, SQL_INTEGER, SQLINTEGER(value.toInt()));
        break;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
        // An unsigned int may not fit a signed 32-bit one, so it goes as BIGINT: 4000000000 fits
        // there.
        setFixed(p, SQL_C_SBIGINT, SQL_BIGINT, SQLBIGINT(value.toLongLong()));
        break;
    case QMetaType::ULongLong:
        setFixed(p, SQL_C_UBIGINT, SQL_BIGINT, SQLUBIGINT(value.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        setFixed(p, SQL_C_DOUBLE, SQL_DOUBLE, SQLDOUBLE(value.toDouble()));
        break;
    case QMetaType::QDate:
        setDate(p, null ? QDate(2000, 1, 1) : value.toDate());
        break;
    case QMetaType::QTime:
        setTime(p, null ? QTime(0, 0) : value.toTime());
        break;
    case QMetaType::QDateTime:
        setDateTime(p, null ? QDateTime(QDate(2000, 1, 1), QTime(0, 0)) : value.toDateTime());
        break;
    case QMetaType::QByteArray:
        setBinary(p, value.toByteArray());
        break;
    default:
        // Every other type, QString among them, goes as UTF-8 text. An invalid variant gives an
        // empty text here that the check below then marks NULL.
        setText(p, value.toString().toUtf8());
        break;
    }
    if (null)
        p.indicator = SQL_NULL_DATA;
    return p;
}

// The column types Qt's ODBC driver gives, so that rows read here look the
// same as rows read through Qt.
QMetaType typeOf(SQLSMALLINT sqlType, bool isSigned)
{
    // Unsigned SMALLINT maps to ushort, while TINYINT always maps to uint. Any type not listed,
    // binary ones and the 0 of a failed describe among them, becomes QByteArray.
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::fromType<double>();
    case SQL_REAL:
        return QMetaType::fromType<float>();
    case SQL_SMALLINT:
        return isSigned ? QMetaType::fromType<short>() : QMetaType::fromType<ushort>();
    case SQL_INTEGER:
    case SQL_BIT:
        return isSigned ? QMetaType::fromType<int>() : QMetaType::fromType<uint>();
    case SQL_TINYINT:
        return QMetaType::fromType<uint>();
    case SQL_BIGINT:
        return isSigned ? QMetaType::fromType<qlonglong>() : QMetaType::fromType<qulonglong>();
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_GUID:
        return QMetaType::fromType<QString>();
    default:
        return QMetaType::fromType<QByteArray>();
    }
}

} // namespace

bool OdbcStatement::execute(const QVariantList &values)
{
    // Cleared first, so error() and sqlState() speak only of this run.
    m_error = QSqlError();
    m_sqlState.clear();
    // A cursor left open would make the driver refuse to run it again.
    SQLFreeStmt(m_handle, SQL_CLOSE);
    // Drops bindings left by an earlier run, whose buffers no longer exist.
    SQLFreeStmt(m_handle, SQL_RESET_PARAMS);
    std::vector<Parameter> parameters;
    parameters.reserve(size_t(values.size()));
    for (const QVariant &value : values)
        parameters.push_back(parameterFor(value));
    // ODBC markers count from 1: values[0] goes to marker 1.
    for (size_t i = 0; i < parameters.size(); ++i) {
        Parameter &p = parameters[i];
        const SQLRETURN r = SQLBindParameter(m_handle, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, p.cType, p.sqlType,
                                             p.columnSize, p.decimalDigits, p.bytes.data(),
                                             SQLLEN(p.bytes.size()), &p.indicator);
        if (!SQL_SUCCEEDED(r)) {
            // Diagnostics are read before the next call on the handle, which would replace them.
            noteFailure(QStringLiteral("Unable to bind variable"));
            // Unbinds before returning, since the vector the bindings point into is freed on
            // return.
            SQLFreeStmt(m_handle, SQL_RESET_PARAMS);
            return false;
        }
    }
    const SQLRETURN r = SQLExecute(m_handle);
    // An UPDATE or DELETE that touched no row gives SQL_NO_DATA.
    const bool ran = SQL_SUCCEEDED(r) || r == SQL_NO_DATA;
    if (!ran)
        noteFailure(QStringLiteral("Unable to execute statement"));
    // The driver is done with the values once the statement has run.
    SQLFreeStmt(m_handle, SQL_RESET_PARAMS);
    return ran;
}

void OdbcStatement::noteFailure(const QString &what)
{
    m_error = Odbc::statementError(m_handle, what, QSqlError::StatementError, &m_sqlState);
}

int OdbcStatement::rowsAffected() const
{
    // A failed SQLRowCount gives -1 rather than an error.
    SQLLEN count = 0;
    if (!SQL_SUCCEEDED(SQLRowCount(m_handle, &count)))
        return -1;
    return int(count);
}

bool OdbcStatement::hasResult() const
{
    SQLSMALLINT count = 0;
    // A failing SQLNumResultCols also reads as "no rows".
    return SQL_SUCCEEDED(SQLNumResultCols(m_handle, &count)) && count > 0;
}

void OdbcStatement::describeColumns(QStringList &names, QList<QMetaType> &types) const
{
    // Emptied first, so both lists stay empty when the column count cannot be had.
    names.clear();
    types.clear();
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_handle, &count)))
        return;
    for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(count); ++column) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        if (!SQL_SUCCEEDED(SQLDescribeColW(m_handle, column, name, SQLSMALLINT(std::size(name)), &nameLength,
                                           &sqlType, &size, &digits, &nullable)))
            nameLength = 0;
        SQLLEN isUnsigned = SQL_FALSE;
        // The return is not checked: on failure isUnsigned stays SQL_FALSE and the column counts
        // as signed.
        SQLColAttribute(m_handle, column, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        // The driver reports the name's full length even when it did not fit, so it is clamped to
        // the 255 characters the buffer holds: a 300-character name comes back with its first 255.
        names << Odbc::fromWide(name, qBound(qsizetype(0), qsizetype(nameLength), qsizetype(std::size(name)) - 1));
        types << typeOf(sqlType, isUnsigned == SQL_FALSE);
    }
}

void OdbcStatement::closeCursor()
{
    // Only the cursor is closed; the statement stays prepared for the next execute.
    SQLFreeStmt(m_handle, SQL_CLOSE);
}
