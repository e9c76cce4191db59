/*
 * Tests the report exporters and the prepared-report file format against a two-page stock report
 * from the fixture. The report is built once in initTestCase, kept in m_report and shared by every
 * test, and outputs go to one temporary folder. Data-driven slots run each check once per export
 * format or per input row. The PDF checks read the output back through the external pdftotext and
 * pdfinfo tools via runTool. Error checks catch ReportError and compare its Italian message word
 * for word.
 */
#include "ReportFixture.h"

#include "platform/report/CsvExporter.h"
#include "platform/report/ExportFormat.h"
#include "platform/report/GifExporter.h"
#include "platform/report/ImageExporter.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PreparedReportFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/RtfExporter.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportFixture;

// Lets QTest::addColumn<ExportFormat> and QFETCH carry the enum in data rows; without it those
// templates do not compile.
Q_DECLARE_METATYPE(ExportFormat)

namespace {

// Counts pixels whose grey level is under 100 on the 0-255 scale, as a sign that text was drawn:
// black text (grey 0) counts, the white page (255) does not.
int darkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    return count;
}

// Writes one image as a GIF, as the exporter does for a page.
class GifImageWriter : public GifExporter
{
public:
    using GifExporter::writeImage;
};

} // namespace

// QtTest runs the private slots in declaration order, but initTestCase runs only once, so any test
// that changes the shared report works on a copy of it.
class TestReportExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void everyFormatReplacesTheFileAndTellsProgress_data();
    void everyFormatReplacesTheFileAndTellsProgress();
    void unwritableFileIsAnError_data();
    void unwritableFileIsAnError();

    void pdfHoldsTheTextOfEveryPage();
    void imagesLoadOnePerPage_data();
    void imagesLoadOnePerPage();
    void gifKeepsWhiteWhite_data();
    void gifKeepsWhiteWhite();
    void htmlPutsEachBandOnItsPage();
    void rtfIsADocumentNamingThisProgram();
    void rtfEscapes_data();
    void rtfEscapes();
    void textOutputsMatchTheirGoldenFiles_data();
    void textOutputsMatchTheirGoldenFiles();
    void csvQuotesOnlyWhenNeeded_data();
    void csvQuotesOnlyWhenNeeded();

    void preparedReportSurvivesSaveAndLoad();
    void firstVersionFileOpensWithItsPages();
    void loadRefusesOtherFiles_data();
    void loadRefusesOtherFiles();
    void missingPreparedReportIsNamedInItalian();

private:
    // Writes m_report in the given format to the temporary folder under name and returns the full
    // path; the result of the write is not checked here.
    QString exported(ExportFormat format, const QString &name);

    // The stock report prepared on the default page; checks such as page counts and band counts
    // compare against it.
    PreparedReport m_report;
    // Removed with its contents at the end of the run, unless textOutputsMatchTheirGoldenFiles
    // turns auto-removal off to keep a differing output.
    QTemporaryDir m_folder;
};

void TestReportExport::initTestCase()
{
    // isValid is false when the folder could not be made, and every later filePath would then
    // point to nowhere.
    QVERIFY(m_folder.isValid());
    m_report = preparedStock();
    // Later tests rely on exactly two pages: the per-page text lists, pages.at(1) and the PDF page
    // count.
    QCOMPARE(m_report.pageCount(), 2);
}

QString TestReportExport::exported(ExportFormat format, const QString &name)
{
    const QString path = m_folder.filePath(name);
    makeExporter(format)->write(m_report, path);
    return path;
}

void TestReportExport::everyFormatReplacesTheFileAndTellsProgress_data()
{
    // One row per export format; unwritableFileIsAnError_data reuses these rows.
    QTest::addColumn<ExportFormat>("format");
    QTest::newRow("pdf") << ExportFormat::Pdf;
    QTest::newRow("html") << ExportFormat::Html;
    QTest::newRow("rtf") << ExportFormat::Rtf;
    QTest::newRow("bmp") << ExportFormat::Bmp;
    QTest::newRow("jpeg") << ExportFormat::Jpeg;
    QTest::newRow("tiff") << ExportFormat::Tiff;
    QTest::newRow("gif") << ExportFormat::Gif;
    QTest::newRow("text") << ExportFormat::PlainText;
    QTest::newRow("csv") << ExportFormat::Csv;
}

void TestReportExport::everyFormatReplacesTheFileAndTellsProgress()
{
    QFETCH(ExportFormat, format);
    const auto exporter = makeExporter(format);
    // The exporter gives the suffix, so each format writes a file with its own extension.
    const QString path = m_folder.filePath(QStringLiteral("replaced.") + exporter->suffix());
    {
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // Fills the target with 100000 's' bytes; if the exporter wrote over it without truncating
        // it, a run of these would remain after the new contents.
        stale.write(QByteArray(100000, 's'));
    }
    QList<QPair<int, int>> steps;
    // The callback records each (done, total) pair the exporter reports.
    exporter->write(m_report, path, [&](int done, int total) { steps.append({done, total}); });

    const QByteArray written = readFile(path);
    QVERIFY(!written.isEmpty());
    QVERIFY2(!written.contains(QByteArray(100, 's')), "the old file was not replaced");
    QVERIFY(!steps.isEmpty());
    // The last report must show completion: for example (1,2),(2,2) passes, but ending on (1,2)
    // fails.
    QCOMPARE(steps.last().first, steps.last().second);
    // done must strictly grow between calls, so a repeated pair such as (1,2),(1,2) fails.
    for (int index = 1; index < steps.size(); ++index)
        QVERIFY(steps.at(index).first > steps.at(index - 1).first);
}

void TestReportExport::unwritableFileIsAnError_data()
{
    everyFormatReplacesTheFileAndTellsProgress_data();
}

// Whatever writes the format, the user reads what went wrong in Italian.
void TestReportExport::unwritableFileIsAnError()
{
    QFETCH(ExportFormat, format);
    // A folder chain that does not exist; the message names the whole chain, not only its first
    // missing part.
    const QString folder = m_folder.filePath(QStringLiteral("no/such/folder"));
    const QString path = folder + QStringLiteral("/report.out");
    // The second case writes onto an existing directory, which needs a different message.
    const QString aFolder = m_folder.filePath(QStringLiteral("a-folder"));
    QVERIFY(QDir().mkpath(aFolder));
    const QList<QPair<QString, QString>> cases{
        {path, QStringLiteral("Impossibile scrivere il file %1: la cartella %2 non esiste.").arg(path, folder)},
        {aFolder, QStringLiteral("Impossibile scrivere il file %1: il nome indica una cartella.").arg(aFolder)},
    };
    // Each format is tried against both cases, so the nine rows give eighteen checks.
    for (const auto &[target, message] : cases) {
        try {
            makeExporter(format)->write(m_report, target);
            // Reached only when write returns without throwing.
            QFAIL("the export was written");
        } catch (const ReportError &error) {
            QCOMPARE(error.message(), message);
        }
    }
}

void TestReportExport::pdfHoldsTheTextOfEveryPage()
{
    const QString path = exported(ExportFormat::Pdf, QStringLiteral("stock.pdf"));

    // pdftotext writes to stdout because of "-" and ends each page with a form feed;
    // SkipEmptyParts drops the empty piece after the last one.
    const QStringList pages = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                                  .split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2);
    for (const char *text : {"Stock by region", "North", "Alpha", "Copper wire", "31/12/2015", "Acme", "Brill", "Beta"})
        QVERIFY2(pages.at(0).contains(QLatin1String(text)), text);
    for (const char *text : {"South", "Gamma", "Verona depot", "29/02/2016", "Corto"})
        QVERIFY2(pages.at(1).contains(QLatin1String(text)), text);

    const QString info = runTool(QStringLiteral("pdfinfo"), {path});
    // MultilineOption makes ^ and $ match each line of the pdfinfo output, so each field must hold
    // exactly the program name and nothing after it.
    for (const char *field : {"Creator", "Producer", "Author"}) {
        const QRegularExpression line(QStringLiteral("^%1:\\s+Gestione Velmoriamento$").arg(QLatin1String(field)),
                                      QRegularExpression::MultilineOption);
        QVERIFY2(line.match(info).hasMatch(), qPrintable(info));
    }
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Stock by region"))));
    // A4 is 210 x 297 mm, about 595.3 x 841.9 points, so fractions and an 841 or 842 height are
    // accepted.
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))));
}

void TestReportExport::imagesLoadOnePerPage_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QByteArray>("readerFormat");
    QTest::newRow("bmp") << ExportFormat::Bmp << QByteArray("bmp");
    QTest::newRow("jpeg") << ExportFormat::Jpeg << QByteArray("jpeg");
    QTest::newRow("tiff") << ExportFormat::Tiff << QByteArray("tiff");
    QTest::newRow("gif") << ExportFormat::Gif << QByteArray("gif");
}

void TestReportExport::imagesLoadOnePerPage()
{
    QFETCH(ExportFormat, format);
    QFETCH(QByteArray, readerFormat);
    // The exporter writes each page to the file that ImageExporter::pageFileName derives from this
    // path and the page index.
    const QString path = exported(format, QStringLiteral("stock.") + makeExporter(format)->suffix());

    QList<QImage> pages;
    for (int page = 0; page < m_report.pageCount(); ++page) {
        QImageReader reader(ImageExporter::pageFileName(path, page));
        QCOMPARE(reader.format(), readerFormat);   // found by its contents, not its name
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        // At 96 dpi, 210 mm / 25.4 * 96 = 793.7, which rounds to 794, and 297 mm gives 1122.5,
        // which rounds to 1123.
        QCOMPARE(image.size(), QSize(794, 1123));   // A4 at 96 dots per inch
        QVERIFY2(darkPixels(image) > 1000, "the page has no text");
        pages.append(image);
    }
    // Two identical pages would mean the same page was drawn twice.
    QVERIFY(pages.at(0) != pages.at(1));
    // With two pages the indexes are 0 and 1, so no file may exist for index 2.
    QVERIFY(!QFile::exists(ImageExporter::pageFileName(path, m_report.pageCount())));
}

void TestReportExport::gifKeepsWhiteWhite_data()
{
    QTest::addColumn<QImage>("image");
    // Rendered at 96 dpi, the same resolution the image exporters use for pages.
    QImage page = PagePainter::render(m_report, 0, 96.0);
    QTest::newRow("a report page") << page;
    // More colours than a GIF palette holds: a colour band across the page.
    QImage coloured = page;
    // Rows 100 to 399 get red x%256, green y%256 and blue (x+y)%256, far more than the 256 colours
    // a GIF palette holds, so the writer must reduce the colours.
    for (int y = 100; y < 400; ++y) {
        for (int x = 0; x < coloured.width(); ++x)
            coloured.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    }
    QTest::newRow("more than 256 colours") << coloured;
}

void TestReportExport::gifKeepsWhiteWhite()
{
    QFETCH(QImage, image);
    const QString path = m_folder.filePath(QStringLiteral("white.gif"));

    // GifImageWriter only makes the protected writeImage reachable, so one image is written
    // without a report.
    GifImageWriter().writeImage(image, path);

    // Converting to RGB32 lets pixel() return plain RGB values whatever indexed format the GIF
    // loads as.
    const QImage read = QImage(path).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(read.size(), image.size());
    int white = 0;
    int whiteKept = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte so that only the colour is compared.
            if ((image.pixel(x, y) & 0xffffff) != 0xffffff)
                continue;
            ++white;
            whiteKept += (read.pixel(x, y) & 0xffffff) == 0xffffff ? 1 : 0;
        }
    }
    // The image must be mostly background: at 794 x 1123 = 891662 pixels, more than 445831 must be
    // white.
    QVERIFY(white > image.width() * image.height() / 2);
    // Every white pixel must stay exactly white; a palette that turns white into a near-white
    // colour fails here.
    QCOMPARE(whiteKept, white);
    QCOMPARE(read.pixel(0, 0) & 0xffffff, 0xffffffu);
    QVERIFY2(darkPixels(read) > 1000, "the text did not stay dark");
}

void TestReportExport::htmlPutsEachBandOnItsPage()
{
    const QString html = QString::fromUtf8(readFile(exported(ExportFormat::Html, QStringLiteral("stock.html"))));

    QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    QVERIFY(html.contains(QLatin1String("<meta name=\"generator\" content=\"Gestione Velmoriamento\">")));
    // The page2 marker splits the document: text before it belongs to page one, and text after it
    // to page two.
    const int secondPage = html.indexOf(QLatin1String("id=\"page2\""));
    QVERIFY(html.indexOf(QLatin1String("id=\"page1\"")) >= 0 && secondPage > 0);
    QVERIFY(html.indexOf(QLatin1String(">Brill<")) < secondPage);
    QVERIFY(html.indexOf(QLatin1String(">Verona depot<")) > secondPage);
    // The text must appear with its ampersand and angle brackets escaped as entities, not as
    // markup.
    QVERIFY(html.contains(QLatin1String(">Brass &lt;fittings&gt; &amp; taps<")));
    QCOMPARE(html.count(QLatin1String("<path d=")), 2);   // the two crossed boxes
    // One band div is expected for each band in the report's band list.
    QCOMPARE(html.count(QLatin1String("<div class=\"band\"")), m_report.bands.size());
}

void TestReportExport::rtfIsADocumentNamingThisProgram()
{
    const QByteArray rtf = readFile(exported(ExportFormat::Rtf, QStringLiteral("stock.rtf")));

    QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
    QVERIFY(rtf.contains("{\\author Gestione Velmoriamento}"));
    QVERIFY(rtf.contains("{\\*\\generator Gestione Velmoriamento;}"));
    QVERIFY(rtf.contains("{\\title Stock by region}"));
    // Two pages need exactly one page break between them.
    QCOMPARE(rtf.count("\\page\n"), 1);
    QCOMPARE(rtf.count("\\u9746?"), 2);   // crossed boxes
    QCOMPARE(rtf.count("\\u9744?"), 2);   // empty boxes
    // Walks the bytes to check that braces balance; after a backslash the next byte is skipped, so
    // in "{a\}}" only the outer pair counts and depth goes 1, 0.
    int depth = 0;
    for (int index = 0; index < rtf.size(); ++index) {
        if (rtf.at(index) == '\\')
            ++index;   // an escaped brace does not count
        else if (rtf.at(index) == '{')
            ++depth;
        else if (rtf.at(index) == '}' && --depth < 0)
            QFAIL("a closing brace without its opening one");
    }
    QCOMPARE(depth, 0);
}

void TestReportExport::rtfEscapes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("braces and backslash") << "a{b}\\c" << "a\\{b\\}\\\\c";
    // ò is U+00F2, which is 242.
    QTest::newRow("accented letter") << QString::fromUtf8("però") << "per\\u242?";
    // € is U+20AC, which is 8364; the "?" after each escape is the fallback character for readers
    // that cannot show it.
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("€") << "\\u8364?";
    QTest::newRow("above 32767 as negative") << QString(QChar(0xFF21)) << "\\u-223?";
    // A newline becomes \line, and the space after it ends the control word.
    QTest::newRow("line break") << "one\ntwo" << "one\\line two";
}

void TestReportExport::rtfEscapes()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(RtfExporter::escaped(text), escaped);
}

void TestReportExport::textOutputsMatchTheirGoldenFiles_data()
{
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<QString>("golden");
    QTest::newRow("plain text") << ExportFormat::PlainText << "golden/stock.txt";
    QTest::newRow("csv") << ExportFormat::Csv << "golden/stock.csv";
}

// On a difference the output is left in the test's folder to compare.
void TestReportExport::textOutputsMatchTheirGoldenFiles()
{
    QFETCH(ExportFormat, format);
    QFETCH(QString, golden);
    // The output takes the golden file's name, so a kept output is easy to pair with it.
    const QString path = exported(format, QFileInfo(golden).fileName());
    const QByteArray actual = readFile(path);
    const QByteArray expected = readFile(sourcePath(golden));
    // An empty expected file means the golden file could not be read; two empty files would
    // otherwise compare equal.
    QVERIFY(!expected.isEmpty());
    if (actual != expected) {
        // Keeps the temporary folder after the run so the differing output can be inspected.
        m_folder.setAutoRemove(false);
        QFAIL(qPrintable(QStringLiteral("%1 differs from %2").arg(path, sourcePath(golden))));
    }
    const QString text = QString::fromUtf8(actual);
    // No blank line is allowed with either LF or CRLF line ends.
    QVERIFY2(!text.contains(QLatin1String("\n\n")) && !text.contains(QLatin1String("\r\n\r\n")), "an empty line");
}

void TestReportExport::csvQuotesOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Copper wire" << "Copper wire";
    // A comma needs no quoting because the separator is the semicolon, as the next row shows.
    QTest::newRow("comma needs nothing") << "a, b" << "a, b";
    QTest::newRow("separator") << "Steel; galvanised" << "\"Steel; galvanised\"";
    // Each embedded quote is doubled and the whole value is wrapped in quotes.
    QTest::newRow("quote") << "6\" pipe" << "\"6\"\" pipe\"";
    QTest::newRow("line break") << "one\ntwo" << "\"one\ntwo\"";
}

void TestReportExport::csvQuotesOnlyWhenNeeded()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(CsvExporter::quoted(value), written);
}

void TestReportExport::preparedReportSurvivesSaveAndLoad()
{
    PreparedReport report = m_report;
    // Covers a dash, an accented letter, quotes, a newline, a tab, a backslash, a control
    // character and a character outside the Basic Multilingual Plane; every one must survive the
    // JSON round trip.
    report.setPrimitiveText(0, 0, QString::fromUtf8("Giacenze per zona — però \"quoted\"\n second\tline \\ \x01 \U0001F600"));
    // 0.1 + 0.2 is 0.30000000000000004; a value saved with fewer digits, such as 0.3, fails the
    // exact comparison below.
    report.bands[1].height = 0.1 + 0.2;   // not a short decimal
    report.pages[1].parts[0].offset.setX(1.0 / 3.0);
    const QString path = m_folder.filePath(QStringLiteral("stock.vmr"));

    PreparedReportFile::save(report, path);
    const PreparedReport loaded = PreparedReportFile::load(path);

    QCOMPARE(loaded.pageCount(), report.pageCount());
    QCOMPARE(loaded.bands.size(), report.bands.size());
    // Compares the whole report, not only the fields checked one by one around it.
    QVERIFY(loaded == report);
    QVERIFY(loaded.bands.at(1).height == 0.1 + 0.2);   // to the last bit
    QVERIFY(loaded.pages.at(1).parts.at(0).offset.x() == 1.0 / 3.0);
    // Serializing the loaded report gives back the file's bytes, so saving the same report twice
    // gives the same file.
    QCOMPARE(PreparedReportFile::toJson(loaded), readFile(path));
    // Setting a primitive's text also changed the text of the band object it shows.
    QCOMPARE(loaded.bands.at(0).objects.at(0).text, report.primitive(0, 0).text);

    // As the engine wrote it before: indented, the members in name order,
    // the version after the bands.
    const QByteArray older = QJsonDocument::fromJson(readFile(path)).toJson(QJsonDocument::Indented);
    QVERIFY(older.indexOf("\"version\"") > older.indexOf("\"bands\""));
    QVERIFY(PreparedReportFile::fromJson(older) == report);
}

// Saved by the engine when each page held a copy of the objects it showed:
// a text split over three pages, a check box, a rule of its own width, a
// subreport, quotes and accented letters.
void TestReportExport::firstVersionFileOpensWithItsPages()
{
    const QString path = sourcePath(QStringLiteral("golden/prepared-version1.vmr"));
    const QJsonObject saved = QJsonDocument::fromJson(readFile(path)).object();
    // The file on disk must really be a version 1 file for this test to check the upgrade.
    QCOMPARE(saved.value("version").toInt(), 1);

    const PreparedReport loaded = PreparedReportFile::load(path);

    QCOMPARE(loaded.title, saved.value("title").toString());
    QCOMPARE(loaded.page.size, QSizeF(120, 90));
    const QJsonArray pages = saved.value("pages").toArray();
    QCOMPARE(loaded.pageCount(), pages.size());
    // In version 1 each page holds its own primitives; the loaded report must rebuild them in the
    // same order and with the same values.
    for (int page = 0; page < pages.size(); ++page) {
        const QJsonArray held = pages.at(page).toArray();
        const QList<PagePrimitive> shown = loaded.primitives(page);
        QCOMPARE(shown.size(), held.size());
        for (int index = 0; index < held.size(); ++index) {
            const QJsonObject primitive = held.at(index).toObject();
            const PagePrimitive &drawn = shown.at(index);
            const QJsonArray rect = primitive.value("rect").toArray();
            const QJsonObject font = primitive.value("font").toObject();
            // A saved rect is an array of x, y, width and height.
            QCOMPARE(drawn.rect, QRectF(rect.at(0).toDouble(), rect.at(1).toDouble(), rect.at(2).toDouble(), rect.at(3).toDouble()));
            QCOMPARE(drawn.text, primitive.value("text").toString());
            QCOMPARE(drawn.font, ReportFont({font.value("family").toString(), font.value("size").toDouble(),
                                             font.value("bold").toBool(), font.value("italic").toBool()}));
            // Alignment is compared through its saved name.
            QCOMPARE(alignmentName(drawn.alignment), primitive.value("align").toString());
            QCOMPARE(drawn.checked, primitive.value("checked").toBool());
            QCOMPARE(drawn.lineWidth, primitive.value("lineWidth").toDouble());
            QCOMPARE(drawn.band, primitive.value("band").toInt());
            QCOMPARE(drawn.object, primitive.value("object").toInt());
        }
    }
    // The text outputs write the band list: each text whole.
    const QJsonArray bands = saved.value("bands").toArray();
    QCOMPARE(loaded.bands.size(), bands.size());
    for (int band = 0; band < bands.size(); ++band) {
        const QJsonArray objects = bands.at(band).toObject().value("objects").toArray();
        QCOMPARE(loaded.bands.at(band).objects.size(), objects.size());
        for (int object = 0; object < objects.size(); ++object)
            QCOMPARE(loaded.bands.at(band).objects.at(object).text, objects.at(object).toObject().value("text").toString());
    }

    // Saved again, it is a file of the current version that opens as it was.
    const QString again = m_folder.filePath(QStringLiteral("again.vmr"));
    PreparedReportFile::save(loaded, again);
    // A re-saved file carries the current version, not version 1.
    QCOMPARE(QJsonDocument::fromJson(readFile(again)).object().value("version").toInt(), PreparedReportFile::currentVersion);
    QVERIFY(PreparedReportFile::load(again) == loaded);
}

void TestReportExport::loadRefusesOtherFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");

    // Each case below copies this valid object and changes exactly one thing in it.
    QJsonObject valid = QJsonDocument::fromJson(PreparedReportFile::toJson(preparedStock())).object();
    QJsonObject newer = valid;
    newer.insert(QStringLiteral("version"), PreparedReportFile::currentVersion + 1);
    QJsonObject other = valid;
    other.insert(QStringLiteral("format"), QStringLiteral("spreadsheet"));
    QJsonObject numberTitle = valid;
    numberTitle.insert(QStringLiteral("title"), 5);
    QJsonObject withoutBands = valid;
    withoutBands.remove(QStringLiteral("bands"));
    // A page that refers to a band past the end of the band list.
    QJsonObject danglingBand = valid;
    // QJsonArray and QJsonObject are values, so each nested level is edited on a copy and written
    // back from the inside out; changing firstPart alone would leave danglingBand as it was.
    QJsonArray pages = danglingBand.value(QStringLiteral("pages")).toArray();
    QJsonObject firstPage = pages.at(0).toObject();
    QJsonArray parts = firstPage.value(QStringLiteral("parts")).toArray();
    QJsonArray firstPart = parts.at(0).toArray();
    // The part's third entry is set to 999, past the end of the report's band list.
    firstPart.replace(2, 999);
    parts.replace(0, firstPart);
    firstPage.insert(QStringLiteral("parts"), parts);
    pages.replace(0, firstPage);
    danglingBand.insert(QStringLiteral("pages"), pages);

    const QString unreadable = QStringLiteral("Il file non è un report preparato leggibile: ");
    QTest::newRow("not JSON") << QByteArray("%PDF-1.4") << unreadable + "il contenuto non è JSON valido.";
    QTest::newRow("another format") << QJsonDocument(other).toJson() << unreadable + "formato sconosciuto.";
    QTest::newRow("a newer version") << QJsonDocument(newer).toJson() << unreadable + QStringLiteral("versione %1 sconosciuta.").arg(PreparedReportFile::currentVersion + 1);
    // Dropping the last 20 bytes cuts the JSON short, which gives the same message as text that is
    // not JSON.
    QTest::newRow("cut short") << PreparedReportFile::toJson(preparedStock()).chopped(20) << unreadable + "il contenuto non è JSON valido.";
    QTest::newRow("a number for a text") << QJsonDocument(numberTitle).toJson() << unreadable + "un valore non è del tipo atteso.";
    QTest::newRow("a part missing") << QJsonDocument(withoutBands).toJson() << unreadable + "manca \"bands\".";
    QTest::newRow("a band that is not there") << QJsonDocument(danglingBand).toJson()
                                              << unreadable + "una pagina mostra una banda che non c'è.";
}

void TestReportExport::loadRefusesOtherFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    try {
        // Parses the bytes directly, without going through a file.
        PreparedReportFile::fromJson(contents);
        QFAIL("the file was read");
    } catch (const ReportError &error) {
        QCOMPARE(error.message(), message);
    }
}

void TestReportExport::missingPreparedReportIsNamedInItalian()
{
    // Nothing is ever written at this path inside the temporary folder.
    const QString path = m_folder.filePath(QStringLiteral("missing.vmr"));
    try {
        PreparedReportFile::load(path);
        QFAIL("a missing file was read");
    } catch (const ReportError &error) {
        QCOMPARE(error.message(), QStringLiteral("Impossibile leggere il file %1: il file non esiste.").arg(path));
    }
}

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
