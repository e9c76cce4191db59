#include "PrivatePrintService.h"
#include "ReportFixture.h"

#include "platform/report/ReportPreviewDialog.h"

#include <QAction>
#include <QtTest>

using namespace ReportFixture;

namespace {

const QString office = QStringLiteral("Ufficio");
const QString store = QStringLiteral("Magazzino");

enum class Fault { RefusesJobs, Stopped, Removed, ServiceDown };

} // namespace

Q_DECLARE_METATYPE(Fault)

// Stampa in the preview, through a print service of the test's own: the
// default printer is the one of the moment, every page arrives as the
// preview shows it, and a print the service does not take says why.
class TestReportPrinting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void printsOnTheDefaultPrinterOfTheMoment();
    void aPrintNotTakenSaysWhy_data();
    void aPrintNotTakenSaysWhy();
    void withoutAPrinterSaysSo();

private:
    void openPreview();
    void print();
    // The printer has printed that many jobs, the last one every page of
    // the report on its paper.
    void expectPrinted(const QString &printer, int jobs, const QSizeF &paper = QSizeF(210, 297));
    void cause(Fault fault);
    void repair(Fault fault);

    std::unique_ptr<PrivatePrintService> m_service;
    std::unique_ptr<ReportPreviewDialog> m_preview;
    QStringList m_messages;   // "title: text" of the messages shown
};

void TestReportPrinting::init()
{
    m_service = std::make_unique<PrivatePrintService>();
    m_messages.clear();
}

void TestReportPrinting::cleanup()
{
    m_preview.reset();
    m_service.reset();
}

void TestReportPrinting::openPreview()
{
    m_preview = std::make_unique<ReportPreviewDialog>(preparedStock());
    m_preview->prepareOnPage = [](const PageSetup &page) { return preparedStock(page); };
    m_preview->showMessage = [this](const QString &title, const QString &text) { m_messages.append(title + ": " + text); };
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
}

void TestReportPrinting::print()
{
    QAction *print = m_preview->findChild<QAction *>("actionPrint");
    QVERIFY(print);
    print->trigger();
}

void TestReportPrinting::expectPrinted(const QString &printer, int jobs, const QSizeF &paper)
{
    QTRY_VERIFY_WITH_TIMEOUT(m_service->allPrinted(printer), 20000);
    const QList<int> found = m_service->jobs(printer);
    QCOMPARE(found.size(), jobs);
    const QString printed = m_service->jobFile(found.last());
    const QList<QSizeF> sizes = pdfPageSizes(printed);
    QCOMPARE(sizes.size(), m_preview->pageCount());
    for (const QSizeF &size : sizes)
        QVERIFY2(qAbs(size.width() - paper.width()) < 0.5 && qAbs(size.height() - paper.height()) < 0.5,
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    // The margins as on the page: the title starts 10 mm from the corner.
    const QPointF title = pdfWordTopLeft(printed, "Stock");
    QVERIFY2(qAbs(title.x() - 10) < 1 && qAbs(title.y() - 10) < 1, qPrintable(printed));
}

// The preview opens while the print service is down; the service comes
// back with a printer, which is not the default one but the only one, as
// Qt would choose it; later another printer becomes the default one.
void TestReportPrinting::printsOnTheDefaultPrinterOfTheMoment()
{
    openPreview();
    print();
    QCOMPARE(m_messages, QStringList{"Stampa: Non è stato stampato nulla: il servizio di stampa non risponde."});

    QVERIFY2(m_service->start(), qPrintable(m_service->error()));
    QVERIFY2(m_service->addPrinter(office, false), qPrintable(m_service->error()));
    print();
    QCOMPARE(m_messages.size(), 1);
    expectPrinted(office, 1);

    QVERIFY2(m_service->addPrinter(store, true), qPrintable(m_service->error()));
    m_preview->askPageSetup = [](QPrinter &printer) { return printer.setPageOrientation(QPageLayout::Landscape); };
    m_preview->findChild<QAction *>("actionPageSetup")->trigger();
    print();
    QCOMPARE(m_messages.size(), 1);
    expectPrinted(store, 1, QSizeF(297, 210));
    QCOMPARE(m_service->jobs(office).size(), 1);
}

void TestReportPrinting::aPrintNotTakenSaysWhy_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("waiting");   // jobs kept in the queue for later
    QTest::newRow("queue refuses jobs")
        << Fault::RefusesJobs << "Non è stato stampato nulla: la stampante \"Ufficio\" non accetta stampe." << 0;
    QTest::newRow("printer stopped") << Fault::Stopped
                                     << "Non è stato stampato ancora nulla: la stampante \"Ufficio\" è ferma. La stampa "
                                        "resta in coda e uscirà quando la stampante sarà riattivata."
                                     << 1;
    QTest::newRow("queue removed") << Fault::Removed << "Nessuna stampante predefinita." << 0;
    QTest::newRow("service stopped") << Fault::ServiceDown
                                     << "Non è stato stampato nulla: il servizio di stampa non risponde." << 0;
}

// Each fault comes after the preview opened; once it is put right, the
// next Stampa prints.
void TestReportPrinting::aPrintNotTakenSaysWhy()
{
    QFETCH(Fault, fault);
    QFETCH(QString, message);
    QFETCH(int, waiting);
    QVERIFY2(m_service->start(), qPrintable(m_service->error()));
    QVERIFY2(m_service->addPrinter(office, true), qPrintable(m_service->error()));
    openPreview();

    cause(fault);
    if (QTest::currentTestFailed())
        return;
    print();
    QCOMPARE(m_messages, QStringList{"Stampa: " + message});
    if (fault != Fault::ServiceDown && fault != Fault::Removed)
        QCOMPARE(m_service->jobs(office).size(), waiting);

    repair(fault);
    if (QTest::currentTestFailed())
        return;
    print();
    QCOMPARE(m_messages.size(), 1);
    expectPrinted(office, waiting + 1);
}

void TestReportPrinting::cause(Fault fault)
{
    switch (fault) {
    case Fault::RefusesJobs:
        QVERIFY2(m_service->run("cupsreject", {office}), qPrintable(m_service->error()));
        break;
    case Fault::Stopped:
        QVERIFY2(m_service->run("cupsdisable", {office}), qPrintable(m_service->error()));
        break;
    case Fault::Removed:
        QVERIFY2(m_service->run("lpadmin", {"-x", office}), qPrintable(m_service->error()));
        break;
    case Fault::ServiceDown:
        m_service->stop();
        break;
    }
}

void TestReportPrinting::repair(Fault fault)
{
    switch (fault) {
    case Fault::RefusesJobs:
        QVERIFY2(m_service->run("cupsaccept", {office}), qPrintable(m_service->error()));
        break;
    case Fault::Stopped:
        QVERIFY2(m_service->run("cupsenable", {office}), qPrintable(m_service->error()));
        break;
    case Fault::Removed:
        QVERIFY2(m_service->addPrinter(office, true), qPrintable(m_service->error()));
        break;
    case Fault::ServiceDown:
        QVERIFY2(m_service->start(), qPrintable(m_service->error()));
        break;
    }
}

void TestReportPrinting::withoutAPrinterSaysSo()
{
    QVERIFY2(m_service->start(), qPrintable(m_service->error()));
    openPreview();
    print();
    QCOMPARE(m_messages, QStringList{"Stampa: Nessuna stampante predefinita."});
}

QTEST_MAIN(TestReportPrinting)
#include "tst_reportprinting.moc"
