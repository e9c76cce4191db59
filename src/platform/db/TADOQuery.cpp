/*
 * Keeps a query's SQL as lines, together with the list of its ":name" parameters. That list is
 * rebuilt each time the text changes, and names that remain keep their values. Both open (through
 * readRows) and execSQL bind every parameter by name through boundValues, which refuses any
 * parameter that was never given a value. When locking reads are on and a transaction is running,
 * reads get the dialect's shared-lock clause; execSQL always runs the text as it is.
 */
#include "TADOQuery.h"

#include "DatabaseError.h"
#include "SqlText.h"
#include "TADOConnection.h"

TADOQuery::TADOQuery(QObject *owner) : TDataSet(owner) {}

void TADOQuery::setSql(const QStringList &lines)
{
    // The query is closed and its statements dropped before the text changes, so no rows from the
    // old text stay open.
    close();
    dropStatements();
    m_lines = lines;
    parseParameterNames();
}

void TADOQuery::addSql(const QString &line)
{
    close();
    dropStatements();
    m_lines << line;
    parseParameterNames();
}

void TADOQuery::clearSql()
{
    setSql({});
}

void TADOQuery::parseParameterNames()
{
    QList<Parameter> parsed;
    // A name already known, compared without case, keeps its value and assigned flag but takes the
    // new spelling. A new name starts unassigned, and names gone from the text are dropped.
    for (const QString &name : parseParameters(sqlText()).names) {
        const int old = parameterIndex(name);
        parsed << (old >= 0 ? m_parameters[old] : Parameter{name, QVariant(), false});
        parsed.last().name = name;
    }
    m_parameters = parsed;
}

int TADOQuery::parameterIndex(const QString &name) const
{
    for (int i = 0; i < m_parameters.size(); ++i) {
        if (m_parameters[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TADOQuery::parameterName(int index) const
{
    return m_parameters.value(index).name;
}

void TADOQuery::setParameter(const QString &name, const QVariant &value)
{
    const int i = parameterIndex(name);
    if (i < 0)
        throw NameError(QStringLiteral("%1: parametro '%2' non trovato").arg(objectName(), name));
    setParameter(i, value);
}

void TADOQuery::setParameter(int index, const QVariant &value)
{
    if (index < 0 || index >= m_parameters.size())
        throw NameError(QStringLiteral("%1: parametro %2 non trovato").arg(objectName()).arg(index));
    m_parameters[index].value = value;
    m_parameters[index].assigned = true;
}

QVariant TADOQuery::parameter(const QString &name) const
{
    const int i = parameterIndex(name);
    return i >= 0 ? m_parameters[i].value : QVariant();
}

ParameterValues TADOQuery::boundValues() const
{
    ParameterValues values;
    for (const Parameter &p : m_parameters) {
        // A null value that was set explicitly is bound; a parameter never set raises NameError.
        if (!p.assigned)
            throw NameError(QStringLiteral("%1: parametro '%2' senza valore").arg(objectName(), p.name));
        values.set(p.name, p.value);
    }
    return values;
}

QString TADOQuery::readText() const
{
    // connection() is used unchecked here because open calls requireConnection before readRows.
    if (m_lockingRead && connection()->inTransaction())
        // On a line of its own: the last line may end with a comment.
        return sqlText() + QLatin1Char('\n') + connection()->dialect().sharedLockingRead().trimmed();
    return sqlText();
}

void TADOQuery::readRows(Columns &columns, QList<QVariantList> &rows)
{
    const QString sql = readText();
    statement(sql).select(
        sql, boundValues(),
        [&](const QStringList &names, const QList<QMetaType> &types) {
            columns.names = names;
            columns.types = types;
        },
        [&](QVariantList &&row) { rows << std::move(row); });
}

int TADOQuery::execSQL()
{
    requireConnection();
    close();
    // The plain text, with no locking clause: readText is used only for reads.
    const QString sql = sqlText();
    return statement(sql).execute(sql, boundValues());
}
