#pragma once

#include <QSqlError>
#include <QString>

class QSqlDatabase;
class QSqlDriver;
class QSqlQuery;

// What the ODBC driver manager and driver say beyond what Qt passes on:
// the five-character SQLSTATE of the last failure, the name of the database
// product behind a connection, and a data source's settings.
namespace Odbc {

// The ODBC handles behind a query's statement and behind a connection's
// driver, null when Qt holds none.
void *statementHandle(const QSqlQuery &query);
void *connectionHandle(const QSqlDriver *driver);

// SQLSTATE of the last failure on the statement, empty when none is known.
QString sqlState(const QSqlQuery &query);
// What the driver said of the last failure on a statement, as Qt's driver
// reports it: every message, the first native code, and the first SQLSTATE
// in `sqlState`. Invalid when the driver said nothing.
QSqlError statementError(void *statement, const QString &what, QSqlError::ErrorType type, QString *sqlState);
// A text of the driver manager's wide characters (UTF-16).
QString fromWide(const unsigned short *text, qsizetype length);
// SQLSTATE of the last failure on the connection itself (commit, rollback).
QString sqlState(const QSqlDatabase &db);
// The product name the driver reports for the open connection ("SQLite",
// "MariaDB", ...), empty when the driver does not say.
QString dbmsName(const QSqlDatabase &db);
// Whether the driver finds the connection to its server lost (asking may
// cost a round trip to the server).
bool connectionDead(const QSqlDatabase &db);
// A setting of a data source as odbc.ini gives it, empty when unset.
QString dataSourceSetting(const QString &dsn, const QString &key);

} // namespace Odbc
