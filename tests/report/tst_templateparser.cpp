/*
 * Checks the report template reader in two ways. The stock template from resources is parsed and
 * its bands, page and objects are read back through bands(), page() and findObject(). Small inline
 * templates built by templateOf are parsed, and their errors are reported as "inline:" followed by
 * a 1-based line number. Every refused input surfaces as a ReportError, whether thrown by
 * fromFile, templateOf or setObjectText, and the tests compare only the start of its message().
 * The tests need no GUI.
 */
#include "ReportFixture.h"

#include "platform/report/ReportError.h"
#include "platform/report/ReportTemplate.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixture;

class TestTemplateParser : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryPartOfATemplate();
    void readsFromAFileAsFromAResource();
    void missingFileIsAnError();
    void quotedValues_data();
    void quotedValues();
    void rejectsBadTemplates_data();
    void rejectsBadTemplates();
    void setObjectTextReplacesANamedText();
};

void TestTemplateParser::readsEveryPartOfATemplate()
{
    const ReportTemplate report = stockTemplate();
    QCOMPARE(report.title(), QStringLiteral("Stock by region"));
    QCOMPARE(report.page().size, QSizeF(210, 297));
    // The printable area is the page less 10 mm on each side: 210 - 10 - 10 = 190 wide and 297 -
    // 10 - 10 = 277 high, starting at (10, 10).
    QCOMPARE(report.page().printableArea(), QRectF(10, 10, 190, 277));

    const std::vector<ReportBand> &bands = report.bands();
    // Only the top-level list is counted; the subreport and its own bands sit in the children of
    // the group footer and add nothing to these five.
    QCOMPARE(bands.size(), size_t(5));
    QCOMPARE(bands[0].kind, BandKind::Title);
    QCOMPARE(bands[1].kind, BandKind::GroupHeader);
    // The condition is kept as written, brackets and inner quotes included, not evaluated at parse
    // time.
    QCOMPARE(bands[1].condition, QStringLiteral("[rows.\"Region\"]"));
    QVERIFY(bands[1].startsNewPage);
    QVERIFY(!bands[2].startsNewPage);
    QVERIFY(bands[2].stretch && bands[2].maySplit);
    QCOMPARE(bands[3].kind, BandKind::MasterData);
    QCOMPARE(bands[3].dataset, QStringLiteral("rows"));
    QCOMPARE(bands[4].kind, BandKind::GroupFooter);
    QCOMPARE(bands[4].group, QStringLiteral("Shop"));

    // Nesting is two levels deep here: the group footer holds the subreport, and the subreport
    // holds its own master-data band over the "detail" dataset.
    const ReportBand &subreport = bands[4].children.at(0);
    QCOMPARE(subreport.kind, BandKind::Subreport);
    QCOMPARE(subreport.left, 10.0);
    QCOMPARE(subreport.children.at(0).dataset, QStringLiteral("detail"));

    const ReportObject *title = report.findObject(QStringLiteral("memo1"));
    QVERIFY(title);
    QCOMPARE(title->rect, QRectF(0, 0, 190, 8));
    QCOMPARE(title->font, (ReportFont{QStringLiteral("Arial"), 14, true, false}));

    const ReportObject *regionName = report.findObject(QStringLiteral("RegionName"));
    QCOMPARE(regionName->font, (ReportFont{QStringLiteral("Arial"), 12, true, true}));
    const ReportObject *shopName = report.findObject(QStringLiteral("ShopName"));
    QCOMPARE(shopName->font, (ReportFont{QStringLiteral("Arial"), 10, false, false}));   // the report's default
    QVERIFY(report.findObject(QStringLiteral("Description"))->stretch);
    QCOMPARE(report.findObject(QStringLiteral("Delivered"))->dateFormat, QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(report.findObject(QStringLiteral("Checked"))->kind, ObjectKind::CheckBox);
    QCOMPARE(report.findObject(QStringLiteral("Checked"))->value, QStringLiteral("[rows.\"Checked\"]"));
    QCOMPARE(report.findObject(QStringLiteral("Rule"))->kind, ObjectKind::Line);
    QCOMPARE(report.findObject(QStringLiteral("SupplierName"))->text, QStringLiteral("[detail.\"Supplier\"]"));
}

void TestTemplateParser::readsFromAFileAsFromAResource()
{
    // The folder and the copy inside it are removed when the QTemporaryDir goes out of scope.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("copy.report"));
    // A fresh folder is needed because QFile::copy does not overwrite an existing file.
    QVERIFY(QFile::copy(QStringLiteral(":/templates/stock.report"), path));

    const ReportTemplate fromFile = ReportTemplate::fromFile(path);
    const ReportTemplate fromResource = stockTemplate();
    // Only the band count and one nested object's rect are compared, enough to show that both
    // sources go through the same parser.
    QCOMPARE(fromFile.bands().size(), fromResource.bands().size());
    QCOMPARE(fromFile.findObject(QStringLiteral("SupplierName"))->rect,
             fromResource.findObject(QStringLiteral("SupplierName"))->rect);
}

void TestTemplateParser::missingFileIsAnError()
{
    // An unreadable path throws rather than giving back an empty template.
    QVERIFY_THROWS_EXCEPTION(ReportError, ReportTemplate::fromFile(QStringLiteral("/no/such/file.report")));
}

void TestTemplateParser::quotedValues_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("text");

    // Unquoted values lose their outer spaces, so "  Persona:  " reads as "Persona:".
    QTest::newRow("plain, trimmed") << "  Persona:  " << "Persona:";
    QTest::newRow("outer spaces kept") << "\"  Persona:  \"" << "  Persona:  ";
    QTest::newRow("empty") << "\"\"" << "";
    // Inside quotes a backslash escapes the next character, so \" gives a quote and \n a line
    // break.
    QTest::newRow("escaped quote") << R"("say \"yes\"")" << "say \"yes\"";
    QTest::newRow("line break") << R"("one\ntwo")" << "one\ntwo";
    // Only the first equals sign separates the property from its value; any later ones stay in the
    // text.
    QTest::newRow("equals sign in text") << "a = b" << "a = b";
    // A value that does not start with a quote is taken as it stands, even if quotes appear inside
    // it.
    QTest::newRow("field with quotes, unquoted") << "[rows.\"name\"]" << "[rows.\"name\"]";
}

void TestTemplateParser::quotedValues()
{
    QFETCH(QString, written);
    QFETCH(QString, text);
    // The smallest template that holds a text object: a title band with a height, and under it one
    // object whose properties are indented four spaces.
    const ReportTemplate report = templateOf({
        "band title Title",
        "  height = 10",
        "  text Memo1",
        "    rect = 0 0 190 8",
        "    text = " + written,
    });
    QCOMPARE(report.findObject(QStringLiteral("Memo1"))->text, text);
}

void TestTemplateParser::rejectsBadTemplates_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");   // the start of the error, with its line

    const QString band = QStringLiteral("band title Title");
    // Each message is a prefix that starts with the 1-based line of the list where the error is
    // found; here the tab is on the second line, so the message begins "inline:2:".
    QTest::newRow("tab indent") << QStringList{band, "\theight = 5"} << "inline:2: indent with spaces";
    QTest::newRow("unknown band kind") << QStringList{"band footer F"} << "inline:1: unknown band kind";
    QTest::newRow("object at top level") << QStringList{"text Memo1"} << "inline:1: only bands";
    QTest::newRow("unknown property") << QStringList{band, "  colour = red"} << "inline:2: a title band has no property \"colour\"";
    QTest::newRow("newpage on a master band")
        << QStringList{"band masterdata M", "  dataset = rows", "  newpage = yes"} << "inline:3: a masterdata band has no property";
    QTest::newRow("object without rect") << QStringList{band, "  text Memo1", "    text = x"} << "inline:2: the object Memo1 has no rect";
    QTest::newRow("rect of three numbers") << QStringList{band, "  text Memo1", "    rect = 0 0 10"} << "inline:3: rect is";
    QTest::newRow("font without size") << QStringList{band, "  text Memo1", "    rect = 0 0 1 1", "    font = Arial bold"}
                                       << "inline:4: font is";
    QTest::newRow("bad flag") << QStringList{band, "  stretch = maybe"} << "inline:2: stretch is yes or no";
    QTest::newRow("bad date format") << QStringList{band, "  text D", "    rect = 0 0 1 1", "    format = #,##0"}
                                     << "inline:4: format is a date pattern";
    QTest::newRow("check box without a field") << QStringList{band, "  check C", "    rect = 0 0 4 4", "    value = 1"}
                                               << "inline:2: the check box C needs a value";
    QTest::newRow("unclosed quote") << QStringList{band, "  text Memo1", "    text = \"open"} << "inline:3: the quoted value is not closed";
    QTest::newRow("indented under a property") << QStringList{band, "  height = 5", "    stretch = yes"}
                                               << "inline:3: a property cannot hold";
    QTest::newRow("indentation between levels") << QStringList{band, "    height = 5", "  stretch = yes"}
                                                << "inline:3: the indentation does not match";
    // The second title band is reported on its own line, not on the first one.
    QTest::newRow("two titles") << QStringList{band, "band title Other"} << "inline:2: a band list has one title band";
    QTest::newRow("group without condition")
        << QStringList{"band groupheader G", "band masterdata M", "  dataset = rows"} << "inline:1: the group header G has no condition";
    QTest::newRow("master without dataset") << QStringList{"band masterdata M"} << "inline:1: the master-data band M has no dataset";
    QTest::newRow("group without master")
        << QStringList{"band groupheader G", "  condition = [rows.\"a\"]"} << "inline:1: groups need a master-data band";
    QTest::newRow("footer of an unknown group")
        << QStringList{"band masterdata M", "  dataset = rows", "band groupfooter F", "  group = Nothing"}
        << "inline:3: the group footer F names no group header";
    QTest::newRow("subreport at top level") << QStringList{"band subreport S"} << "inline:1: a subreport band must stand inside";
    QTest::newRow("subreport without master") << QStringList{band, "  band subreport S", "    band title T"}
                                              << "inline:2: the subreport S has no master-data band";
    // Only subreport bands may nest, so a title band inside another band is refused on its own
    // line.
    QTest::newRow("band inside a band") << QStringList{band, "  band title Inner"} << "inline:2: only a subreport band may stand";
    // Band names and object names share one namespace: the band is already called Title, so an
    // object with that name collides.
    QTest::newRow("name used twice") << QStringList{band, "  text Title", "    rect = 0 0 1 1"} << "inline:2: the name Title is used twice";
}

void TestTemplateParser::rejectsBadTemplates()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    // A plain try and catch is used because the message must be checked as well as the exception
    // type; QFAIL runs only if templateOf returns.
    try {
        templateOf(lines);
        QFAIL("the template was accepted");
    } catch (const ReportError &error) {
        QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
    }
}

void TestTemplateParser::setObjectTextReplacesANamedText()
{
    ReportTemplate report = stockTemplate();
    // The replacement text is stored as given, with no parsing or escaping.
    report.setObjectText(QStringLiteral("Memo1"), QStringLiteral("Expiring by 31/12/2015"));
    QCOMPARE(report.findObject(QStringLiteral("Memo1"))->text, QStringLiteral("Expiring by 31/12/2015"));
    // Only text objects can be renamed this way: Checked is a check box, so the call throws, and
    // so does an unknown name.
    QVERIFY_THROWS_EXCEPTION(ReportError, report.setObjectText(QStringLiteral("Checked"), QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(ReportError, report.setObjectText(QStringLiteral("NoSuchMemo"), QStringLiteral("x")));
}

QTEST_GUILESS_MAIN(TestTemplateParser)
#include "tst_templateparser.moc"
