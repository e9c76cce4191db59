#pragma once

#include <QString>
#include <QStringList>

// A statement written with ":name" parameters, rewritten to positional "?"
// markers. Quoted literals, quoted identifiers and comments are left alone,
// so a colon inside them is not a parameter.
struct ParsedSql
{
    QString text;            // the statement with every parameter as "?"
    QStringList occurrences; // the parameter name of each "?", in order
    QStringList names;       // distinct names, in order of first appearance
};

ParsedSql parseParameters(const QString &sql);
