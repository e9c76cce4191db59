/*
 * Evaluates report texts against the current rows of the datasets. Each source string is parsed
 * once and cached. text joins literal parts with formatted field values, while value returns one
 * field's raw value. A field is resolved through its alias and then its column, throwing
 * ReportError when either is missing.
 */
#include "platform/report/ExpressionEvaluator.h"

#include "platform/report/ReportDataset.h"
#include "platform/report/ReportError.h"

ExpressionEvaluator::ExpressionEvaluator(const QHash<QString, ReportDataset *> &datasetsByLowerAlias,
                                         const ValueFormatter &formatter)
    : m_datasets(datasetsByLowerAlias)
    , m_formatter(formatter)
{
}

QString ExpressionEvaluator::text(const QString &source, const QString &datePattern) const
{
    const TextExpression &expression = parsed(source);
    QString result;
    for (const TextExpression::Part &part : expression.parts())
        result += part.isField() ? m_formatter.format(fieldValue(part.alias, part.column), datePattern) : part.text;
    return result;
}

QVariant ExpressionEvaluator::value(const QString &source) const
{
    const TextExpression &expression = parsed(source);
    // Any literal text around the field, or a second field, makes this throw.
    if (!expression.isSingleField())
        throw ReportError(QStringLiteral("\"%1\" non è un solo campo").arg(source));
    const TextExpression::Part &field = expression.parts().first();
    return fieldValue(field.alias, field.column);
}

const TextExpression &ExpressionEvaluator::parsed(const QString &source) const
{
    auto found = m_parsed.constFind(source);
    if (found == m_parsed.constEnd())
        found = m_parsed.insert(source, TextExpression(source));
    return *found;
}

ReportDataset &ExpressionEvaluator::dataset(const QString &alias) const
{
    // The lookup lowers the alias, so the map's keys must already be lower case; an unknown alias
    // yields null.
    ReportDataset *dataset = m_datasets.value(alias.toLower());
    if (!dataset)
        throw ReportError(QStringLiteral("Il report non ha un insieme di dati di nome %1").arg(alias));
    return *dataset;
}

QVariant ExpressionEvaluator::fieldValue(const QString &alias, const QString &column) const
{
    const ReportDataset &source = dataset(alias);
    const int index = source.columnIndex(column);
    if (index < 0)
        throw ReportError(QStringLiteral("L'insieme di dati %1 non ha la colonna %2").arg(source.aliasName(), column));
    // The column is checked before the end of the rows, so a wrong column name is reported even
    // past the last row, where the value is an empty QVariant.
    if (source.eof())
        return QVariant();
    return source.value(index);
}
