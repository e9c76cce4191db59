#pragma once

#include "SqlDialect.h"

#include <QByteArray>
#include <QString>
#include <exception>

class QSqlError;

// A message that may ask the user to repeat the work that failed. Told as
// it is, it names the work in general; a window that knows which of its
// commands was running names that command instead, as the user knows it.
// Where nothing of the work is left, so that it is simply done again as it
// was, whoever shows the message may add how the user most often does that.
class RepeatMessage
{
public:
    RepeatMessage() = default;
    // A message that asks for nothing to be repeated.
    explicit RepeatMessage(const QString &text) : m_before(text) {}
    // `work` is the work to repeat in general, between `before` and `after`.
    RepeatMessage(const QString &before, const QString &work, const QString &after)
        : m_before(before), m_work(work), m_after(after)
    {
    }
    // The same, for work that is simply done again as it was.
    static RepeatMessage doneAgainAsItWas(const QString &before, const QString &work, const QString &after)
    {
        RepeatMessage message(before, work, after);
        message.m_asItWas = true;
        return message;
    }

    bool asksToRepeat() const { return !m_work.isEmpty(); }
    QString text() const { return m_before + m_work + m_after; }
    // With `command`, quoted, as the work to repeat.
    QString naming(const QString &command) const
    {
        if (!asksToRepeat())
            return text();
        return m_before + QLatin1Char('"') + command + QLatin1Char('"') + m_after;
    }
    // With `example`, in brackets after the work, of how the user does the
    // work again, when it is simply done again as it was.
    QString withExample(const QString &example) const
    {
        if (!m_asItWas)
            return text();
        return m_before + m_work + QStringLiteral(" (") + example + QLatin1Char(')') + m_after;
    }
    // The same message with the driver's text on a line of its own after it.
    RepeatMessage followedBy(const QString &driverText) const
    {
        if (driverText.isEmpty())
            return *this;
        RepeatMessage message(*this);
        message.m_after += QLatin1Char('\n') + driverText;
        return message;
    }

private:
    QString m_before;
    QString m_work;
    QString m_after;
    bool m_asItWas = false;
};

// The base class of every error the data-access layer raises itself.
// Callers that must tell a refused row from any other failure catch the
// finer classes below.
class DatabaseError : public std::exception
{
public:
    explicit DatabaseError(const QString &message, const QString &nativeCode = QString(),
                           const QString &sqlState = QString());
    // An error after which the user is to repeat the work: nothing of it
    // was stored, or the message says what to check first.
    explicit DatabaseError(const RepeatMessage &message, const QString &nativeCode = QString(),
                           const QString &sqlState = QString());

    QString message() const { return m_message.text(); }
    // The message naming `command` as the work to repeat, when it asks for
    // the work to be repeated; the message itself otherwise.
    QString messageRepeating(const QString &command) const { return m_message.naming(command); }
    // The message with `example` of how the user does the work again, when
    // it asks for the work to be done again as it was; the message itself
    // otherwise.
    QString messageWithExample(const QString &example) const { return m_message.withExample(example); }
    const QString &nativeCode() const { return m_nativeCode; }
    // The five-character SQLSTATE the driver gave, empty when unknown.
    const QString &sqlState() const { return m_sqlState; }
    const char *what() const noexcept override;

    // Raises the error that matches what the driver reported; `sqlState`
    // is the driver's SQLSTATE of that failure, when known, `database` the
    // kind of database whose native codes the error carries, and `table`
    // the table the failed statement writes, when it writes one.
    [[noreturn]] static void raise(const QSqlError &error, const QString &sqlState = QString(),
                                   SqlDialect::Kind database = SqlDialect::Kind::Other,
                                   const QString &table = QString());

protected:
    void setMessage(const QString &message);

private:
    RepeatMessage m_message;
    QString m_nativeCode;
    QString m_sqlState;
    // The message in UTF-8, made with it: what() may not fail.
    QByteArray m_utf8;
};

// What `error` tells the user, naming `command` as the work to repeat when
// it is a database error that asks for the work to be repeated.
QString messageRepeating(const std::exception &error, const QString &command);

// How a failure reported by a driver is to be understood, whatever the
// database behind it. A connection is lost before the statement reached
// the server (nothing of it was done), or in flight: the server had it,
// and may have done it before the connection broke. An embedded database
// cannot open the files it keeps beside its own (its folder is read-only,
// as a share given read-only is), and then neither reads nor writes. A
// statement that the server stopped (an administrator, or a time limit) was
// undone, and the connection goes on.
enum class DriverErrorKind {
    Duplicate,
    Busy,
    ReadOnly,
    SideFilesCannotOpen,
    Full,
    TooLong,
    ConnectionLost,
    ConnectionLostInFlight,
    Interrupted,
    Other
};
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

// The database cannot be written: its file or its folder is read-only, or
// the server takes no writes. Nothing was stored.
class ReadOnlyError : public DatabaseError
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
// session, or restarted). The connection opens itself again; what became of
// the work is told to the user.
class ConnectionLostError : public DatabaseError
{
public:
    // Whether the statement that found the loss may have been run: it was
    // sent, and the connection broke while the server had it.
    enum class Statement { NotRun, MaybeRun };

    ConnectionLostError(const QString &message, const QString &driverText, const QString &nativeCode = QString(),
                        const QString &sqlState = QString(), Statement statement = Statement::NotRun)
        : DatabaseError(message, nativeCode, sqlState), m_driverText(driverText), m_statement(statement)
    {
    }
    // The loss, told to the user with what became of the work.
    ConnectionLostError(const RepeatMessage &message, const QString &driverText,
                        const QString &nativeCode = QString(), const QString &sqlState = QString())
        : DatabaseError(message, nativeCode, sqlState), m_driverText(driverText), m_statement(Statement::NotRun)
    {
    }
    // What the driver said of the loss.
    const QString &driverText() const { return m_driverText; }
    bool inFlight() const { return m_statement == Statement::MaybeRun; }
    // The same loss, found by a step that runs nothing (preparing a statement).
    ConnectionLostError withNothingRun() const
    {
        ConnectionLostError copy(*this);
        copy.m_statement = Statement::NotRun;
        return copy;
    }

private:
    QString m_driverText;
    Statement m_statement;
};

// A transaction that failed and that the database could not roll back:
// nothing of it was stored, but the connection still holds it, and with it
// the database, until its roll-back succeeds or the program ends.
class UnendedTransactionError : public DatabaseError
{
public:
    explicit UnendedTransactionError(const QString &driverText, const QString &nativeCode = QString(),
                                     const QString &sqlState = QString());
};

// What a column holds at most, as the database declares it: characters,
// or bytes for a text type (where a letter outside ASCII takes more than
// one). Unknown when the size is 0.
struct ColumnCapacity
{
    qlonglong size = 0;
    bool inBytes = false;
    bool isKnown() const { return size > 0; }
};

// A text longer than its column holds, refused by the database: nothing
// was stored. It names the table and the column, so that a window can name
// the field as the user knows it.
class TooLongError : public DatabaseError
{
public:
    TooLongError(const QString &table, const QString &column, const QString &driverText,
                 const QString &nativeCode = QString(), const QString &sqlState = QString());

    const QString &table() const { return m_table; }
    const QString &column() const { return m_column; }
    const ColumnCapacity &capacity() const { return m_capacity; }
    void setCapacity(const ColumnCapacity &capacity);

    // The message that names the field `fieldName` (the column's own name
    // when empty), with what the field holds at most when known and the
    // driver's text after it.
    QString messageFor(const QString &fieldName) const;

private:
    QString m_table;
    QString m_column;
    QString m_driverText;
    ColumnCapacity m_capacity;
};

// An update or delete of a dataset row that no longer exists in its table,
// or that another user changed since it was read.
class RecordNotFoundError : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// A new row that names a row of another table gone meanwhile (the item a
// link row joins to its owner), while its owner is still there.
class LinkedRowNotFoundError : public RecordNotFoundError
{
public:
    using RecordNotFoundError::RecordNotFoundError;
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
