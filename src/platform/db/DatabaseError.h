#pragma once

#include "SqlDialect.h"

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

class QSqlError;

// The base class of every error the data-access layer raises itself.
// Callers that must tell a refused row from any other failure catch the
// finer classes below.
class DatabaseError : public std::exception
{
public:
    explicit DatabaseError(const QString &message, const QString &nativeCode = QString(),
                           const QString &sqlState = QString());

    const QString &message() const { return m_message; }
    const QString &nativeCode() const { return m_nativeCode; }
    // The five-character SQLSTATE the driver gave, empty when unknown.
    const QString &sqlState() const { return m_sqlState; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // What a column holds at most ("30 caratteri"), empty when unknown.
    using ColumnLimit = std::function<QString(const QString &column)>;

    // Raises the error that matches what the driver reported; `sqlState`
    // is the driver's SQLSTATE of that failure, when known, and `database`
    // the kind of database whose native codes the error carries. A text too
    // long for its column is told with what `limitOf` gives for the column.
    [[noreturn]] static void raise(const QSqlError &error, const QString &sqlState = QString(),
                                   SqlDialect::Kind database = SqlDialect::Kind::Other,
                                   const ColumnLimit &limitOf = {});

private:
    QString m_message;
    QString m_nativeCode;
    QString m_sqlState;
    QByteArray m_utf8;
};

// How a failure reported by a driver is to be understood, whatever the
// database behind it.
enum class DriverErrorKind { Duplicate, Busy, ReadOnly, Full, TooLong, ConnectionLost, Other };
DriverErrorKind classifyDriverError(const QString &sqlState, const QString &nativeCode, const QString &text,
                                    SqlDialect::Kind database);

// The column that a refusal of a too long text names, empty when none.
QString columnOfTooLongText(const QString &driverText);

// A row the database refused because its key or pair exists already.
class DuplicateKeyError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// The database, or the row, is held by another writer for longer than the
// driver waits; the same action may succeed when tried again.
class LockedError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// The connection to the database server was lost (the server ended an idle
// session, or restarted). The connection opens itself again; what was not
// stored is told to the user.
class ConnectionLostError : public DatabaseError
{
public:
    ConnectionLostError(const QString &message, const QString &driverText, const QString &nativeCode = QString(),
                        const QString &sqlState = QString())
        : DatabaseError(message, nativeCode, sqlState), m_driverText(driverText)
    {
    }
    // What the driver said of the loss.
    const QString &driverText() const { return m_driverText; }

private:
    QString m_driverText;
};

// An update or delete of a dataset row that no longer exists in its table,
// or that another user changed since it was read.
class RecordNotFoundError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// A parameter of a statement that was never given a value, or a field or
// parameter name the dataset does not have.
class NameError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// A text that a field cannot take (a letter typed into a number, say).
class ConversionError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// An operation the dataset cannot do in its present state.
class StateError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};
