/*
 * Builds the shared inputs of the report tests and reads their outputs back. The stock helpers
 * load a template from the test resources and build two in-memory datasets, and preparedStock runs
 * them through a ReportEngine with the Italian locale. The page helpers walk a prepared report's
 * primitives page by page. The PDF helpers run poppler-utils tools through runTool, parse their
 * text output and convert points to millimetres.
 */
#include "ReportFixture.h"

#include "platform/report/ReportEngine.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace ReportFixture {

QLocale italian()
{
    return QLocale(QLocale::Italian, QLocale::Italy);
}

ReportTemplate stockTemplate()
{
    return ReportTemplate::fromFile(QStringLiteral(":/templates/stock.report"));
}

// Four rows over two regions: North with shops Alpha (two rows) and Beta, and South with Gamma.
// Beta's row leaves notes, date and check null, and one description holds <, > and &.
std::unique_ptr<MemoryDataset> stockRows()
{
    const QStringList columns{"Region", "Shop", "ShopNotes", "Code", "Description", "Delivered", "Checked"};
    return std::make_unique<MemoryDataset>(
        QStringLiteral("rows"), columns,
        QList<QVariantList>{
            {"North", "Alpha", "Open on Sundays", "A-1", "Copper wire", QDate(2015, 12, 31), 1},
            {"North", "Alpha", "Open on Sundays", "A-2", "Brass <fittings> & taps", QDate(2016, 1, 5), 0},
            {"North", "Beta", QVariant(), "B-1", "Steel; galvanised", QVariant(), QVariant()},
            {"South", "Gamma", "Verona depot", "G-1", "Tin plate", QDate(2016, 2, 29), 1},
        });
}

// The suppliers are not in shop order (Alpha, Gamma, Alpha), so the link by shop has to gather
// Acme and Brill for Alpha; Beta has no supplier.
std::unique_ptr<MemoryDataset> stockSuppliers()
{
    auto suppliers = std::make_unique<MemoryDataset>(
        QStringLiteral("detail"), QStringList{"Shop", "Supplier"},
        QList<QVariantList>{{"Alpha", "Acme"}, {"Gamma", "Corto"}, {"Alpha", "Brill"}});
    suppliers->linkToMaster(QStringLiteral("shop"), QStringLiteral("SHOP"));
    return suppliers;
}

PreparedReport preparedStock()
{
    return preparedStock(stockTemplate().page());
}

// The datasets are destroyed when this returns, after prepare has run over them.
PreparedReport preparedStock(const PageSetup &page)
{
    const auto rows = stockRows();
    const auto suppliers = stockSuppliers();
    ReportEngine engine(italian());
    engine.addDataset(rows.get());
    engine.addDataset(suppliers.get());
    ReportTemplate report = stockTemplate();
    report.setPage(page);
    return engine.prepare(report);
}

ReportTemplate templateOf(const QStringList &lines)
{
    return ReportTemplate::fromText(lines.join(QLatin1Char('\n')), QStringLiteral("inline"));
}

QStringList pageTexts(const PreparedReport &report, int page)
{
    QStringList texts;
    for (const PagePrimitive &primitive : report.primitives(page)) {
        if (primitive.kind == PrimitiveKind::Text)
            texts.append(primitive.text);
    }
    return texts;
}

// Pages are scanned in order and primitives in the order they were put on the page, so the first
// exact match wins; non-text primitives never match.
PreparedReport::Position locate(const PreparedReport &report, const QString &text)
{
    for (int page = 0; page < report.pageCount(); ++page) {
        const QList<PagePrimitive> primitives = report.primitives(page);
        for (int index = 0; index < primitives.size(); ++index) {
            if (primitives.at(index).kind == PrimitiveKind::Text && primitives.at(index).text == text)
                return {page, index};
        }
    }
    return {-1, -1};
}

PagePrimitive primitiveAt(const PreparedReport &report, PreparedReport::Position position)
{
    return report.primitive(position.page, position.primitive);
}

QString sourcePath(const QString &relative)
{
    return QStringLiteral(REPORT_TEST_SOURCE_DIR "/") + relative;
}

QByteArray readFile(const QString &path)
{
    // An empty array stands both for a file that could not be opened and for an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString runTool(const QString &program, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        qFatal("%s is missing: install poppler-utils", qPrintable(program));
    QProcess process;
    process.start(program, arguments);
    // A timeout after 30 seconds or a non-zero exit gives an empty string, so the PDF helpers then
    // find nothing.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

namespace {

// PDF tools measure in points, 72 to the inch of 25.4 mm; 595.28 x 841.89 pts divides to 210 x 297
// mm.
constexpr double pointsPerMm = 72 / 25.4;

} // namespace

QList<QSizeF> pdfPageSizes(const QString &path)
{
    QList<QSizeF> sizes;
    const QRegularExpression pageSize(QStringLiteral("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts"));
    // The page range makes pdfinfo print one size line per page, not only the first; each match
    // adds one size, in page order.
    auto found = pageSize.globalMatch(runTool("pdfinfo", {"-f", "1", "-l", "999", path}));
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) / pointsPerMm);
    }
    return sizes;
}

QPointF pdfWordTopLeft(const QString &path, const QString &word)
{
    // pdftotext -bbox writes each word inside its box; the first word equal to `word` gives xMin
    // and yMin, in points from the top left corner.
    const QRegularExpression box(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>%1</word>").arg(word));
    const QRegularExpressionMatch match = box.match(runTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"}));
    if (!match.hasMatch())
        return QPointF(-1, -1);
    return QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()) / pointsPerMm;
}

} // namespace ReportFixture
