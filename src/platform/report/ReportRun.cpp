/*
 * Prepares a template by walking its band lists recursively. Each list is sorted into a title, one
 * master-data band and its group headers with matching footers. The title prints once, then the
 * master prints for each row of its dataset, with headers and footers wherever the group values
 * change. Each band is laid out, placed by the page composer (which gives its page) and appended
 * to m_printed in order. Bands nested in a printed band are subreports, printed right after it one
 * depth deeper over a detail dataset positioned for the master's current row.
 */
#include "platform/report/ReportRun.h"

#include "platform/report/ReportDataset.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportTemplate.h"

ReportRun::ReportRun(const ReportTemplate &report, const ExpressionEvaluator &evaluator)
    : m_report(report)
    , m_evaluator(evaluator)
    , m_layouter(evaluator)
    , m_composer(report.page())
{
}

PreparedReport ReportRun::run()
{
    printList(m_report.bands(), 0, 0.0);
    PreparedReport prepared;
    prepared.title = m_report.title();
    prepared.page = m_report.page();
    prepared.pages = m_composer.pages();
    // Frees the list's spare capacity before it is handed to the result.
    m_printed.squeeze();
    prepared.bands = m_printed;
    return prepared;
}

ReportRun::BandList ReportRun::sortedBands(const std::vector<ReportBand> &bands)
{
    BandList list;
    // When a list holds several title or master-data bands, the last one wins; headers keep the
    // template's order, and the group levels follow that order.
    for (const ReportBand &band : bands) {
        if (band.kind == BandKind::Title)
            list.title = &band;
        else if (band.kind == BandKind::MasterData)
            list.master = &band;
        else if (band.kind == BandKind::GroupHeader)
            list.headers.append(&band);
    }
    for (const ReportBand *header : std::as_const(list.headers)) {
        // Each header gets the last group footer whose group names it, compared
        // case-insensitively, or null, so footers stays index-aligned with headers.
        const ReportBand *footer = nullptr;
        for (const ReportBand &band : bands) {
            if (band.kind == BandKind::GroupFooter && band.group.compare(header->name, Qt::CaseInsensitive) == 0)
                footer = &band;
        }
        list.footers.append(footer);
    }
    return list;
}

void ReportRun::printList(const std::vector<ReportBand> &bands, int depth, double left)
{
    const BandList list = sortedBands(bands);
    // The title prints with the cursor on the first row, so its expressions can read that row;
    // with no master band only the title prints.
    ReportDataset *rows = list.master ? &m_evaluator.dataset(list.master->dataset) : nullptr;
    if (rows)
        rows->first();
    if (list.title)
        printBand(*list.title, depth, left, -1, rows);
    if (rows)
        printRows(list, *rows, depth, left);
}

void ReportRun::printRows(const BandList &list, ReportDataset &rows, int depth, double left)
{
    const int groupCount = list.headers.size();
    QStringList current;
    bool firstRow = true;
    for (rows.first(); !rows.eof();) {
        const QStringList values = groupValues(list);
        // Headers print from the outermost changed level inward: with groups [country, city],
        // going from (IT, Rome) to (IT, Milan) gives level 1, so only the city header prints; the
        // first row prints them all, an unchanged row none.
        const int changedLevel = firstRow ? 0 : firstDifference(current, values);
        for (int level = changedLevel; level < groupCount; ++level)
            printBand(*list.headers.at(level), depth, left, level, &rows);
        current = values;
        firstRow = false;

        printBand(*list.master, depth, left, -1, &rows);

        rows.next();
        // Looks ahead to the next row to see which groups end here: at the end of the data every
        // group closes (level 0), otherwise those from the first differing level inward.
        const int endingLevel = rows.eof() ? 0 : firstDifference(current, groupValues(list));
        printFooters(list, endingLevel, rows, depth, left);
    }
}

// A footer prints with the last row of its group, so the cursor steps back
// to that row for the footers and forward again after them.
void ReportRun::printFooters(const BandList &list, int fromLevel, ReportDataset &rows, int depth, double left)
{
    // Without any footer from this level inward the cursor is not moved at all.
    bool anyFooter = false;
    for (int level = fromLevel; level < list.footers.size(); ++level)
        anyFooter = anyFooter || list.footers.at(level);
    if (!anyFooter)
        return;
    rows.prior();
    // Footers close innermost first, so a city footer prints before its country footer.
    for (int level = list.footers.size() - 1; level >= fromLevel; --level) {
        if (const ReportBand *footer = list.footers.at(level))
            printBand(*footer, depth, left, level, &rows);
    }
    rows.next();
}

void ReportRun::printBand(const ReportBand &band, int depth, double left, int groupLevel, ReportDataset *rows)
{
    // The index passed is the one this band will take in m_printed.
    BandLayouter::Result result = m_layouter.layOut(band, m_printed.size(), left);
    // Only a band that has printed before asks for a new page, so its first instance stays where
    // it falls and each repeat starts a page.
    result.instance.startsNewPage = band.startsNewPage && m_bandsPrinted.contains(&band);
    m_bandsPrinted.insert(&band);

    PreparedBand &printed = result.printed;
    printed.depth = depth;
    printed.groupLevel = groupLevel;
    if (band.kind == BandKind::GroupHeader)
        printed.outline = m_evaluator.text(band.outline.isEmpty() ? band.condition : band.outline);
    printed.page = m_composer.place(result.instance);
    m_printed.append(printed);

    // Subreports print after their band, while the cursor still stands on the row that band
    // printed.
    for (const ReportBand &subreport : band.children)
        printSubreport(subreport, rows, depth, left);
}

void ReportRun::printSubreport(const ReportBand &subreport, ReportDataset *master, int depth, double left)
{
    for (const ReportBand &band : subreport.children) {
        if (band.kind != BandKind::MasterData)
            continue;
        ReportDataset &detail = m_evaluator.dataset(band.dataset);
        // A detail on the master's own dataset would move the cursor the master loop relies on, so
        // it is refused.
        if (&detail == master)
            throw ReportError(QStringLiteral("Il sottoreport %1 legge lo stesso insieme di dati del suo master").arg(subreport.name));
        // With no master dataset, or one past its last row, the detail simply restarts from its
        // first row.
        if (master && !master->eof())
            detail.reopenForMaster(*master);
        else
            detail.first();
    }
    printList(subreport.children, depth + 1, left + subreport.left);
}

QStringList ReportRun::groupValues(const BandList &list) const
{
    QStringList values;
    for (const ReportBand *header : list.headers)
        values.append(m_evaluator.text(header->condition));
    return values;
}

int ReportRun::firstDifference(const QStringList &a, const QStringList &b)
{
    for (int index = 0; index < a.size(); ++index) {
        // b.value gives an empty string past b's end, so a shorter b usually differs at its first
        // missing index; equal lists give a.size(), meaning no group changed.
        if (a.at(index) != b.value(index))
            return index;
    }
    return a.size();
}
