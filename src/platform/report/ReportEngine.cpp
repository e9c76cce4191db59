/*
 * Keeps the datasets by lower-case alias. On prepare it builds an evaluator over them with a
 * formatter for the engine's locale, and a ReportRun over the template turns these into the
 * prepared report.
 */
#include "platform/report/ReportEngine.h"

#include "platform/report/ExpressionEvaluator.h"
#include "platform/report/ReportDataset.h"
#include "platform/report/ReportRun.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ValueFormatter.h"

ReportEngine::ReportEngine(const QLocale &locale)
    : m_locale(locale)
{
}

void ReportEngine::addDataset(ReportDataset *dataset)
{
    // Lower-casing the key makes "Rows" and "rows" one alias, and insert replaces the pointer kept
    // before.
    m_datasets.insert(dataset->aliasName().toLower(), dataset);
}

void ReportEngine::removeDataset(const QString &alias)
{
    m_datasets.remove(alias.toLower());
}

PreparedReport ReportEngine::prepare(const ReportTemplate &report) const
{
    const ExpressionEvaluator evaluator(m_datasets, ValueFormatter(m_locale));
    return ReportRun(report, evaluator).run();
}
