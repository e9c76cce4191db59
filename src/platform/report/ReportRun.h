#pragma once

#include "platform/report/BandLayouter.h"
#include "platform/report/ExpressionEvaluator.h"
#include "platform/report/PageComposer.h"
#include "platform/report/PreparedReport.h"

#include <QSet>
#include <vector>

class ReportDataset;
class ReportTemplate;
struct ReportBand;

// One preparation of a template: walks its bands over the rows of the
// datasets and hands each printed band to the page composer.
class ReportRun
{
public:
    ReportRun(const ReportTemplate &report, const ExpressionEvaluator &evaluator);

    PreparedReport run();

private:
    struct BandList
    {
        const ReportBand *title = nullptr;
        const ReportBand *master = nullptr;
        QList<const ReportBand *> headers;   // outer group first
        QList<const ReportBand *> footers;   // footer of each header, or null
    };

    static BandList sortedBands(const std::vector<ReportBand> &bands);
    void printList(const std::vector<ReportBand> &bands, int depth, double left);
    void printRows(const BandList &list, ReportDataset &rows, int depth, double left);
    void printFooters(const BandList &list, int fromLevel, ReportDataset &rows, int depth, double left);
    void printBand(const ReportBand &band, int depth, double left, int groupLevel, ReportDataset *rows);
    void printSubreport(const ReportBand &subreport, ReportDataset *master, int depth, double left);
    QStringList groupValues(const BandList &list) const;
    static int firstDifference(const QStringList &a, const QStringList &b);

    const ReportTemplate &m_report;
    const ExpressionEvaluator &m_evaluator;
    BandLayouter m_layouter;
    PageComposer m_composer;
    QList<PreparedBand> m_printed;
    QSet<const ReportBand *> m_bandsPrinted;
};
