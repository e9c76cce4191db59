// The six reports over a small database: what each prints (against reviewed
// golden files), page breaks, stretching and splitting, check boxes, the
// course report's subreport and filters, expiry dates, and the exports.
//
// VELMORIA_REGENERATE_GOLDEN=1 rewrites the golden files instead of
// comparing; review them by eye before keeping them.
#include "ReportsData.h"
#include "support/PageProbe.h"
#include "support/UserInput.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/TADOQuery.h"
#include "platform/report/ExportFormat.h"
#include "platform/report/ImageExporter.h"

#include <QAction>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ReportsData;

// Registers ExportFormat with the meta-type system, so QTest::addColumn<ExportFormat> and QFETCH
// can carry it in the rows of everyExportIsReadableByItsReader_data.
Q_DECLARE_METATYPE(ExportFormat)

namespace {

// VELMORIA_SOURCE_DIR is a string literal joined to the folder by literal concatenation, so the
// golden files are read from the source tree itself, and regenerating rewrites them there.
QString goldenPath(const QString &name)
{
    return QStringLiteral(VELMORIA_SOURCE_DIR "/tests/reports/golden/") + name;
}

// A file that cannot be opened gives an empty string rather than an error. Callers tell that case
// apart by what they then find in the text.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A missing program stops the whole test run through qFatal, not just the current test. Only
// standard output is kept, decoded as UTF-8, after waiting at most 30 seconds.
QString runTool(const QString &program, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        qFatal("%s is missing: install poppler-utils", qPrintable(program));
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of pdftotext's -bbox output that overlap another word of their
// page, as "page N: a over b".
QStringList overlappingWords(const QString &bbox)
{
    // One word of the bbox output: its box, shrunk as below, and the text between the tags.
    struct Word
    {
        QRectF box;
        QString text;
    };
    // Compiled once for every call. The four captures are xMin, yMin, xMax and yMax in that order,
    // and the fifth is the word, which cannot contain '<'.
    static const QRegularExpression wordPattern(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QStringList found;
    // Element 0 is everything before the first "<page " tag, so the loop starts at 1 and the loop
    // index is already the 1-based page number used in the messages.
    const QStringList pages = bbox.split(QStringLiteral("<page "), Qt::SkipEmptyParts);
    for (int page = 1; page < pages.size(); ++page) {
        QList<Word> words;
        for (const QRegularExpressionMatch &match : wordPattern.globalMatch(pages.at(page))) {
            const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
            const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
            // Glyph boxes of neighbouring words may touch: a tenth of a point is no overlap.
            words.append({QRectF(topLeft, bottomRight).adjusted(0.1, 0.1, -0.1, -0.1), match.captured(5)});
        }
        // Each unordered pair of words on a page is tested once, the earlier word first, so one
        // overlap is reported once as "a over b".
        for (int first = 0; first < words.size(); ++first) {
            for (int second = first + 1; second < words.size(); ++second) {
                // The boxes were shrunk by 0.1 on every side, so two words overlapping by up to
                // 0.2 are not reported. For example, xMax 100.15 against xMin 100.0 becomes 100.05
                // against 100.1, which no longer intersect.
                if (words.at(first).box.intersects(words.at(second).box))
                    found << QStringLiteral("page %1: %2 over %3").arg(page).arg(words.at(first).text, words.at(second).text);
            }
        }
    }
    return found;
}

} // namespace

// QtTest runs the slots in declaration order. initTestCase runs once, init runs before every test
// function and every data row, and cleanupTestCase runs once at the end.
class TestReportData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void reportsMatchTheirGoldenFiles_data();
    void reportsMatchTheirGoldenFiles();
    void groupsOnNewPagesGiveOnePerPage_data();
    void groupsOnNewPagesGiveOnePerPage();
    void longTextStretchesItsBandAndSplitsAcrossPages();
    void longValuesKeepToTheirBoxes_data();
    void longValuesKeepToTheirBoxes();
    void checkBoxIsCrossedOnlyForPresence();
    void missingKnowledgeFollowsThePresenceFlag();
    void courseReportPrintsParticipantsThenItsKnowledge();
    void courseFilters_data();
    void courseFilters();
    void typeFilterIgnoresTheCaseOfEveryLetter_data();
    void typeFilterIgnoresTheCaseOfEveryLetter();
    void expiryWithoutDateMeansFirstJanuary2051_data();
    void expiryWithoutDateMeansFirstJanuary2051();
    void rowWithoutADateIsNoExpiry_data();
    void rowWithoutADateIsNoExpiry();
    void sharedTemplateGetsItsOwnTitleBack();
    void expiryReportsCarryTheirPrintedTitle_data();
    void expiryReportsCarryTheirPrintedTitle();
    void emptyResultPreviewsTheTitleOnly();
    void failureReachesTheCallerAndNoPreviewShows();
    void everyExportIsReadableByItsReader_data();
    void everyExportIsReadableByItsReader();
    void previewSpeaksThroughTheProgramBoxes();
    void pageSetupPreparesTheReportAgainOnItsPage();

private:
    // Runs one of the named reports listed in run's map, as runReport does, forwarding the
    // optional preview handler.
    Shown run(const QString &report, const std::function<void(ReportPreviewDialog *)> &inPreview = {});

    // Created in initTestCase and deleted in cleanupTestCase, after the report forms have been
    // freed.
    AppFixture *m_app = nullptr;
    // One temporary folder for the whole run, removed with its contents when the test object is
    // destroyed. Tests that export pick their own file names inside it.
    QTemporaryDir m_folder;
};

void TestReportData::initTestCase()
{
    // Makes the resources compiled under the name velmoria available to the tests.
    Q_INIT_RESOURCE(velmoria);
    // The golden files hold Italian dates.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // The fixture is created after the default locale is set, so everything it and the forms
    // format afterwards uses Italian dates.
    m_app = new AppFixture;
    QVERIFY2(m_app->isValid(), qPrintable(m_app->db.error()));
    // The forms are created once for the whole run and are shared by every test. If the fixture is
    // invalid, QVERIFY2 returns first and no form is created.
    createReportForms();
    QVERIFY(m_folder.isValid());
}

void TestReportData::cleanupTestCase()
{
    // The forms go before the fixture, so they never outlive the connection they read through.
    freeReportForms();
    delete m_app;
}

void TestReportData::init()
{
    // seed empties all nine tables and inserts the base rows again. Rows that a test adds, such as
    // K4, the long values, Gialli's items or C7 and C8, therefore never reach the next test.
    seed(*m_app);
    // Clears the recorded message boxes, so checks on dialogs.boxes see only what the current test
    // caused.
    m_app->dialogs.clear();
}

// The reports by a short name, with the arguments the tests use.
Shown TestReportData::run(const QString &report, const std::function<void(ReportPreviewDialog *)> &inPreview)
{
    // Captured by value ([=]) in the two expiry commands, so both use the same limit: every date
    // up to and including 31/12/2015 counts.
    const QDate endOf2015(2015, 12, 31);
    // The map is built on every call, and at() throws std::out_of_range for a name that is not
    // listed.
    const std::map<QString, std::function<void()>> commands = {
        {"missing", [] { FormStampe->StampaPersoneSenzaConoscenzaRichiesta(); }},
        {"roles", [] { FormStampe->StampaPersoneMansioniConoscenze(QString()); }},
        {"roles of P02", [] { FormStampe->StampaPersoneMansioniConoscenze(QStringLiteral("P02")); }},
        {"job roles", [] { FormStampe->StampaMansioniConoscenze(QString()); }},
        {"knowledge", [] { FormStampe->StampaConoscenze(); }},
        {"courses", [] { FormStampe->StampaCorsi({}, {}, {}, {}, {}, {}, {}, {}); }},
        {"expiring by role", [=] { FormStampe->StampaConoscenzeMansioniInScadenza(endOf2015); }},
        {"expiring by person", [=] { FormStampe->StampaPersoneConoscenzeInScadenza(endOf2015); }},
    };
    return runReport(*m_app, commands.at(report), inPreview);
}

void TestReportData::reportsMatchTheirGoldenFiles_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("golden");
    QTest::newRow("people lacking required knowledge") << "missing" << "missing-knowledge.txt";
    QTest::newRow("people with roles and knowledge") << "roles" << "people-roles-knowledge.txt";
    QTest::newRow("one person's roles and knowledge") << "roles of P02" << "person-roles-knowledge.txt";
    QTest::newRow("job roles and knowledge") << "job roles" << "roles-knowledge.txt";
    QTest::newRow("knowledge catalogue") << "knowledge" << "knowledge.txt";
    QTest::newRow("courses") << "courses" << "courses.txt";
    QTest::newRow("expiring by role") << "expiring by role" << "expiring-by-role.txt";
    QTest::newRow("expiring by person") << "expiring by person" << "expiring-by-person.txt";
}

void TestReportData::reportsMatchTheirGoldenFiles()
{
    QFETCH(QString, report);
    QFETCH(QString, golden);
    const Shown shown = run(report);
    QVERIFY(shown.shown);
    // runReport returns only after the preview was closed. Every TADOQuery child of FormStampe
    // must be inactive by then, whichever report ran.
    for (TADOQuery *query : FormStampe->findChildren<TADOQuery *>())
        QVERIFY2(!query->active(), qPrintable(query->objectName() + " stayed open after the preview"));

    const QString actual = bandList(shown.report);
    const QString path = goldenPath(golden);
    // The variable must hold a nonzero integer. An unset variable, or text such as "yes", reads as
    // 0 and means compare.
    if (qEnvironmentVariableIntValue("VELMORIA_REGENERATE_GOLDEN")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(actual.toUtf8());
        qWarning("rewrote %s", qPrintable(path));
        // After rewriting, the row passes without comparing anything.
        return;
    }
    // bandList ends every line with '\n', so both lists end with one empty element and still line
    // up.
    const QStringList expectedLines = readText(path).split(QLatin1Char('\n'));
    const QStringList actualLines = actual.split(QLatin1Char('\n'));
    // A missing or empty golden file reads as "", and splitting that gives one empty element, so
    // more than one element is required.
    QVERIFY2(expectedLines.size() > 1, qPrintable("no golden file " + path));
    // Runs to the longer of the two lists. value() gives an empty string past the end, so extra or
    // missing lines show up as a mismatch against nothing. The first difference stops the row.
    for (int line = 0; line < qMax(expectedLines.size(), actualLines.size()); ++line) {
        QVERIFY2(actualLines.value(line) == expectedLines.value(line),
                 qPrintable(QStringLiteral("%1 line %2:\n  expected: %3\n  actual:   %4")
                                .arg(golden).arg(line + 1).arg(expectedLines.value(line), actualLines.value(line))));
    }
}

void TestReportData::groupsOnNewPagesGiveOnePerPage_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("header");
    // The check compares the second object (index 1) of each header band, the first being
    // presumably a label.
    QTest::addColumn<QStringList>("groups");   // the first object's text of each header, page by page
    QTest::newRow("people with roles") << "roles" << "GroupHeaderPersona" << QStringList{"Rossi", "Bianchi"};
    QTest::newRow("expiring by person") << "expiring by person" << "GroupHeaderPersona" << QStringList{"Rossi", "Bianchi"};
    QTest::newRow("job roles") << "job roles" << "GroupHeaderMansione" << QStringList{"M1", "M2"};
    QTest::newRow("courses") << "courses" << "GroupHeaderCorso" << QStringList{"Sicurezza in cantiere", "Carrelli elevatori"};
}

void TestReportData::groupsOnNewPagesGiveOnePerPage()
{
    QFETCH(QString, report);
    QFETCH(QString, header);
    QFETCH(QStringList, groups);
    const PreparedReport prepared = run(report).report;
    // One page per group: two groups must give exactly two pages.
    QCOMPARE(prepared.pageCount(), groups.size());
    const QList<PreparedBand> headers = bandsOf(prepared, BandKind::GroupHeader, header);
    QCOMPARE(headers.size(), groups.size());
    for (int index = 0; index < groups.size(); ++index) {
        QCOMPARE(headers.at(index).page, index);
        QVERIFY2(headers.at(index).objects.at(1).text == groups.at(index), qPrintable(headers.at(index).objects.at(1).text));
    }
    // The first group follows the title on the first page; every band of a
    // group stays on that group's page.
    QCOMPARE(prepared.bands.first().kind, BandKind::Title);
    QCOMPARE(prepared.bands.first().page, 0);
    // page follows the latest header of the named kind. Every band, including the title before the
    // first header, must lie on that page, which starts at 0.
    int page = 0;
    for (const PreparedBand &band : prepared.bands) {
        if (band.kind == BandKind::GroupHeader && band.name == header)
            page = band.page;
        QCOMPARE(band.page, page);
    }
}

// A note far longer than what is left of the page: the item's band grows,
// the group under the note moves down, and the band goes on on the next
// page from where the first one ended.
void TestReportData::longTextStretchesItsBandAndSplitsAcrossPages()
{
    QStringList lines;
    for (int line = 1; line <= 70; ++line)
        lines << QStringLiteral("Riga %1 della nota").arg(line);
    // Seventy lines of about 18 characters, all in one note. K4 also gets a group name of its own.
    m_app->exec(QStringLiteral("INSERT INTO conoscenze VALUES ('K4', 'Lunga', '%1', 'Gruppo finale')").arg(lines.join('\n')));

    const PreparedReport report = run(QStringLiteral("knowledge")).report;
    QCOMPARE(report.pageCount(), 2);
    // The K4 band must be the last master band, and it must start on page 0 even though it goes on
    // to page 1.
    const PreparedBand band = bandsOf(report, BandKind::MasterData).last();
    QCOMPARE(textOf(band, "IdConosc"), QString("K4"));
    QCOMPARE(band.page, 0);
    QCOMPARE(textOf(band, "NoteConoscenza"), lines.join('\n'));   // whole in the band list
    // The band must be more than 4 units high per line of the note, that is over 280.
    QVERIFY(band.height > 70 * 4.0);

    // On the pages: the first lines at the foot of page 1, the rest at the
    // top of page 2, each line printed once.
    QStringList printed[2];
    QRectF noteOnPage2;
    QRectF groupOnPage2;
    for (int page = 0; page < 2; ++page) {
        for (const PagePrimitive &p : report.primitives(page)) {
            if (p.text.startsWith(QLatin1String("Riga "))) {
                // The part of the note on page 1 ends with a line break, which SkipEmptyParts
                // drops so that the pieces join cleanly.
                printed[page] << p.text.split('\n', Qt::SkipEmptyParts);   // the first page's part ends with a line break
                if (page == 1)
                    noteOnPage2 = p.rect;
            }
            if (p.text == QLatin1String("Gruppo finale")) {
                QCOMPARE(page, 1);
                groupOnPage2 = p.rect;
            }
        }
    }
    QVERIFY(!printed[0].isEmpty() && !printed[1].isEmpty());
    QCOMPARE(printed[0].first(), lines.first());
    QCOMPARE(printed[1].last(), lines.last());
    // The two pages joined must equal the 70 lines exactly, so no line is lost or printed twice at
    // the split.
    QCOMPARE(printed[0] + printed[1], lines);
    // On page 2 the rest of the note starts at the top margin, 10.
    QCOMPARE(noteOnPage2.top(), 10.0);   // at the top margin
    // The following group's text comes after the note's end on page 2, with a 0.01 allowance for
    // rounding.
    QVERIFY(groupOnPage2.top() >= noteOnPage2.bottom() - 0.01);
    // Below 287, which on the 297-high sheet leaves the same 10 as the top margin.
    QVERIFY(groupOnPage2.bottom() < 287.0);
}

// Rossi's K1 is present (1), his K2 absent (0), Bianchi's K3 has no flag.
void TestReportData::longValuesKeepToTheirBoxes_data()
{
    QTest::addColumn<QString>("report");
    // Every report except the one for P02 alone. The row's name is also its report key.
    for (const char *report : {"missing", "roles", "job roles", "knowledge", "courses", "expiring by role", "expiring by person"})
        QTest::newRow(report) << report;
}

// Every report over long codes, names and descriptions: no text runs over
// another on the prepared pages, nor do the words of the PDF overlap.
// VELMORIA_REPORT_PDF_DIR=folder keeps the PDFs there, to look at.
void TestReportData::longValuesKeepToTheirBoxes()
{
    QFETCH(QString, report);
    // Added on top of the rows seed has just inserted, so each report prints both the short and
    // the long values.
    seedLongValues(*m_app);
    const QString keepIn = qEnvironmentVariable("VELMORIA_REPORT_PDF_DIR");
    // Spaces become dashes, so "expiring by role" is written to expiring-by-role.pdf.
    // QString(report) is copied because replace changes its string in place.
    const QString pdf = (keepIn.isEmpty() ? m_folder.path() : keepIn) + '/' + QString(report).replace(' ', '-') + ".pdf";

    // The export runs inside the preview handler, while the dialog is still open. A failing
    // QVERIFY there records the failure for the test and only leaves the lambda.
    const Shown shown = run(report, [&](ReportPreviewDialog *preview) {
        // Answers the export's file question with the fixed path, so no file dialog opens.
        preview->askExportFileName = [&](const QString &, const QString &) { return pdf; };
        QVERIFY(preview->exportTo(ExportFormat::Pdf));
    });

    QVERIFY(shown.shown);
    // At least one long value must have been printed, so the overlap checks are not passing on a
    // report that left the long rows out.
    QVERIFY2(bandList(shown.report).contains("Bevilacqua") || bandList(shown.report).contains("ABILITAZIONE")
                 || bandList(shown.report).contains("RESPONSABILE"),
             "the long values were not printed");
    const QStringList overlaps = overlappingTexts(shown.report);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join('\n')));
    // -bbox writes every word of the PDF with its box, and "-" sends that output to standard
    // output.
    const QStringList words = overlappingWords(runTool("pdftotext", {"-bbox", pdf, "-"}));
    QVERIFY2(words.isEmpty(), qPrintable(words.join('\n')));
}

void TestReportData::checkBoxIsCrossedOnlyForPresence()
{
    const PreparedReport report = run(QStringLiteral("roles")).report;
    // Keyed by the current person's surname, the current role code and the item code, for example
    // "Rossi/M1/K1". The value is "X" when the band's last object is checked.
    QMap<QString, QString> boxes;   // person/role/item -> mark
    QString person;
    QString role;
    // The person and role are taken from the latest header of each kind. Each master band is then
    // filed under both.
    for (const PreparedBand &band : report.bands) {
        if (band.name == QLatin1String("GroupHeaderPersona"))
            person = textOf(band, "Cognome");
        else if (band.name == QLatin1String("GroupHeaderMansione"))
            role = textOf(band, "IdMansione");
        else if (band.kind == BandKind::MasterData)
            boxes.insert(person + '/' + role + '/' + textOf(band, "IdConosc"), band.objects.last().checked ? "X" : "");
    }
    QCOMPARE(boxes.value("Rossi/M1/K1", "?"), QString("X"));
    QCOMPARE(boxes.value("Rossi/M2/K2", "?"), QString(""));
    QCOMPARE(boxes.value("Bianchi/M1/K3", "?"), QString(""));
    // K3 is required by both M1 and M2, so it appears once under each role. Bianchi's NULL flag
    // leaves both boxes empty.
    QCOMPARE(boxes.value("Bianchi/M2/K3", "?"), QString(""));   // an item of two roles under each
    QCOMPARE(boxes.value("Bianchi/M2/K2", "?"), QString("X"));
    // Rossi and Bianchi each have M1 (K1, K3) and M2 (K2, K3), which gives 2 × 4 = 8 boxes. Neri
    // is not active and Verdi has no role, so neither adds any.
    QCOMPARE(boxes.size(), 8);
}

void TestReportData::missingKnowledgeFollowsThePresenceFlag()
{
    // Runs the report again on every call, so each check sees the database as it is at that
    // moment.
    auto missing = [this] {
        QStringList rows;
        QString person;
        for (const PreparedBand &band : run(QStringLiteral("missing")).report.bands) {
            if (band.name == QLatin1String("GroupHeaderPersona"))
                person = textOf(band, "Cognome");
            else if (band.kind == BandKind::MasterData)
                rows << person + ' ' + textOf(band, "IdConosc");
        }
        return rows;
    };
    // Rossi: M1 needs K1 (present) and K3 (0), so K3; M2 needs K2 (0) and K3 (0), so K2 and K3.
    // Bianchi: K1 is 0, and K3's NULL flag is never listed as missing.
    QCOMPARE(missing(), (QStringList{"Rossi K3", "Rossi K2", "Rossi K3", "Bianchi K1"}));
    // With K3 marked present, both of Rossi's K3 rows disappear together.
    m_app->exec("UPDATE conoscenzepersone SET presente = 1 WHERE idpers = 'P01' AND idconosc = 'K3'");
    QCOMPARE(missing(), (QStringList{"Rossi K2", "Bianchi K1"}));
    // Neri lacks everything but is not active.
    m_app->exec("UPDATE persone SET attivo = 1 WHERE idpers = 'P03'");
    // Neri holds only M1, which needs K1 and K3, both 0. His K2 is present but no role of his
    // requires it.
    QCOMPARE(missing(), (QStringList{"Rossi K2", "Bianchi K1", "Neri K1", "Neri K3"}));
}

void TestReportData::courseReportPrintsParticipantsThenItsKnowledge()
{
    const PreparedReport report = run(QStringLiteral("courses")).report;
    QStringList bands;
    for (const PreparedBand &band : report.bands) {
        // Only the first page, without the title. Group headers contribute their second object,
        // the other bands their first.
        if (band.page == 0 && band.kind != BandKind::Title)
            bands << band.name + ':' + band.objects.value(band.kind == BandKind::GroupHeader ? 1 : 0).text;
    }
    QCOMPARE(bands.first(), QString("GroupHeaderCorso:Sicurezza in cantiere"));
    QCOMPARE(bands.filter(QRegularExpression("^GroupHeaderCorso:")).size(), 1);
    QCOMPARE(bands.mid(1, 3).size(), 3);
    QStringList participants = bands.mid(1, 3);
    participants.sort();   // the query does not order the participants
    // C1's participants are P01, P03 and P04. Neri is listed even though he is not active.
    QCOMPARE(participants, (QStringList{"MasterData1:Neri", "MasterData1:Rossi", "MasterData1:Verdi"}));
    // After the participants, the footer's heading and then C1's own items, K1 and K3.
    QCOMPARE(bands.mid(4), (QStringList{"GroupFooterCorso:Elenco Conoscenze Coinvolte nel corso:",
                                        "MasterDataConoscenze:K1", "MasterDataConoscenze:K3"}));
    // The second course reads its own knowledge.
    const QList<PreparedBand> detail = bandsOf(report, BandKind::MasterData, "MasterDataConoscenze");
    // Three rows: K1 and K3 for C1, and K2 for C2. C5 also links K2, but C5 is never printed.
    QCOMPARE(detail.size(), 3);
    QCOMPARE(detail.last().page, 1);
    QCOMPARE(textOf(detail.last(), "IdConosc"), QString("K2"));
    // Depth 1 means the row was printed by the subreport, not by the main report.
    QCOMPARE(detail.last().depth, 1);
}

void TestReportData::courseFilters_data()
{
    QTest::addColumn<QDate>("plannedFrom");
    QTest::addColumn<QDate>("plannedTo");
    QTest::addColumn<QDate>("actualFrom");
    QTest::addColumn<QDate>("actualTo");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("course");
    QTest::addColumn<QStringList>("printed");
    // A null QDate leaves that date filter unset.
    const QDate none;
    const QStringList both{"C1", "C2"};
    QTest::newRow("nothing set") << none << none << none << none << "" << "" << "" << both;
    QTest::newRow("type in small letters, inside") << none << none << none << none << "" << "sul" << "" << QStringList{"C1"};
    QTest::newRow("type matched to the end") << none << none << none << none << "" << "lavoro" << "" << QStringList{"C1"};
    QTest::newRow("type not found") << none << none << none << none << "" << "chimica" << "" << QStringList{};
    QTest::newRow("state exactly") << none << none << none << none << "Pianificato" << "" << "" << QStringList{"C2"};
    QTest::newRow("state is not a part") << none << none << none << none << "Pianif" << "" << "" << QStringList{};
    // C1 is planned to start on 2015-03-01, before the bound, so only C2 (2016-05-02) remains.
    QTest::newRow("planned from, after C1") << QDate(2015, 3, 2) << none << none << none << "" << "" << "" << QStringList{"C2"};
    // The upper bound is inclusive: C1 starts on that very day.
    QTest::newRow("planned to, on C1's day") << none << QDate(2015, 3, 1) << none << none << "" << "" << "" << QStringList{"C1"};
    // C5 is planned for 2061. It is printed only when the bound reaches past it, which shows that
    // the date itself excludes it by default.
    QTest::newRow("planned to, beyond 2060") << none << QDate(2070, 1, 1) << none << none << "" << "" << "" << QStringList{"C1", "C2", "C5"};
    QTest::newRow("planned from after planned to") << QDate(2016, 1, 1) << QDate(2015, 1, 1) << none << none << "" << "" << "" << QStringList{};
    QTest::newRow("actual from, on C2's day") << none << none << QDate(2016, 5, 3) << none << "" << "" << "" << QStringList{"C2"};
    // C1 actually starts on 2015-03-05 and C2 in 2016, so neither starts by 2015-03-04.
    QTest::newRow("actual to, the day before C1") << none << none << none << QDate(2015, 3, 4) << "" << "" << "" << QStringList{};
    QTest::newRow("actual from after actual to") << none << none << QDate(2016, 6, 1) << QDate(2015, 1, 1) << "" << "" << "" << QStringList{};
    QTest::newRow("one course by code") << none << none << none << none << "" << "" << "C2" << QStringList{"C2"};
}

void TestReportData::courseFilters()
{
    QFETCH(QDate, plannedFrom);
    QFETCH(QDate, plannedTo);
    QFETCH(QDate, actualFrom);
    QFETCH(QDate, actualTo);
    QFETCH(QString, state);
    QFETCH(QString, type);
    QFETCH(QString, course);
    QFETCH(QStringList, printed);
    const Shown shown = runReport(*m_app, [&] {
        // Called directly with every filter, and an empty string as the last argument.
        FormStampe->StampaCorsi(course, plannedFrom, plannedTo, actualFrom, actualTo, state, type, QString());
    });
    QVERIFY(shown.shown);
    // coursesOf gives the codes in outline order, so the order of printing is checked too.
    QCOMPARE(coursesOf(shown.report), printed);
}

void TestReportData::typeFilterIgnoresTheCaseOfEveryLetter_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("printed");
    // C7's type is 'Qualità aziendale' and C8's is 'CONTROLLO QUALITÀ'.
    const QStringList both{"C7", "C8"};
    QTest::newRow("small letters") << "qualità" << both;
    QTest::newRow("capitals") << "QUALITÀ" << both;
    QTest::newRow("as stored") << "Qualità" << both;
    QTest::newRow("accented letter alone, in capitals") << "À" << both;
    // "tà az" occurs only in C7's type. C8 has no word after QUALITÀ.
    QTest::newRow("across the accented letter") << "TÀ az" << QStringList{"C7"};
    QTest::newRow("plain letter is another letter") << "qualita" << QStringList{};
    // '_' stands for one character and '%' for any run, so "q_alit%az" reaches "aziendale" in C7
    // only.
    QTest::newRow("wildcards stay wildcards") << "q_alit%az" << QStringList{"C7"};
    QTest::newRow("plain letters as before") << "sul" << QStringList{"C1"};
}

// The database is asked only for what it judges alike everywhere (plain
// Latin letters); the rest of the filter is the program's.
void TestReportData::typeFilterIgnoresTheCaseOfEveryLetter()
{
    QFETCH(QString, type);
    QFETCH(QStringList, printed);
    m_app->exec(QString::fromUtf8(
        "INSERT INTO corsi (idcorso, titolo, stato, datainizioprev, datainizioeff, tipologia) VALUES"
        " ('C7', 'Norme ISO', 'In corso', '2015-01-01', '2015-01-01', 'Qualità aziendale'),"
        " ('C8', 'Controlli', 'In corso', '2015-01-01', '2015-01-01', 'CONTROLLO QUALITÀ')"));
    m_app->exec("INSERT INTO corsipersone (idcorso, idpers) VALUES ('C7', 'P01'), ('C8', 'P02')");

    const Shown shown = runReport(*m_app, [&] { FormStampe->StampaCorsi({}, {}, {}, {}, {}, {}, type, {}); });

    QVERIFY(shown.shown);
    QCOMPARE(coursesOf(shown.report), printed);
    // The parameter as last bound by the query that ran the report. Each character of it must be
    // plain ASCII.
    const QString sent = FormStampe->ADOQryCorsi->parameter(QStringLiteral("tipologia")).toString();
    for (const QChar character : sent)
        QVERIFY2(character.unicode() < 0x80, qPrintable(sent));
}

void TestReportData::expiryWithoutDateMeansFirstJanuary2051_data()
{
    QTest::addColumn<bool>("byRole");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("title");
    // The empty string and "-" both mean that none of Verdi's items is listed.
    QTest::addColumn<QString>("verdi");   // Verdi's item expires in 2020
    QTest::newRow("by role, no date") << true << QDate() << "Persone con conoscenze per mansione in scadenza al 01/01/2051" << "";
    QTest::newRow("by person, no date") << false << QDate() << "Persone con conoscenze in scadenza al 01/01/2051" << "K3";
    // 1899-12-30 and any earlier day count as no date, just like a null QDate.
    QTest::newRow("by person, day 0") << false << QDate(1899, 12, 30) << "Persone con conoscenze in scadenza al 01/01/2051" << "K3";
    QTest::newRow("by person, before day 0") << false << QDate(1850, 1, 1) << "Persone con conoscenze in scadenza al 01/01/2051" << "K3";
    // The limit falls one day before Verdi's 2020-01-01, so nothing of hers is listed.
    QTest::newRow("by person, a day") << false << QDate(2019, 12, 31) << "Persone con conoscenze in scadenza al 31/12/2019" << "-";
}

void TestReportData::expiryWithoutDateMeansFirstJanuary2051()
{
    QFETCH(bool, byRole);
    QFETCH(QDate, date);
    QFETCH(QString, title);
    QFETCH(QString, verdi);
    const PreparedReport report = runReport(*m_app, [&] {
        if (byRole)
            FormStampe->StampaConoscenzeMansioniInScadenza(date);
        else
            FormStampe->StampaPersoneConoscenzeInScadenza(date);
    }).report;
    QCOMPARE(titleOf(report), title);
    // "-" marks that nothing was listed. The first item replaces it, and later items are added
    // after a comma.
    QString verdiItems = QStringLiteral("-");
    QString person;
    for (const PreparedBand &band : report.bands) {
        if (band.name == QLatin1String("GroupHeaderPersona"))
            person = textOf(band, "Cognome");
        else if (band.kind == BandKind::MasterData && person == QLatin1String("Verdi"))
            verdiItems = verdiItems == QLatin1String("-") ? textOf(band, "IdConosc") : verdiItems + ',' + textOf(band, "IdConosc");
    }
    // By role Verdi has no role, so nothing of hers is ever listed.
    QCOMPARE(verdiItems, verdi.isEmpty() ? QStringLiteral("-") : verdi);
}

void TestReportData::rowWithoutADateIsNoExpiry_data()
{
    QTest::addColumn<QString>("report");
    QTest::newRow("by role") << "expiring by role";
    QTest::newRow("by person") << "expiring by person";
}

// Gialli's items, all present and all required by her role, each with its
// expiry stored in another form: the reports up to the end of 2015 list the
// dates on or before it, however they were written, and nothing for an
// item whose expiry another tool left empty or blank (which a MariaDB
// session that is not strict turns into its zero date), set to the zero
// date itself, or to a number; a date with a time of day counts by its day.
void TestReportData::rowWithoutADateIsNoExpiry()
{
    QFETCH(QString, report);
    m_app->exec("INSERT INTO persone (idpers, cognome, nome, attivo) VALUES ('P05', 'Gialli', 'Elena', 1)");
    m_app->exec("INSERT INTO mansioni VALUES ('M4', 'Collaudatore', NULL, NULL, NULL)");
    // Eleven items, each present and each required by M4, which differ only in how their expiry is
    // stored.
    for (const char *item : {"E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9", "EA", "EB"}) {
        m_app->exec(QStringLiteral("INSERT INTO conoscenze VALUES ('%1', 'Collaudo %1', NULL, 'Collaudi')").arg(item));
        m_app->exec(QStringLiteral("INSERT INTO mansioniconoscenze VALUES ('M4', '%1')").arg(item));
        m_app->exec(QStringLiteral("INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES ('P05', '%1', 1)").arg(item));
    }
    m_app->exec("INSERT INTO mansionipersone VALUES ('P05', 'M4')");
    // The value goes into the SQL as written, so callers pass it with its quotes, or without them
    // for a bare number.
    const auto storeAsAnotherTool = [this](const char *item, const char *value) {
        m_app->db.sqlAsAnotherTool(
            QStringLiteral("UPDATE conoscenzepersone SET scadenza = %1 WHERE idpers = 'P05' AND idconosc = '%2'")
                .arg(QLatin1String(value), QLatin1String(item)));
    };
    storeAsAnotherTool("E1", "'2015-06-30'");
    // E2 is written through the program's own connection, with a QDate bound to :scadenza.
    ParameterValues lastDay;   // bound as the program's own windows store a date
    lastDay.set(QStringLiteral("scadenza"), QDate(2015, 12, 31));
    FormDS->ADOCon->execute("UPDATE conoscenzepersone SET scadenza = :scadenza WHERE idpers = 'P05' AND idconosc = 'E2'",
                            lastDay);
    storeAsAnotherTool("E3", "'2016-01-01'");
    // E4 keeps no expiry at all (NULL).
    storeAsAnotherTool("E5", "''");
    storeAsAnotherTool("E6", "'0000-00-00'");
    storeAsAnotherTool("E7", "'2015-06-30 08:00:00'");
    storeAsAnotherTool("E8", "'0000-00-00 00:00:00'");
    storeAsAnotherTool("E9", "' '");
    storeAsAnotherTool("EA", "'0'");
    // A time of day on the last day: the day counts.
    storeAsAnotherTool("EB", "'2015-12-31 14:30:00'");
    // On MariaDB the blank value of E5 must read back as the zero date.
    if (m_app->db.isMariaDb())
        QCOMPARE(m_app->db.sql("SELECT scadenza FROM conoscenzepersone WHERE idpers = 'P05' AND idconosc = 'E5'"),
                 QString("0000-00-00"));

    const Shown shown = run(report);
    QVERIFY(shown.shown);
    QStringList listed;
    QString person;
    for (const PreparedBand &band : shown.report.bands) {
        if (band.name == QLatin1String("GroupHeaderPersona"))
            person = textOf(band, "Cognome");
        else if (band.kind == BandKind::MasterData && person == QLatin1String("Gialli"))
            listed << textOf(band, "IdConosc") + ' ' + textOf(band, "Scadenza");
    }
    // E3 (2016) is past the limit. E4, E5, E6, E8, E9 and EA have no date. E7 and EB count by
    // their day.
    QCOMPARE(listed.join(", "), QString("E1 30/06/2015, E2 31/12/2015, E7 30/06/2015, EB 31/12/2015"));
}

void TestReportData::sharedTemplateGetsItsOwnTitleBack()
{
    // The expiry report runs first, so the roles report that follows must set its own title again
    // on the template they share.
    QCOMPARE(titleOf(run("expiring by role").report), QString("Persone con conoscenze per mansione in scadenza al 31/12/2015"));
    QCOMPARE(titleOf(run("roles").report), QString("Personale con relative mansioni e conoscenze"));
}

void TestReportData::expiryReportsCarryTheirPrintedTitle_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("title");
    QTest::newRow("by role") << "expiring by role" << "Persone con conoscenze per mansione in scadenza al 31/12/2015";
    QTest::newRow("by person") << "expiring by person" << "Persone con conoscenze in scadenza al 31/12/2015";
}

// The preview's caption and the title each export writes are the title
// printed on the first page.
void TestReportData::expiryReportsCarryTheirPrintedTitle()
{
    QFETCH(QString, report);
    QFETCH(QString, title);
    // Leaves the shared template last titled by the other report, so each expiry title below has
    // to be set anew.
    run("roles");   // the other report of the shared template, titled otherwise
    const QString pdf = m_folder.filePath("titolo.pdf");
    const QString html = m_folder.filePath("titolo.html");
    const QString rtf = m_folder.filePath("titolo.rtf");
    QString caption;
    const PreparedReport printed = run(report, [&](ReportPreviewDialog *preview) {
        caption = preview->windowTitle();
        // For each format the file question is answered with that format's path. The path is
        // captured by value, so each answer keeps its own file.
        for (const auto &[format, path] : {std::pair{ExportFormat::Pdf, pdf}, std::pair{ExportFormat::Html, html},
                                           std::pair{ExportFormat::Rtf, rtf}}) {
            preview->askExportFileName = [path](const QString &, const QString &) { return path; };
            QVERIFY(preview->exportTo(format));
        }
    }).report;

    QCOMPARE(titleOf(printed), title);
    QCOMPARE(printed.title, title);
    QCOMPARE(caption, "Anteprima di stampa - " + title);
    // MultilineOption lets ^ and $ match each line of pdfinfo's output, so the Title line can be
    // picked out.
    const QRegularExpression pdfTitle(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption);
    QCOMPARE(pdfTitle.match(runTool("pdfinfo", {pdf})).captured(1), title);
    QVERIFY2(readText(html).contains("<title>" + title + "</title>"), qPrintable(readText(html).left(400)));
    QVERIFY2(readText(rtf).contains("{\\title " + title + "}"), qPrintable(readText(rtf).left(400)));
}

void TestReportData::emptyResultPreviewsTheTitleOnly()
{
    // No job role has the code "nessuna", so only the title band is prepared.
    const Shown roles = runReport(*m_app, [] { FormStampe->StampaMansioniConoscenze(QStringLiteral("nessuna")); });
    QVERIFY(roles.shown);
    QCOMPARE(roles.report.pageCount(), 1);
    QCOMPARE(bandList(roles.report), QString("p1 title ReportTitle1: Mansione e conoscenze relative\n"));

    // No course has the code "nessuno": a single band remains, and every primitive of the page is
    // text with no characters.
    const Shown courses = runReport(*m_app, [] { FormStampe->StampaCorsi("nessuno", {}, {}, {}, {}, {}, {}, {}); });
    QVERIFY(courses.shown);
    QCOMPARE(courses.report.pageCount(), 1);
    QCOMPARE(courses.report.bands.size(), 1);
    for (const PagePrimitive &p : courses.report.primitives(0))
        QVERIFY2(p.kind == PrimitiveKind::Text && p.text.isEmpty(), "something printed on the empty page");
}

void TestReportData::failureReachesTheCallerAndNoPreviewShows()
{
    // The knowledge query fails because its table is missing while the report runs.
    m_app->exec("ALTER TABLE conoscenze RENAME TO conoscenze_altrove");
    bool failed = false;
    // The DatabaseError is caught inside the command, so runReport still clears its handler and
    // returns normally.
    const Shown shown = runReport(*m_app, [&] {
        try {
            FormStampe->StampaConoscenze();
        } catch (const DatabaseError &) {
            failed = true;
        }
    });
    // The table is renamed back before any check, so a failing QVERIFY cannot leave it missing for
    // the next test's seed.
    m_app->exec("ALTER TABLE conoscenze_altrove RENAME TO conoscenze");
    QVERIFY(failed);
    QVERIFY(!shown.shown);
    // The next run reads the table again.
    QVERIFY(run("knowledge").shown);
}

void TestReportData::everyExportIsReadableByItsReader_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("name");
    QTest::newRow("pdf") << ExportFormat::Pdf << "ruoli.pdf";
    QTest::newRow("html") << ExportFormat::Html << "ruoli.html";
    QTest::newRow("rtf") << ExportFormat::Rtf << "ruoli.rtf";
    QTest::newRow("bmp") << ExportFormat::Bmp << "ruoli.bmp";
    QTest::newRow("jpeg") << ExportFormat::Jpeg << "ruoli.jpg";
    QTest::newRow("tiff") << ExportFormat::Tiff << "ruoli.tif";
    QTest::newRow("gif") << ExportFormat::Gif << "ruoli.gif";
    QTest::newRow("text") << ExportFormat::PlainText << "ruoli.txt";
    QTest::newRow("csv") << ExportFormat::Csv << "ruoli.csv";
}

// The report of people with roles (two pages) exported from its preview,
// as the user does it.
void TestReportData::everyExportIsReadableByItsReader()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, name);
    const QString path = m_folder.filePath(name);
    bool written = false;
    // The same call as "roles": two people with job roles, each group on a new page, so two pages.
    const Shown shown = runReport(*m_app, [] { FormStampe->StampaPersoneMansioniConoscenze(QString()); },
                                  [&](ReportPreviewDialog *preview) {
                                      preview->askExportFileName = [&](const QString &, const QString &) { return path; };
                                      written = preview->exportTo(format);
                                  });
    QVERIFY(shown.shown);
    QVERIFY(written);
    // The export must not have shown any message box. The last box's text explains a failure.
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));

    // 31/12/2015 is Rossi's K1 expiry, written in the Italian date format set in initTestCase.
    const QStringList expected{"Personale con relative mansioni e conoscenze", "Rossi", "Bianchi", "Saldatura a filo",
                               "31/12/2015", "Magazziniere"};
    switch (format) {
    case ExportFormat::Pdf: {
        // pdftotext separates pages with a form feed, and SkipEmptyParts drops the empty piece
        // after the last one.
        const QStringList pages =
            runTool("pdftotext", {"-layout", path, "-"}).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        // Rossi's group fills page 1 alone, and Bianchi starts page 2.
        QVERIFY(pages.at(0).contains("Rossi") && !pages.at(0).contains("Bianchi"));
        for (const QString &text : expected)
            QVERIFY2((pages.at(0) + pages.at(1)).contains(text), qPrintable(text));
        break;
    }
    case ExportFormat::Bmp:
    case ExportFormat::Jpeg:
    case ExportFormat::Tiff:
    case ExportFormat::Gif:
        // Image formats write one file per page, named by ImageExporter::pageFileName.
        for (int page = 0; page < 2; ++page) {
            QImageReader reader(ImageExporter::pageFileName(path, page));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            // This equals the 210 × 297 sheet at 96 dots per inch: 210 / 25.4 × 96 ≈ 794 and 297 /
            // 25.4 × 96 ≈ 1123.
            QCOMPARE(image.size(), QSize(794, 1123));
        }
        // Exactly two page files: there is no file for a third page.
        QVERIFY(!QFile::exists(ImageExporter::pageFileName(path, 2)));
        break;
    case ExportFormat::Csv: {
        const QStringList records = readText(path).split('\n', Qt::SkipEmptyParts);
        QVERIFY(records.size() > 10);
        bool itemRow = false;
        for (const QString &record : records) {
            // Cells are separated by semicolons. A single record must hold K1, its description and
            // its date as separate cells.
            const QStringList cells = record.split(';');
            if (cells.contains("K1") && cells.contains("Saldatura a filo") && cells.contains("31/12/2015"))
                itemRow = true;
        }
        QVERIFY2(itemRow, qPrintable(records.join('\n')));
        break;
    }
    case ExportFormat::Rtf:
        // An RTF file opens with {\rtf1, and \page marks the break between the two pages.
        QVERIFY(readText(path).startsWith("{\\rtf1"));
        QVERIFY(readText(path).contains("\\page"));
        for (const QString &text : expected)
            QVERIFY2(readText(path).contains(text), qPrintable(text));
        break;
    case ExportFormat::Html:
    case ExportFormat::PlainText:
        for (const QString &text : expected)
            QVERIFY2(readText(path).contains(text), qPrintable(text));
        break;
    }
}

void TestReportData::previewSpeaksThroughTheProgramBoxes()
{
    // Both actions fail on purpose. The return value of exportTo is not needed here, because the
    // boxes tell the story.
    runReport(*m_app, [] { FormStampe->StampaConoscenze(); }, [](ReportPreviewDialog *preview) {
        preview->findText(QStringLiteral("introvabile"));
        preview->askExportFileName = [](const QString &, const QString &) { return QStringLiteral("/nessuna/cartella/x.pdf"); };
        preview->exportTo(ExportFormat::Pdf);
    });
    // Exactly two boxes, in order: first a message for the text that was not found, then an error
    // for the export.
    QCOMPARE(m_app->dialogs.boxes.size(), 2);
    QCOMPARE(m_app->dialogs.boxes.at(0).kind, Dialogs::BoxKind::Message);
    QVERIFY(m_app->dialogs.boxes.at(0).text.contains("introvabile"));
    QCOMPARE(m_app->dialogs.boxes.at(1).kind, Dialogs::BoxKind::Error);
    QCOMPARE(m_app->dialogs.boxes.at(1).text,
             QString("Impossibile scrivere il file /nessuna/cartella/x.pdf: la cartella /nessuna/cartella non esiste."));
}

// Landscape chosen in the preview's page setup: the report reads its rows
// again, its subreport too, and is prepared on the sheet on its side.
void TestReportData::pageSetupPreparesTheReportAgainOnItsPage()
{
    PreparedReport landscape;
    const Shown shown = run("courses", [&](ReportPreviewDialog *preview) {
        // Replaces the page setup dialog: the printer is turned to landscape, and the lambda
        // returns the result of setPageOrientation.
        preview->askPageSetup = [](QPrinter &printer) { return printer.setPageOrientation(QPageLayout::Landscape); };
        preview->show();
        QVERIFY(clickToolButton(preview->findChild<QAction *>("actionPageSetup")));
        // runReport kept the report before calling this handler, so shown.report stays the
        // portrait one, and this is the landscape one prepared again.
        landscape = preview->report();
    });
    QVERIFY2(m_app->dialogs.boxes.isEmpty(), qPrintable(m_app->dialogs.lastText()));
    // Sizes are width by height in the page's units, so landscape swaps 210 and 297.
    QCOMPARE(shown.report.page.size, QSizeF(210, 297));
    QCOMPARE(landscape.page.size, QSizeF(297, 210));
    // Removes the leading "pN " of every line, so page numbers may differ while the printed
    // content must match.
    const auto printed = [](const PreparedReport &report) {
        return bandList(report).remove(QRegularExpression(QStringLiteral("^p\\d+ "), QRegularExpression::MultilineOption));
    };
    // The subreport's heading is there, so the subreport was prepared again too.
    QVERIFY(printed(landscape).contains("Elenco Conoscenze Coinvolte"));
    QCOMPARE(printed(landscape), printed(shown.report));
}

// Creates the application object and runs every slot. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestReportData)
#include "tst_reportdata.moc"
