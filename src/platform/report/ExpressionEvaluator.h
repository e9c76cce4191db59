#pragma once

#include "platform/report/TextExpression.h"
#include "platform/report/ValueFormatter.h"

#include <QHash>
#include <QString>
#include <QVariant>

class ReportDataset;

// Reads the fields of texts from the current rows of the datasets, found by
// alias without regard to case.
class ExpressionEvaluator
{
public:
    ExpressionEvaluator(const QHash<QString, ReportDataset *> &datasetsByLowerAlias, const ValueFormatter &formatter);

    // The text with every field replaced by its formatted value.
    QString text(const QString &source, const QString &datePattern = QString()) const;
    // The raw value of a text that is a single field.
    QVariant value(const QString &source) const;

    ReportDataset &dataset(const QString &alias) const;

private:
    QVariant fieldValue(const QString &alias, const QString &column) const;
    const TextExpression &parsed(const QString &source) const;

    QHash<QString, ReportDataset *> m_datasets;
    ValueFormatter m_formatter;
    // A report evaluates the same few texts on every row: each is parsed once.
    mutable QHash<QString, TextExpression> m_parsed;
};
