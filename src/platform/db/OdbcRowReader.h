#pragma once

#include "SqlDialect.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <vector>

// Reads the rows of a SELECT that has run straight from its ODBC statement
// handle, giving each value as Qt's own fetch gives it (same type, same
// null, same value), with text asked in the driver's own form, UTF-8.
//
// Qt asks every text as wide characters when the driver manager says it can
// convert them. A driver without wide-character functions then has each text
// converted by the driver manager (an allocation and a conversion per value),
// which is most of the time of reading a large result. SQLite's driver hands
// over its text as stored (UTF-8, or whatever bytes another tool left), and
// the reader decodes it as the driver decodes it for Qt; MariaDB's gives
// UTF-8 in the connection's character set.
class OdbcRowReader
{
public:
    // `statement` holds the result (Odbc::statementHandle), `connection`
    // is the handle of its connection (Odbc::connectionHandle); `types` are
    // the columns' types (OdbcStatement::describeColumns).
    OdbcRowReader(void *statement, void *connection, const QList<QMetaType> &types, SqlDialect::Kind database);
    ~OdbcRowReader();
    OdbcRowReader(const OdbcRowReader &) = delete;
    OdbcRowReader &operator=(const OdbcRowReader &) = delete;

    // Reads the next row into `row` (emptied first); false after the last.
    // A failure of the fetch raises DatabaseError with the driver's SQLSTATE.
    bool next(QVariantList &row);

private:
    struct BoundText;
    void bindTexts(void *connection);
    bool isBound(int column) const;
    QVariant boundText(int column);
    QVariant readValue(int column);
    QVariant readText(int column);
    QVariant text(int column, const char *bytes, qsizetype length);
    QVariant readBinary(int column);
    qsizetype readPieces(int column, short cType, QByteArray &buffer) const;
    [[noreturn]] void raiseFetchFailure() const;

    void *m_statement = nullptr;
    QList<QMetaType> m_types;
    SqlDialect::Kind m_database;
    QByteArray m_buffer;
    // Text columns bound to buffers of their own, filled by the fetch itself
    // (one call into the driver manager a row, not one a value); empty when
    // the driver cannot read a bound column again for a longer text.
    std::vector<BoundText> m_bound;
    // The previous row's texts, as read and as values: a text equal to the
    // one above it in the same column shares that one's storage, which keeps
    // large sorted results small.
    struct PreviousText
    {
        QByteArray bytes;
        QString text;
        bool known = false;
    };
    QList<PreviousText> m_previousTexts;
};
