#pragma once

#include <QList>
#include <QMetaType>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

// Runs a statement that Qt has prepared on an ODBC connection, binding its
// values here rather than through Qt's driver.
//
// Qt hands every text to the driver as wide characters, for the driver to
// convert. MariaDB's driver (3.1) gets that conversion wrong: it stores
// bytes from past the end of the text, and fails outright on long ones. A
// text goes here as UTF-8 with its length in bytes, which drivers take as
// it is; the other kinds of value go as Qt's driver would send them.
class OdbcStatement
{
public:
    // `handle` is the statement's ODBC handle (Odbc::statementHandle).
    explicit OdbcStatement(void *handle) : m_handle(handle) {}

    // Binds each value to the marker at its position and runs the
    // statement. False when the driver refuses it: error() and sqlState()
    // then tell why.
    bool execute(const QVariantList &values);
    QSqlError error() const { return m_error; }
    QString sqlState() const { return m_sqlState; }

    // Rows the statement touched; -1 when the driver cannot tell.
    int rowsAffected() const;

    // Whether the statement gave rows, and the names and types of their
    // columns, typed as Qt's ODBC driver types them.
    bool hasResult() const;
    void describeColumns(QStringList &names, QList<QMetaType> &types) const;

    // Closes the statement's cursor, if it has one.
    void closeCursor();

private:
    void noteFailure(const QString &what);

    void *m_handle;
    QSqlError m_error;
    QString m_sqlState;
};
