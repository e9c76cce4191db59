#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// What differs between the databases the program runs on, asked of the
// driver once when the connection opens. Statements of the program are
// written so that they need none of this; the data-access layer uses it
// where it writes SQL itself (quoting names, reading back a new id).
class SqlDialect
{
public:
    enum class Kind { SQLite, MariaDB, Other };

    SqlDialect() = default;
    static SqlDialect forConnection(const QSqlDatabase &db);
    static SqlDialect forProduct(const QString &dbmsName, QChar identifierQuote = QLatin1Char('"'));

    Kind kind() const { return m_kind; }
    QString productName() const { return m_product; }

    QChar identifierQuote() const { return m_quote; }
    QString quoteIdentifier(const QString &name) const;

    // The statement that gives the id the database assigned to the row the
    // connection inserted last; empty for a database the layer does not know.
    QString lastInsertIdQuery() const;
    // A query of the key columns, in order, of the table named by the
    // parameter ":tabella"; empty where the driver's catalogue serves.
    QString primaryKeyQuery() const;
    // The day of a date column, whatever form another tool stored it in.
    QString dayOf(const QString &quotedColumn) const;
    // A text column to compare byte for byte, whatever its collation
    // (MariaDB's take "Rossi" and "ROSSI" for the same text).
    QString exactText(const QString &quotedColumn) const;
    // What ends a SELECT whose rows stay locked until the transaction ends;
    // empty where a transaction's first write holds the whole database.
    // Shared: no other desk changes or deletes them meanwhile, but others
    // that read them the same way go on (a check that they still exist).
    QString sharedLockingRead() const;
    // Whether those reads lock the rows they read.
    bool locksRowsItReads() const { return !sharedLockingRead().isEmpty(); }
    // Exclusive: others that read them with either lock wait too (a row read
    // again before it is changed in the same transaction).
    QString exclusiveLockingRead() const;
    // A statement that opens a transaction on the database itself, unseen
    // by the driver; empty for a database that never ends a transaction
    // without being told to.
    QString transactionStartStatement() const;
    // An INSERT of a row with every column at its default.
    QString insertDefaultsStatement(const QString &quotedTable) const;
    // A query that makes the database read its catalogue again when another
    // program changed it, before a statement is prepared on it; empty where
    // preparing reads the current catalogue itself.
    QString catalogueCheckQuery() const;
    // Statements run on every new connection, before anything else.
    QStringList sessionStatements() const;
    // A query of the type and the declared size of the column named by
    // ":colonna" in the table named by ":tabella"; empty for a database
    // that does not hold texts to their declared size.
    QString columnSizeQuery() const;

private:
    Kind m_kind = Kind::SQLite;
    QString m_product = QStringLiteral("SQLite");
    QChar m_quote = QLatin1Char('"');
};
