#include "OdbcRowReader.h"

#include "DatabaseError.h"
#include "OdbcDiagnostics.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QTime>

#include <algorithm>
#include <cstring>

#include <sql.h>
#include <sqlext.h>

namespace {

// A text's first read, or its bound buffer, has this size; a longer one is
// read again into a buffer of its whole length. Small, because SQLite's
// driver fills the whole buffer it is given, however short the text.
constexpr qsizetype FirstReadBytes = 256;

// Reads a value of a fixed-size C type; false for NULL or when the driver
// cannot give it as that type (Qt's fetch then gives a null value too).
template <typename T>
bool readFixed(SQLHSTMT statement, int column, SQLSMALLINT cType, T &value)
{
    SQLLEN indicator = 0;
    const SQLRETURN r = SQLGetData(statement, SQLUSMALLINT(column + 1), cType, &value, sizeof value, &indicator);
    return SQL_SUCCEEDED(r) && indicator != SQL_NULL_DATA;
}

QVariant nullOf(QMetaType type)
{
    return QVariant(type);
}

// The columns that Qt's fetch reads as text.
bool isText(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
        return false;
    default:
        return true;
    }
}

bool isContinuation(const uchar *bytes, qsizetype length, qsizetype at)
{
    return at < length && (bytes[at] & 0xC0) == 0x80;
}

// A text as SQLite's driver gives it when asked for wide characters, as Qt
// asks: decoded from UTF-8, but leniently, since another tool may have left
// bytes of another encoding. A lead byte whose sequence is broken stands for
// itself (Latin-1 "caff\xE8" reads as "caffè"), a stray continuation byte
// and a byte that starts no sequence are dropped, a 4-byte sequence keeps
// only two bits of its lead, and a character decoded as 0 ends the text.
QString driverText(const char *text, qsizetype length)
{
    const auto *bytes = reinterpret_cast<const uchar *>(text);
    // Most texts are plain ASCII.
    if (std::all_of(bytes, bytes + length, [](uchar b) { return b != 0 && b < 0x80; }))
        return QString::fromLatin1(text, length);
    QString decoded(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(decoded.data());
    qsizetype units = 0;
    qsizetype i = 0;
    auto following = [&](qsizetype count) {
        for (qsizetype k = 1; k <= count; ++k) {
            if (!isContinuation(bytes, length, i + k))
                return false;
        }
        return true;
    };
    auto low = [&](qsizetype k) { return char32_t(bytes[i + k] & 0x3F); };
    while (i < length && bytes[i] != 0) {
        const uchar lead = bytes[i];
        if (lead >= 0x80 && (lead <= 0xC1 || lead >= 0xF5)) {
            ++i;
            continue;
        }
        char32_t c = lead;
        qsizetype used = 1;
        if (lead >= 0xF0 && following(3)) {
            c = (char32_t(lead & 0x03) << 18) | (low(1) << 12) | (low(2) << 6) | low(3);
            used = 4;
        } else if (lead >= 0xE0 && lead < 0xF0 && following(2)) {
            c = (char32_t(lead & 0x0F) << 12) | (low(1) << 6) | low(2);
            used = 3;
        } else if (lead >= 0xC2 && lead < 0xE0 && following(1)) {
            c = (char32_t(lead & 0x1F) << 6) | low(1);
            used = 2;
        }
        if (c == 0)
            break;
        if (c >= 0x10000) {
            out[units++] = char16_t(0xD800 | ((c - 0x10000) >> 10));
            c = 0xDC00 | ((c - 0x10000) & 0x3FF);
        }
        out[units++] = char16_t(c);
        i += used;
    }
    decoded.truncate(units);
    return decoded;
}

// A text as a server gives it, in UTF-8, which it checked when it stored
// it. A NUL that another tool left in it ends it there, as it does when the
// driver converts the text to wide characters for Qt.
QString serverText(const char *text, qsizetype length)
{
    return QString::fromUtf8(text, qstrnlen(text, size_t(length)));
}

} // namespace

struct OdbcRowReader::BoundText
{
    QByteArray bytes;
    SQLLEN indicator = 0;
};

OdbcRowReader::OdbcRowReader(void *statement, void *connection, const QList<QMetaType> &types,
                             SqlDialect::Kind database)
    : m_statement(statement),
      m_types(types),
      m_database(database),
      m_previousTexts(types.size())
{
    m_buffer.resize(FirstReadBytes);
    bindTexts(connection);
}

OdbcRowReader::~OdbcRowReader()
{
    if (!m_bound.empty())
        SQLFreeStmt(m_statement, SQL_UNBIND);
}

// A text longer than its bound buffer is read again whole with SQLGetData,
// which the driver must allow on a bound column, and on the columns of a
// row in any order.
void OdbcRowReader::bindTexts(void *connection)
{
    if (!m_statement || !connection)
        return;
    SQLUINTEGER extensions = 0;
    const SQLRETURN r = SQLGetInfo(connection, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
    const SQLUINTEGER needed = SQL_GD_ANY_COLUMN | SQL_GD_ANY_ORDER | SQL_GD_BOUND;
    if (!SQL_SUCCEEDED(r) || (extensions & needed) != needed)
        return;
    m_bound.resize(m_types.size());
    for (int i = 0; i < m_types.size(); ++i) {
        if (!isText(m_types.at(i)))
            continue;
        BoundText &bound = m_bound[size_t(i)];
        bound.bytes.resize(FirstReadBytes);
        if (!SQL_SUCCEEDED(SQLBindCol(m_statement, SQLUSMALLINT(i + 1), SQL_C_CHAR, bound.bytes.data(),
                                      SQLLEN(bound.bytes.size()), &bound.indicator))) {
            SQLFreeStmt(m_statement, SQL_UNBIND);
            m_bound.clear();
            return;
        }
    }
}

bool OdbcRowReader::next(QVariantList &row)
{
    row.clear();
    const SQLRETURN r = SQLFetch(m_statement);
    if (r == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(r))
        raiseFetchFailure();
    row.reserve(m_types.size());
    for (int i = 0; i < m_types.size(); ++i)
        row.append(isBound(i) ? boundText(i) : readValue(i));
    return true;
}

bool OdbcRowReader::isBound(int column) const
{
    return !m_bound.empty() && !m_bound[size_t(column)].bytes.isEmpty();
}

QVariant OdbcRowReader::boundText(int column)
{
    const BoundText &bound = m_bound[size_t(column)];
    if (bound.indicator == SQL_NULL_DATA)
        return {};
    if (bound.indicator == SQL_NO_TOTAL || bound.indicator >= bound.bytes.size())
        return readText(column);
    return text(column, bound.bytes.constData(), bound.indicator);
}

// The same C type for each column type as Qt's fetch asks, and the same
// value for NULL and for a value the driver cannot convert.
QVariant OdbcRowReader::readValue(int column)
{
    SQLHSTMT statement = m_statement;
    const QMetaType type = m_types.at(column);
    switch (type.id()) {
    case QMetaType::LongLong: {
        SQLBIGINT value = 0;
        return readFixed(statement, column, SQL_C_SBIGINT, value) ? QVariant(qint64(value)) : nullOf(type);
    }
    case QMetaType::ULongLong: {
        SQLUBIGINT value = 0;
        return readFixed(statement, column, SQL_C_UBIGINT, value) ? QVariant(quint64(value)) : nullOf(type);
    }
    case QMetaType::Int:
    case QMetaType::Short: {
        SQLINTEGER value = 0;
        return readFixed(statement, column, SQL_C_SLONG, value) ? QVariant(int(value))
                                                                 : nullOf(QMetaType::fromType<int>());
    }
    case QMetaType::UInt:
    case QMetaType::UShort: {
        SQLUINTEGER value = 0;
        return readFixed(statement, column, SQL_C_ULONG, value) ? QVariant(uint(value))
                                                                 : nullOf(QMetaType::fromType<int>());
    }
    case QMetaType::Double: {
        SQLDOUBLE value = 0;
        return readFixed(statement, column, SQL_C_DOUBLE, value) ? QVariant(double(value)) : nullOf(type);
    }
    case QMetaType::QDate: {
        DATE_STRUCT value = {};
        return readFixed(statement, column, SQL_C_DATE, value) ? QVariant(QDate(value.year, value.month, value.day))
                                                                : nullOf(type);
    }
    case QMetaType::QTime: {
        TIME_STRUCT value = {};
        return readFixed(statement, column, SQL_C_TIME, value)
            ? QVariant(QTime(value.hour, value.minute, value.second))
            : nullOf(type);
    }
    case QMetaType::QDateTime: {
        TIMESTAMP_STRUCT value = {};
        if (!readFixed(statement, column, SQL_C_TIMESTAMP, value))
            return nullOf(type);
        return QDateTime(QDate(value.year, value.month, value.day),
                         QTime(value.hour, value.minute, value.second, int(value.fraction / 1000000)));
    }
    case QMetaType::QByteArray:
        return readBinary(column);
    default:
        return readText(column);
    }
}

// Reads a text or binary value whole into `buffer`, in as many pieces as it
// takes; gives its length, or -1 for NULL and for a value the driver cannot
// give. Each piece of a text ends with a NUL that the next one overwrites.
qsizetype OdbcRowReader::readPieces(int column, SQLSMALLINT cType, QByteArray &buffer) const
{
    const qsizetype terminator = cType == SQL_C_CHAR ? 1 : 0;
    const SQLUSMALLINT number = SQLUSMALLINT(column + 1);
    qsizetype length = 0;
    while (true) {
        const qsizetype room = buffer.size() - length;
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(m_statement, number, cType, buffer.data() + length, SQLLEN(room), &indicator);
        if (r == SQL_NO_DATA)
            return length;
        if (!SQL_SUCCEEDED(r) || indicator == SQL_NULL_DATA)
            return -1;
        const bool truncated = indicator == SQL_NO_TOTAL || indicator > room - terminator;
        if (r == SQL_SUCCESS || !truncated)
            return length + indicator;
        const qsizetype piece = room - terminator;
        length += piece;
        buffer.resize(indicator == SQL_NO_TOTAL ? 2 * buffer.size() : length + (indicator - piece) + terminator);
    }
}

QVariant OdbcRowReader::readText(int column)
{
    const qsizetype length = readPieces(column, SQL_C_CHAR, m_buffer);
    if (length < 0)
        return {};
    return text(column, m_buffer.constData(), length);
}

QVariant OdbcRowReader::text(int column, const char *bytes, qsizetype length)
{
    // Some drivers count a terminating NUL in the value; Qt drops it.
    if (length > 0 && bytes[length - 1] == '\0')
        --length;
    PreviousText &previous = m_previousTexts[column];
    if (previous.known && previous.bytes.size() == length
        && std::memcmp(previous.bytes.constData(), bytes, size_t(length)) == 0)
        return previous.text;
    previous.bytes.resize(length);
    std::memcpy(previous.bytes.data(), bytes, size_t(length));
    previous.text = m_database == SqlDialect::Kind::SQLite ? driverText(bytes, length) : serverText(bytes, length);
    previous.known = true;
    return previous.text;
}

QVariant OdbcRowReader::readBinary(int column)
{
    QByteArray value(FirstReadBytes, Qt::Uninitialized);
    const qsizetype length = readPieces(column, SQL_C_BINARY, value);
    if (length < 0)
        return nullOf(QMetaType::fromType<QByteArray>());
    value.resize(length);
    return value;
}

void OdbcRowReader::raiseFetchFailure() const
{
    QString state;
    const QSqlError error = Odbc::statementError(m_statement, QStringLiteral("Unable to fetch next"),
                                                 QSqlError::ConnectionError, &state);
    DatabaseError::raise(error, state, m_database);
}
