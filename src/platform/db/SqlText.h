#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// A statement written with ":name" parameters, rewritten to positional "?"
// markers. Quoted literals, quoted identifiers and comments are left alone,
// so a colon inside them is not a parameter.
//
// The text handed on holds nothing that a layer below could take for a
// placeholder: Qt scans it again for ":word" and the driver for "?", and
// neither knows comments or bracketed names. So comments are dropped, a
// bracketed name is written with the database's own identifier quote, and a
// text literal that holds a colon or a question mark travels as a bound
// value instead.
struct ParsedSql
{
    QString text;               // the statement with every parameter as "?"
    QStringList occurrences;    // the parameter name of each "?", in order
    QStringList names;          // distinct names, in order of first appearance
    QHash<int, QString> literals; // "?" markers that stand for a literal, by position
    // The result takes every column of a table ("*", "t.*"): which columns
    // those are depends on the table at the time the statement runs.
    bool selectsAllColumns = false;
};

ParsedSql parseParameters(const QString &sql, QChar identifierQuote = QLatin1Char('"'));

// The table that an INSERT or UPDATE writes, without its quotes; empty for
// any other statement.
QString writtenTable(const QString &sql);
