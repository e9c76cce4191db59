/*
 * Tests ReportEngine by preparing templates, built from inline text or from the stock resource,
 * over MemoryDatasets and checking the result two ways. It checks the page primitives, which are
 * what gets drawn, and the band list (prepared.bands), which holds the text outputs. Rects in the
 * templates are left, top, width and height in millimetres, and the prepared pages put bands 10 mm
 * from the top. Several tests check that both views agree, also after grouping, stretching,
 * splitting across pages and editing a piece of a split text.
 */
#include "ReportFixture.h"
#include "support/PageProbe.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/PlainTextExporter.h"
#include "platform/report/ReportError.h"
#include "platform/report/TextBlock.h"

#include <QDate>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

using namespace ReportFixture;

namespace {

// The engine gets the datasets by pointer, so callers keep them alive on their stack for the call;
// the Italian default gives the comma decimal that fieldValues expects.
PreparedReport prepare(const ReportTemplate &report, const QList<ReportDataset *> &datasets,
                       const QLocale &locale = italian())
{
    ReportEngine engine(locale);
    for (ReportDataset *dataset : datasets)
        engine.addDataset(dataset);
    return engine.prepare(report);
}

// Non-text primitives such as check boxes and lines are left out, so the list holds only printed
// strings, page after page.
QStringList allTexts(const PreparedReport &report)
{
    QStringList texts;
    for (int page = 0; page < report.pageCount(); ++page)
        texts += pageTexts(report, page);
    return texts;
}

// A band appears once for each time it was printed, so a data band shows up once per row.
QStringList bandNames(const PreparedReport &report)
{
    QStringList names;
    for (const PreparedBand &band : report.bands)
        names.append(band.name);
    return names;
}

// A band list with one master-data band over "r" holding a text.
QStringList rowTemplate(const QString &text, const QString &format = QString())
{
    // The 190 mm wide box spans the whole printable width; format is added only when given, so an
    // empty format leaves the value's default formatting.
    QStringList lines{"band masterdata Rows", "  dataset = r", "  height = 5", "  text Value", "    rect = 0 0 190 5",
                      "    text = " + text};
    if (!format.isEmpty())
        lines << "    format = " + format;
    return lines;
}

// A title that leaves 77 mm of the first page, then a row with one
// stretching text.
ReportTemplate tallTitleAndLongText(bool maySplit)
{
    // With the top margin at 10 mm and the bottom at 287 mm, a 200 mm title ends at 210 mm and
    // leaves 77 mm. The title is band 0 and the row band 1, with Long as its object 0, which
    // piecesOfLongText and bandThatDoesNotFit rely on.
    return templateOf({
        "band title Title", "  height = 200",
        "  text Memo1", "    rect = 0 0 190 8", "    text = Title",
        "band masterdata Rows", "  dataset = r", "  height = 6", "  stretch = yes", maySplit ? "  split = yes" : "  split = no",
        "  text Long", "    rect = 0 1 190 5", "    stretch = yes", "    text = [r.\"long\"]",
    });
}

// Where the pieces of the row's text lie, page by page.
QList<PreparedReport::Position> piecesOfLongText(const PreparedReport &report)
{
    // Band 1, object 0 is the row's Long text in tallTitleAndLongText, so each match is one piece
    // of it.
    QList<PreparedReport::Position> pieces;
    for (int page = 0; page < report.pageCount(); ++page) {
        const QList<PagePrimitive> primitives = report.primitives(page);
        for (int index = 0; index < primitives.size(); ++index) {
            if (primitives.at(index).band == 1 && primitives.at(index).object == 0)
                pieces.append({page, index});
        }
    }
    return pieces;
}

QString numberedLines(int count)
{
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines.append(QStringLiteral("Line %1").arg(line));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix.
class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void noRowsPrintsTheTitleOnly();
    void eachOuterGroupStartsANewPage();
    void groupBandsFollowTheConditionChanges();
    void stretchingTextGrowsItsBand_data();
    void stretchingTextGrowsItsBand();
    void textThatDoesNotGrowIsClippedToItsBox_data();
    void textThatDoesNotGrowIsClippedToItsBox();
    void bandThatDoesNotFit_data();
    void bandThatDoesNotFit();
    void editingAPieceOfASplitText();
    void checkBoxFollowsItsValue_data();
    void checkBoxFollowsItsValue();
    void subreportInAFooterListsTheDetailOfItsGroup();
    void subreportInAMasterBandListsTheDetailOfEachRow();
    void fieldValues_data();
    void fieldValues();
    void repeatedValuesShareOneString();
    void unknownNamesFail_data();
    void unknownNamesFail();
    void arialResolvesToAnInstalledFamily();
};

void TestReportEngine::noRowsPrintsTheTitleOnly()
{
    // Memo1's text is replaced so the check does not depend on the title text of the resource.
    ReportTemplate report = stockTemplate();
    report.setObjectText(QStringLiteral("Memo1"), QStringLiteral("Nothing to list"));
    // The empty datasets keep the names and columns of the stock ones, so every field of the
    // template still resolves.
    MemoryDataset rows(QStringLiteral("rows"), stockRows()->columnNames());
    MemoryDataset suppliers(QStringLiteral("detail"), {"Shop", "Supplier"});

    const PreparedReport prepared = prepare(report, {&rows, &suppliers});

    QCOMPARE(prepared.pageCount(), 1);
    QCOMPARE(allTexts(prepared), QStringList{"Nothing to list"});
    QCOMPARE(bandNames(prepared), QStringList{"Title"});
}

void TestReportEngine::eachOuterGroupStartsANewPage()
{
    const PreparedReport prepared = preparedStock();

    QCOMPARE(prepared.pageCount(), 2);
    const QStringList first = pageTexts(prepared, 0);
    const QStringList second = pageTexts(prepared, 1);
    QVERIFY(first.contains("Stock by region") && first.contains("North") && first.contains("Alpha") && first.contains("Beta"));
    QVERIFY(!first.contains("South"));
    QCOMPARE(second.first(), QStringLiteral("Region:"));
    QVERIFY(second.contains("South") && second.contains("Gamma") && second.contains("Corto"));

    // The first group follows the title; the second starts at the top of its page.
    QCOMPARE(primitiveAt(prepared, locate(prepared, "North")).rect.top(), 10.0 + 12.0);
    QCOMPARE(primitiveAt(prepared, locate(prepared, "South")).rect.top(), 10.0);
    // Outline entries are one for each region (North, South) and one for each shop (Alpha, Beta,
    // Gamma).
    QCOMPARE(prepared.outline().size(), 5);   // two regions, three shops
}

void TestReportEngine::groupBandsFollowTheConditionChanges()
{
    // Each band holds one text object named after the band plus "Text", with the band's condition,
    // dataset or group on its second line.
    auto objectBand = [](const QString &kind, const QString &name, const QString &property, const QString &text) {
        return QStringList{"band " + kind + " " + name, "  " + property, "  height = 5", "  text " + name + "Text",
                           "    rect = 0 0 190 5", "    text = " + text};
    };
    const ReportTemplate report = templateOf(
        objectBand("groupheader", "Outer", "condition = [r.\"a\"]", "Outer [r.\"a\"]")
        + objectBand("groupheader", "Inner", "condition = [r.\"b\"]", "Inner [r.\"b\"]")
        + objectBand("masterdata", "Rows", "dataset = r", "Row [r.\"n\"]")
        + objectBand("groupfooter", "InnerEnd", "group = Inner", "End inner [r.\"b\"] after [r.\"n\"]")
        + objectBand("groupfooter", "OuterEnd", "group = Outer", "End outer [r.\"a\"] after [r.\"n\"]"));
    MemoryDataset rows(QStringLiteral("r"), {"a", "b", "n"},
                       {{"A", "x", 1}, {"A", "x", 2}, {"A", "y", 3}, {"B", "y", 4}});

    const PreparedReport prepared = prepare(report, {&rows});

    // When b changes from x to y at row 3, the inner footer prints first with row 2's values, then
    // the new inner header. At row 4 a changes, so both footers close with row 3's values, inner
    // first. "Inner y" then starts again under B although b did not change.
    const QStringList expected{"Outer A", "Inner x", "Row 1", "Row 2", "End inner x after 2",
                               "Inner y", "Row 3", "End inner y after 3", "End outer A after 3",
                               "Outer B", "Inner y", "Row 4", "End inner y after 4", "End outer B after 4"};
    QCOMPARE(allTexts(prepared), expected);
    QStringList outline;
    for (const PreparedReport::OutlineEntry &entry : prepared.outline())
        outline.append(QString::number(entry.level) + entry.text);
    // Level 0 entries are outer groups and level 1 entries are inner groups, prefixed here by
    // their level.
    QCOMPARE(outline, (QStringList{"0A", "1x", "1y", "0B", "1y"}));
}

void TestReportEngine::stretchingTextGrowsItsBand_data()
{
    QTest::addColumn<bool>("bandStretches");
    QTest::newRow("stretching band") << true;
    QTest::newRow("fixed band") << false;
}

void TestReportEngine::stretchingTextGrowsItsBand()
{
    QFETCH(bool, bandStretches);
    const ReportTemplate report = templateOf({
        "band masterdata Rows", "  dataset = r", "  height = 12", bandStretches ? "  stretch = yes" : "  stretch = no",
        "  text Label", "    rect = 0 0 30 5", "    text = Label",
        "  text Long", "    rect = 30 0 100 5", "    stretch = yes", "    text = [r.\"long\"]",
        "  text Beside", "    rect = 140 0 50 5", "    text = Beside",
        "  text Below", "    rect = 30 6 100 5", "    text = Below",
        "  text Aside", "    rect = 0 6 25 5", "    text = Aside",
        "  line Foot", "    rect = 0 11.5 190 0",
    });
    // Thirty repeats of three words cannot fit in a 100 mm line, so the text wraps over many
    // lines; the second row's "short" fits its box.
    const QString longText = QStringLiteral("words that wrap ").repeated(30).trimmed();
    MemoryDataset rows(QStringLiteral("r"), {"long"}, {{longText}, {"short"}});

    const PreparedReport prepared = prepare(report, {&rows});

    // Each row puts six primitives, in the order of its objects, so indexes 0 to 5 are the first
    // row and index 6 is the second row's Label.
    const QList<PagePrimitive> first = prepared.primitives(0);   // Label, Long, Beside, Below, Aside, Foot
    const double bandTop = 10.0;
    // growth is how far Long grew past its 5 mm box.
    const double growth = first.at(1).rect.height() - 5.0;
    if (bandStretches) {
        QCOMPARE(first.at(1).text, longText);
        QVERIFY2(growth > 5.0, "the long text did not grow");
    } else {
        QCOMPARE(growth, 0.0);   // in a fixed band it keeps to its box
        // Long has stretch = yes, but in a band that does not stretch it is cut to a leading part
        // of the text.
        QVERIFY(first.at(1).text.size() < longText.size() && longText.startsWith(first.at(1).text));
    }
    QCOMPARE(first.at(2).rect.top(), bandTop);                 // beside the grown text: stays
    // An object below the grown text that overlaps its 30 to 130 mm span moves down by the growth.
    // Below (30 to 130) moves, Aside (0 to 25) does not, and the full-width rule at 11.5 mm moves.
    QCOMPARE(first.at(3).rect.top(), bandTop + 6.0 + growth);  // under it: moves down by the growth
    QVERIFY(first.at(3).rect.top() >= first.at(1).rect.bottom());
    QCOMPARE(first.at(4).rect.top(), bandTop + 6.0);           // under the label only: stays
    QCOMPARE(first.at(5).rect.top(), bandTop + 11.5 + growth); // rule across the band: moves
    QCOMPARE(prepared.bands.at(0).height, 12.0 + growth);
    // Band-list rects are relative to the band, page rects to the page, hence 6 + growth here
    // against 10 + 6 + growth above.
    QCOMPARE(prepared.bands.at(0).objects.at(3).rect.top(), 6.0 + growth);
    // The next row starts under the grown band.
    QCOMPARE(prepared.primitive(0, 6).rect.top(), bandTop + 12.0 + growth);
}

void TestReportEngine::textThatDoesNotGrowIsClippedToItsBox_data()
{
    QTest::addColumn<QString>("code");
    // The code box is 30 mm wide and 5 mm high, one line, so shown is the part of the code that
    // fits in the default font.
    QTest::addColumn<QString>("shown");   // what the code box shows
    QTest::newRow("fits") << "K1" << "K1";
    QTest::newRow("one word wider than the box") << "ABILITAZIONEMONTAGGIOPONTEGGI" << "ABILITAZIONEMO";
    // A word that fits is kept whole with its trailing space, and the next line is dropped.
    QTest::newRow("words over two lines") << "Sicurezza sul lavoro" << "Sicurezza sul ";
    QTest::newRow("line breaks") << "K1\nK2\nK3" << "K1";
}

// A code, a surname and a note that do not stretch, beside and above a
// description that does: only the description grows, and the others show
// what fits in their boxes, in whole lines, on the page and in the band
// list alike.
void TestReportEngine::textThatDoesNotGrowIsClippedToItsBox()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    const ReportTemplate report = templateOf({
        "band masterdata Rows", "  dataset = r", "  height = 10", "  stretch = yes", "  split = yes",
        "  text Code", "    rect = 0 0 30 5", "    text = [r.\"code\"]",
        "  text Surname", "    rect = 30 0 40 5", "    font = Arial 10 bold italic", "    text = [r.\"surname\"]",
        "  text Description", "    rect = 70 0 120 5", "    stretch = yes", "    text = [r.\"description\"]",
        "  text Note", "    rect = 0 5 70 5", "    font = Arial 8", "    text = [r.\"description\"]",
    });
    const QString surname = QStringLiteral("Bevilacqua Montecatini della Gherardesca");
    const QString description = QStringLiteral("una descrizione lunga che va a capo ").repeated(6).trimmed();
    MemoryDataset rows(QStringLiteral("r"), {"code", "surname", "description"},
                       {{code, surname, description}, {code, surname, description}});

    const PreparedReport prepared = prepare(report, {&rows});

    QCOMPARE(prepared.pageCount(), 1);
    // An empty list passes; otherwise its lines become the failure message.
    const QStringList overlaps = overlappingTexts(prepared);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1Char('\n'))));
    const QList<PagePrimitive> primitives = prepared.primitives(0);
    // Each row puts four primitives, Code, Surname, Description and Note, so index 4 is the second
    // row's Code.
    QCOMPARE(primitives.at(0).text, shown);
    QCOMPARE(primitives.at(0).rect.height(), 5.0);
    QVERIFY(surname.startsWith(primitives.at(1).text) && primitives.at(1).text.size() < surname.size());
    QCOMPARE(primitives.at(2).text, description);   // the stretching text grows as before
    QVERIFY(primitives.at(2).rect.height() > 10.0);
    QVERIFY(description.startsWith(primitives.at(3).text) && primitives.at(3).text.size() < description.size());
    QCOMPARE(prepared.bands.at(0).objects.at(0).text, shown);   // the text outputs show what the page shows
    // The second row starts where the first, grown by its description, ends.
    QCOMPARE(primitives.at(4).rect.top(), 10.0 + prepared.bands.at(0).height);
}

void TestReportEngine::bandThatDoesNotFit_data()
{
    QTest::addColumn<bool>("maySplit");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QList<int>>("piecePages");

    // 200 mm of title leave 77 mm of the first page.
    QTest::newRow("may split: continues on the next page") << true << 30 << QList<int>{0, 1};
    QTest::newRow("may not split: moves whole to the next page") << false << 30 << QList<int>{1};
    // One hundred lines are taller than the 277 mm between the margins; the band first moves to
    // page 1, then splits onto page 2.
    QTest::newRow("may not split, taller than a page: split all the same") << false << 100 << QList<int>{1, 2};
}

void TestReportEngine::bandThatDoesNotFit()
{
    QFETCH(bool, maySplit);
    QFETCH(int, lineCount);
    QFETCH(QList<int>, piecePages);
    const ReportTemplate report = tallTitleAndLongText(maySplit);
    const QString longText = numberedLines(lineCount);
    MemoryDataset rows(QStringLiteral("r"), {"long"}, {{longText}});

    const PreparedReport prepared = prepare(report, {&rows});

    // The row's text gives no font, so the line height of a default ReportFont is the height of
    // each of its lines.
    const double lineHeight = TextBlock(QStringLiteral("x"), ReportFont(), 190, TextAlignment::Left).lineHeightMm();
    QList<int> pages;
    QStringList pieces;
    for (int page = 0; page < prepared.pageCount(); ++page) {
        for (const PagePrimitive &primitive : prepared.primitives(page)) {
            if (primitive.object != 0 || primitive.band != 1)
                continue;
            pages.append(page);
            pieces.append(primitive.text);
            // The bottom margin check applies only when splitting is allowed.
            QVERIFY2(primitive.rect.bottom() <= 287.0 + 1e-6 || !maySplit, "a piece runs past the bottom margin");
            const int pieceLines = primitive.text.count(QLatin1Char('\n')) + (primitive.text.endsWith('\n') ? 0 : 1);
            QVERIFY2(pieceLines * lineHeight <= primitive.rect.height() + 1e-6, "a piece has more lines than room");
            if (page > pages.first())
                QCOMPARE(primitive.rect.top(), 10.0);   // a continuation starts at the top of its page
        }
    }
    QCOMPARE(pages, piecePages);
    // Joining the pieces in page order gives back the text exactly, so a split neither drops nor
    // repeats characters.
    QCOMPARE(pieces.join(QString()), longText);   // split between lines, nothing lost or repeated
    for (const QString &piece : std::as_const(pieces).mid(0, pieces.size() - 1))
        QVERIFY2(piece.endsWith(QLatin1Char('\n')), "a piece ends inside a line");
    QCOMPARE(prepared.bands.at(1).objects.at(0).text, longText);   // the band list keeps the whole text once
    // A split band records the page it starts on.
    QCOMPARE(prepared.bands.at(1).page, piecePages.first());
}

// Each page shows its own lines of a split text: editing them on one page
// leaves the other page's lines as they were, and the band list (the text
// outputs) gets the whole text with the edit.
void TestReportEngine::editingAPieceOfASplitText()
{
    const QString longText = numberedLines(30);
    MemoryDataset rows(QStringLiteral("r"), {"long"}, {{longText}});
    PreparedReport prepared = prepare(tallTitleAndLongText(true), {&rows});
    const QList<PreparedReport::Position> pieces = piecesOfLongText(prepared);
    // Thirty lines with splitting allowed give one piece on page 0 and one on page 1.
    QCOMPARE(pieces.size(), 2);
    const auto textAt = [&](PreparedReport::Position at) { return prepared.primitive(at.page, at.primitive).text; };
    const QString first = textAt(pieces.at(0));
    const QString second = textAt(pieces.at(1));

    const QString edited = QStringLiteral("Edited first page\nover two lines\n");
    prepared.setPrimitiveText(pieces.at(0).page, pieces.at(0).primitive, edited);
    QCOMPARE(textAt(pieces.at(0)), edited);
    QCOMPARE(textAt(pieces.at(1)), second);
    // The band list holds the pieces joined, so an edit to one piece shows in the whole text next
    // to the other piece as it was.
    QCOMPARE(prepared.bands.at(1).objects.at(0).text, edited + second);

    prepared.setPrimitiveText(pieces.at(1).page, pieces.at(1).primitive, QStringLiteral("Last page"));
    QCOMPARE(textAt(pieces.at(0)), edited);
    QCOMPARE(textAt(pieces.at(1)), QStringLiteral("Last page"));
    QCOMPARE(prepared.bands.at(1).objects.at(0).text, edited + QStringLiteral("Last page"));
    QVERIFY(PlainTextExporter::lines(prepared).join('\n').contains(QStringLiteral("over two lines")));
    PreparedReport::Position found;
    // The search ignores case, so "last PAGE" finds the edited "Last page" from the start of the
    // report.
    QVERIFY(prepared.findText(QStringLiteral("last PAGE"), {0, 0}, &found));
    QCOMPARE(found, pieces.at(1));
    QVERIFY(!first.isEmpty() && !prepared.findText(first.left(first.indexOf('\n')), {0, 0}, &found));
}

void TestReportEngine::checkBoxFollowsItsValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("checked");

    // Any non-zero number checks the box, -1 included; text "0" and "1" count like numbers, and
    // null leaves it unchecked.
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("null") << QVariant() << false;
    QTest::newRow("-1") << QVariant(-1) << true;
    QTest::newRow("text 0") << QVariant("0") << false;
    QTest::newRow("text 1") << QVariant("1") << true;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
}

void TestReportEngine::checkBoxFollowsItsValue()
{
    QFETCH(QVariant, value);
    QFETCH(bool, checked);
    const ReportTemplate report = templateOf({
        "band masterdata Rows", "  dataset = r", "  height = 5",
        "  check Presente", "    rect = 180 0 5 5", "    value = [r.\"presente\"]",
    });
    // The column is "Presente" while the template asks for "presente"; the lookup ignores case.
    MemoryDataset rows(QStringLiteral("r"), {"Presente"}, {{value}});

    const PreparedReport prepared = prepare(report, {&rows});

    const PagePrimitive box = prepared.primitive(0, 0);
    QCOMPARE(box.kind, PrimitiveKind::CheckBox);
    QCOMPARE(box.checked, checked);
    QCOMPARE(prepared.bands.at(0).objects.at(0).checked, checked);
}

void TestReportEngine::subreportInAFooterListsTheDetailOfItsGroup()
{
    const auto rows = stockRows();
    const auto suppliers = stockSuppliers();
    const PreparedReport prepared = prepare(stockTemplate(), {rows.get(), suppliers.get()});

    // North: Alpha's two rows, then its footer with suppliers Acme and Brill. Beta's footer has no
    // supplier rows. South: Gamma with Corto, so the bands at 6, 7 and 15 are the supplier rows.
    const QStringList expected{"Title", "Region", "Shop", "Rows", "Rows", "ShopEnd", "SupplierRows", "SupplierRows",
                               "Shop", "Rows", "ShopEnd",
                               "Region", "Shop", "Rows", "ShopEnd", "SupplierRows"};
    QCOMPARE(bandNames(prepared), expected);
    QCOMPARE(prepared.bands.at(6).objects.at(0).text, QStringLiteral("Acme"));
    QCOMPARE(prepared.bands.at(7).objects.at(0).text, QStringLiteral("Brill"));
    QCOMPARE(prepared.bands.at(15).objects.at(0).text, QStringLiteral("Corto"));
    // Depth 1 marks a band printed inside the subreport.
    QCOMPARE(prepared.bands.at(15).depth, 1);
    // The detail is reopened for each shop, Beta included, although Beta has no suppliers.
    QCOMPARE(suppliers->reopenCount(), 3);   // once for each shop
    // Indented by the subreport: margin 10 + left 10.
    QCOMPARE(primitiveAt(prepared, locate(prepared, "Acme")).rect.left(), 20.0);
}

void TestReportEngine::subreportInAMasterBandListsTheDetailOfEachRow()
{
    const ReportTemplate report = templateOf({
        "band masterdata Masters", "  dataset = m", "  height = 5",
        "  text Code", "    rect = 0 0 50 5", "    text = Master [m.\"code\"]",
        "  band subreport Details",
        "    band masterdata DetailRows", "      dataset = d", "      height = 5",
        "      text Item", "        rect = 0 0 50 5", "        text = Detail [d.\"item\"]",
    });
    // The detail rows are out of master order and M2 has none, so the link has to pick rows by
    // code; M2 prints without details.
    MemoryDataset masters(QStringLiteral("m"), {"code"}, {{"M1"}, {"M2"}, {"M3"}});
    MemoryDataset details(QStringLiteral("d"), {"code", "item"}, {{"M3", "c"}, {"M1", "a"}, {"M1", "b"}});
    details.linkToMaster(QStringLiteral("code"), QStringLiteral("code"));

    const PreparedReport prepared = prepare(report, {&masters, &details});

    QCOMPARE(allTexts(prepared), (QStringList{"Master M1", "Detail a", "Detail b", "Master M2", "Master M3", "Detail c"}));
    // The details are reopened once for each of the three master rows.
    QCOMPARE(details.reopenCount(), 3);
}

void TestReportEngine::fieldValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("printed");

    const QLocale it = italian();
    const QString field = QStringLiteral("[r.\"V\"]");
    const QString dmy = QStringLiteral("dd/mm/yyyy");
    QTest::newRow("null prints empty") << QVariant() << field << QString() << it << "";
    QTest::newRow("null date prints empty") << QVariant() << field << dmy << it << "";
    // A database driver gives NULL as a null value of the column's type.
    QTest::newRow("typed null number prints empty") << QVariant(QMetaType::fromType<int>()) << field << QString() << it << "";
    QTest::newRow("text") << QVariant("Rossi") << field << QString() << it << "Rossi";
    // Dataset and column names are matched without regard to case, quoted or not.
    QTest::newRow("column found without regard to case") << QVariant("x") << "[r.\"v\"] and [R.V]" << QString() << it << "x and x";
    // "[text]" is no dataset and column pair, so it is printed as written.
    QTest::newRow("fixed text around fields") << QVariant(7) << "Id: [r.\"v\"] (fixed [text])" << QString() << it
                                              << "Id: 7 (fixed [text])";
    // In this pattern mm is the month, so 31 December 2015 prints "31/12/2015".
    QTest::newRow("date dd/mm/yyyy") << QVariant(QDate(2015, 12, 31)) << field << dmy << it << "31/12/2015";
    QTest::newRow("date with the locale's separator") << QVariant(QDate(2015, 12, 31)) << field << dmy
                                                      << QLocale(QLocale::German, QLocale::Germany) << "31.12.2015";
    QTest::newRow("day and month in two digits") << QVariant(QDate(2016, 1, 5)) << field << dmy << it << "05/01/2016";
    // Single letters drop the leading zero and yy keeps two digits of the year.
    QTest::newRow("short pattern") << QVariant(QDate(2016, 1, 5)) << field << "d/m/yy" << it << "5/1/16";
    // A date-time keeps only its date under a date pattern.
    QTest::newRow("date time") << QVariant(QDateTime(QDate(2015, 12, 31), QTime(10, 20))) << field << dmy << it << "31/12/2015";
    QTest::newRow("ISO date text") << QVariant("2015-12-31") << field << dmy << it << "31/12/2015";
    QTest::newRow("ISO date-time text") << QVariant("2015-12-31 10:20:00") << field << dmy << it << "31/12/2015";
    // Text that does not parse as an ISO date is printed unchanged.
    QTest::newRow("text that is no date") << QVariant("2015-12-31x") << field << dmy << it << "2015-12-31x";
    // The Italian locale prints a comma as the decimal separator.
    QTest::newRow("decimal number") << QVariant(12.5) << field << QString() << it << "12,5";
}

void TestReportEngine::fieldValues()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QLocale, locale);
    QFETCH(QString, printed);
    // The column is named "v"; the templates use both cases.
    MemoryDataset rows(QStringLiteral("r"), {"v"}, {{value}});

    const PreparedReport prepared = prepare(templateOf(rowTemplate(text, format)), {&rows}, locale);

    QCOMPARE(prepared.primitive(0, 0).text, printed);
    QCOMPARE(prepared.bands.at(0).objects.at(0).text, printed);
}

// A value printed on many rows is held once, whether the rows gave it as
// separate strings or the formatting made it anew for each row.
void TestReportEngine::repeatedValuesShareOneString()
{
    // Each row makes its name with fromLatin1, so equal names start out as separate strings.
    const auto row = [](const char *name) { return QVariantList{QString::fromLatin1(name), QDate(2015, 12, 31)}; };
    MemoryDataset rows(QStringLiteral("r"), {"name", "due"}, {row("Rossi"), row("Bianchi"), row("Rossi")});
    QStringList lines = rowTemplate(QStringLiteral("[r.\"name\"]"));
    lines << "  text Due" << "    rect = 0 0 50 5" << "    format = dd/mm/yyyy" << "    text = [r.\"due\"]";

    const PreparedReport prepared = prepare(templateOf(lines), {&rows});

    QCOMPARE(prepared.bands.size(), 3);
    const auto text = [&](int band, int object) { return prepared.bands.at(band).objects.at(object).text; };
    QCOMPARE(text(2, 0), QStringLiteral("Rossi"));
    QCOMPARE(text(1, 0), QStringLiteral("Bianchi"));
    // Equal data pointers show the first and third rows' "Rossi" share one buffer and not just
    // equal text.
    QVERIFY(text(0, 0).constData() == text(2, 0).constData());
    QCOMPARE(text(0, 1), QStringLiteral("31/12/2015"));
    // The date is formatted anew for each row, yet all three rows share one buffer.
    QVERIFY(text(0, 1).constData() == text(1, 1).constData() && text(1, 1).constData() == text(2, 1).constData());
    // The printings of an object share its name and how it is drawn.
    QVERIFY(prepared.bands.at(0).objects.at(1).style == prepared.bands.at(2).objects.at(1).style);
    QCOMPARE(prepared.bands.at(2).objects.at(1).name(), QStringLiteral("Due"));
}

void TestReportEngine::unknownNamesFail_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("dataset") << "[nowhere.\"v\"]" << "Il report non ha un insieme di dati di nome nowhere";
    QTest::newRow("column") << "[r.\"missing\"]" << "L'insieme di dati r non ha la colonna missing";
}

void TestReportEngine::unknownNamesFail()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    MemoryDataset rows(QStringLiteral("r"), {"v"}, {{1}});
    // prepare must throw a ReportError; getting past it fails the test.
    try {
        prepare(templateOf(rowTemplate(text)), {&rows});
        QFAIL("the report was prepared");
    } catch (const ReportError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestReportEngine::arialResolvesToAnInstalledFamily()
{
    // The family Arial maps to must be installed; where Arial itself is missing it must map to
    // Liberation Sans.
    const QString family = ReportFont::resolvedFamily(QStringLiteral("Arial"));
    QVERIFY2(QFontDatabase::hasFamily(family), qPrintable(family));
    if (!QFontDatabase::hasFamily(QStringLiteral("Arial")))
        QCOMPARE(family, QStringLiteral("Liberation Sans"));
    const ReportFont font{QStringLiteral("Arial"), 14, true, true};
    // QFontInfo reports the font actually matched, so this checks the resolved family is what gets
    // drawn, in bold and italic.
    const QFontInfo drawn(font.toReferenceFont());
    QCOMPARE(drawn.family(), family);
    QVERIFY(drawn.bold() && drawn.italic());
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
