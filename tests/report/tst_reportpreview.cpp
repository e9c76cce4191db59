#include "ReportFixture.h"

#include "platform/report/PlainTextExporter.h"
#include "platform/report/PreparedReportFile.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/ReportPreviewDialog.h"
#include "platform/report/ReportUnits.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using namespace ReportFixture;

Q_DECLARE_METATYPE(ExportFormat)
Q_DECLARE_METATYPE(PageSetup)

namespace {

bool busyPointerShown()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

// Notes whether the busy pointer shows each time a window is made in the
// watched one (the progress window of an export, say).
class WindowsMadeWatcher : public QObject
{
public:
    QList<bool> busyWhenMade;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent *>(event)->child()->isWidgetType())
            busyWhenMade << busyPointerShown();
        return QObject::eventFilter(watched, event);
    }
};

// Works the file dialog that the preview brings up as a user does: types
// `path` into its name and presses Enter, again at the next tick while the
// dialog is still there (it may not have read the folder yet and refuse the
// name), until `done` says the test has what it waits for.
void typeIntoFileDialog(QTimer &typist, QObject *context, const QString &path,
                        const std::function<bool()> &done = [] { return false; })
{
    QObject::connect(&typist, &QTimer::timeout, context, [&typist, path, done] {
        if (done()) {
            typist.stop();
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        // The list of matching names comes up whenever the dialog has read
        // the folder, and would then take the Enter key.
        name->setCompleter(nullptr);
        if (name->text() != path) {
            name->selectAll();
            QTest::keyClicks(name, path);
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
    typist.start(20);
}

// What Qt's page setup showed when it came up: the margins (left, top,
// right, bottom) with their unit, and the paper.
struct PageSetupShown
{
    QStringList margins;
    QString paper;
};

// Works Qt's page setup as a person does, each time it comes up: notes
// what it shows, carries out that showing's steps and clicks OK; a showing
// without steps is cancelled. A step types a margin ("leftMargin=25"),
// picks a paper from its list ("pageSizeCombo=A5") or clicks an
// orientation ("landscape").
void workPageSetup(QTimer &user, QObject *context, QList<QStringList> steps, QList<PageSetupShown> &shown)
{
    QObject::connect(&user, &QTimer::timeout, context, [steps, &shown]() mutable {
        auto *dialog = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("worked").toBool())
            return;
        dialog->setProperty("worked", true);
        PageSetupShown showing;
        for (const char *name : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"}) {
            const auto *margin = dialog->findChild<QDoubleSpinBox *>(name);
            showing.margins << QString::number(margin->value()) + margin->suffix();
        }
        showing.paper = dialog->findChild<QComboBox *>("pageSizeCombo")->currentText();
        shown << showing;
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        if (steps.isEmpty()) {
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        for (const QString &step : steps.takeFirst()) {
            const QString name = step.section('=', 0, 0);
            const QString typed = step.section('=', 1);
            if (auto *margin = dialog->findChild<QDoubleSpinBox *>(name)) {
                QTest::mouseClick(margin, Qt::LeftButton);
                QTest::keyClick(margin, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(margin, typed);
            } else if (auto *list = dialog->findChild<QComboBox *>(name)) {
                QTest::mouseClick(list, Qt::LeftButton);
                QTest::keyClicks(list->view(), typed);
                QTest::keyClick(list->view(), Qt::Key_Return);
            } else {
                // On its round button: the widget may be wider than its label.
                auto *choice = dialog->findChild<QRadioButton *>(name);
                QStyleOptionButton option;
                option.initFrom(choice);
                const QRect button = choice->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, choice);
                QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, button.center());
            }
        }
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    user.start(20);
}

} // namespace

// The preview is shown without its modal loop, and its questions are
// answered from these queues.
class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensOnTheFirstPageAtActualSize();
    void navigatesWithinThePages();
    void zooms();
    void findGoesToThePageAndHighlights();
    void findNextTellsWhenThereIsNoMore();
    void findTakesTheLineTypedAndEnter();
    void doubleClickEditsTheText_data();
    void doubleClickEditsTheText();
    void outlineListsTheGroupsAndGoesToTheirPage();
    void exportsEveryFormatFromItsMenu_data();
    void exportsEveryFormatFromItsMenu();
    void cancelledExportWritesNothing();
    void exportReplacesAFileWithoutAsking();
    void savingOverASavedReportAsksFirst();
    void quickExportRepeatsTheLastFormat();
    void failedExportIsShownNotThrown();
    void savesAndOpensAPreparedReport();
    void printsEveryPage();
    void pageSetupWorksOnThePrinterUsedForPrinting();
    void savingAndOpeningShowTheBusyPointerUntilDone();
    void exportingShowsTheBusyPointerUntilDone();
    void pageSetupPreparesTheReportOnThePageChosen();
    void pageSetupShowsAndAppliesTheReportsMargins();
    void pageSetupRefusesAPageTheBandsDoNotFit_data();
    void pageSetupRefusesAPageTheBandsDoNotFit();
    void aReportOpenedFromAFileKeepsItsPage();
    void opensAFileOfTheFirstVersion();

private:
    void trigger(const QString &actionName);
    // The report exported with Esportazione rapida and printed, both to PDF.
    QStringList exportedAndPrintedPdfs();
    PreparedReport::Position positionOf(const QString &text) const;

    std::unique_ptr<ReportPreviewDialog> m_preview;
    std::unique_ptr<QTemporaryDir> m_folder;
    QStringList m_fileNames;                  // answers to file questions
    QList<std::optional<QString>> m_texts;    // answers to text questions
    QStringList m_asked;                      // titles of the questions asked
    QStringList m_textsShown;                 // texts proposed in text questions
    QStringList m_messages;                   // "title: text" of messages shown
};

void TestReportPreview::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    m_preview = std::make_unique<ReportPreviewDialog>(preparedStock());
    m_preview->prepareOnPage = [](const PageSetup &page) { return preparedStock(page); };
    m_fileNames.clear();
    m_texts.clear();
    m_asked.clear();
    m_textsShown.clear();
    m_messages.clear();
    auto fileName = [this](const QString &title, const QString &) {
        m_asked.append(title);
        return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
    };
    m_preview->askExportFileName = fileName;
    m_preview->askSaveFileName = fileName;
    m_preview->askOpenFileName = fileName;
    auto text = [this](const QString &title, const QString &, const QString &text) {
        m_asked.append(title);
        m_textsShown.append(text);
        return m_texts.isEmpty() ? std::nullopt : m_texts.takeFirst();
    };
    m_preview->askSearchText = text;
    m_preview->askText = text;
    m_preview->showMessage = [this](const QString &title, const QString &text) { m_messages.append(title + ": " + text); };
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
}

void TestReportPreview::cleanup()
{
    m_preview.reset();
    m_folder.reset();
}

QStringList TestReportPreview::exportedAndPrintedPdfs()
{
    const QString exported = m_folder->filePath("exported.pdf");
    m_fileNames = {exported};
    trigger("actionQuickExport");
    const QString printed = m_folder->filePath("printed.pdf");
    m_preview->printer().setOutputFormat(QPrinter::PdfFormat);
    m_preview->printer().setOutputFileName(printed);
    trigger("actionPrint");
    return {exported, printed};
}

void TestReportPreview::trigger(const QString &actionName)
{
    QAction *action = m_preview->findChild<QAction *>(actionName);
    QVERIFY2(action, qPrintable(actionName));
    action->trigger();
}

PreparedReport::Position TestReportPreview::positionOf(const QString &text) const
{
    return locate(m_preview->report(), text);
}

void TestReportPreview::opensOnTheFirstPageAtActualSize()
{
    QVERIFY(m_preview->isModal());
    QCOMPARE(m_preview->currentPage(), 0);
    QCOMPARE(m_preview->pageCount(), 2);
    QCOMPARE(m_preview->zoom(), 1.0);
    const double dotsPerMm = ReportUnits::dotsPerMm(m_preview->pageView()->logicalDpiX());
    QCOMPARE(m_preview->pageView()->width(), qRound(210 * dotsPerMm));
    QCOMPARE(m_preview->findChild<QAction *>("actionPrint")->text(), QStringLiteral("Stampa"));
    QCOMPARE(m_preview->findChild<QMenu *>("exportMenu")->actions().size(), 9);
}

void TestReportPreview::navigatesWithinThePages()
{
    auto *pageNumber = m_preview->findChild<QSpinBox *>("pageNumber");
    trigger("actionNextPage");
    QCOMPARE(m_preview->currentPage(), 1);
    QCOMPARE(pageNumber->value(), 2);
    trigger("actionNextPage");   // past the last page: stays
    QCOMPARE(m_preview->currentPage(), 1);
    trigger("actionPreviousPage");
    QCOMPARE(m_preview->currentPage(), 0);
    trigger("actionPreviousPage");
    QCOMPARE(m_preview->currentPage(), 0);
    trigger("actionLastPage");
    QCOMPARE(m_preview->currentPage(), 1);
    trigger("actionFirstPage");
    QCOMPARE(m_preview->currentPage(), 0);
    pageNumber->setValue(2);
    QCOMPARE(m_preview->currentPage(), 1);
}

void TestReportPreview::zooms()
{
    ReportPageView *view = m_preview->pageView();
    const double dotsPerMm = ReportUnits::dotsPerMm(view->logicalDpiX());
    const int actualWidth = view->width();
    trigger("actionZoomIn");
    QCOMPARE(m_preview->zoom(), 1.25);
    QCOMPARE(view->width(), qRound(210 * dotsPerMm * 1.25));
    trigger("actionZoomOut");
    trigger("actionZoomOut");
    QCOMPARE(m_preview->zoom(), 0.8);
    trigger("actionWholePage");
    const QSize room = m_preview->findChild<QScrollArea *>()->viewport()->size();
    QVERIFY(view->width() <= room.width() && view->height() <= room.height());
    QVERIFY(view->width() == room.width() - 4 || view->height() == room.height() - 4);
    trigger("actionActualSize");
    QCOMPARE(view->width(), actualWidth);
}

void TestReportPreview::findGoesToThePageAndHighlights()
{
    QVERIFY(m_preview->findText(QStringLiteral("verona")));   // without regard to case
    QCOMPARE(m_preview->currentPage(), 1);
    QCOMPARE(m_preview->highlightedText(), positionOf("Verona depot").primitive);

    m_texts = {QStringLiteral("ACME")};   // before the page shown: the search goes round
    trigger("actionFind");
    QCOMPARE(m_asked, QStringList{"Trova"});
    QCOMPARE(m_preview->currentPage(), 0);
    QCOMPARE(m_preview->highlightedText(), positionOf("Acme").primitive);
}

void TestReportPreview::findNextTellsWhenThereIsNoMore()
{
    QVERIFY(m_preview->findText(QStringLiteral("Shop:")));
    const int first = m_preview->highlightedText();
    trigger("actionFindNext");   // Beta's heading, same page
    QCOMPARE(m_preview->currentPage(), 0);
    QVERIFY(m_preview->highlightedText() > first);
    trigger("actionFindNext");   // Gamma's, next page
    QCOMPARE(m_preview->currentPage(), 1);
    trigger("actionFindNext");
    QCOMPARE(m_messages, QStringList{"Trova: Testo non trovato: \"Shop:\"."});
    QCOMPARE(m_preview->currentPage(), 1);
}

// The preview's own find box, as a person uses it: the text typed, then
// Enter; the text is on the first page while the last one is shown.
void TestReportPreview::findTakesTheLineTypedAndEnter()
{
    ReportPreviewDialog preview(preparedStock());
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    preview.findChild<QAction *>("actionLastPage")->trigger();

    QStringList messages;
    bool typed = false;
    bool openAfterEnter = false;
    QTimer user;
    connect(&user, &QTimer::timeout, &preview, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            messages << box->text();
            box->accept();
        } else if (auto *ask = qobject_cast<QInputDialog *>(modal); ask && ask->focusWidget()) {
            if (typed) {
                // Enter left the box open: OK gives what it holds.
                openAfterEnter = true;
                ask->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                return;
            }
            QTest::keyClicks(ask->focusWidget(), "Copper wire");
            QTest::keyClick(ask->focusWidget(), Qt::Key_Return);
            typed = true;
        }
    });
    user.start(20);
    preview.findChild<QAction *>("actionFind")->trigger();
    user.stop();

    QVERIFY(typed);
    QVERIFY(!openAfterEnter);
    QCOMPARE(messages, QStringList());
    QCOMPARE(preview.currentPage(), 0);
    const int found = locate(preview.report(), "Copper wire").primitive;
    QCOMPARE(preview.highlightedText(), found);
    QVERIFY(preview.pageView()->visibleRegion().contains(preview.pageView()->primitiveRect(found).center()));
}

void TestReportPreview::doubleClickEditsTheText_data()
{
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::addColumn<QString>("text");
    QTest::newRow("changed") << std::optional<QString>(QStringLiteral("Rame")) << "Rame";
    QTest::newRow("cancelled") << std::optional<QString>() << "Copper wire";
}

void TestReportPreview::doubleClickEditsTheText()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(QString, text);
    const PreparedReport::Position position = positionOf("Copper wire");
    m_texts = {answer};

    ReportPageView *view = m_preview->pageView();
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, view->primitiveRect(position.primitive).center());

    QCOMPARE(m_asked, QStringList{"Modifica"});
    QCOMPARE(m_textsShown, QStringList{"Copper wire"});
    const PagePrimitive &edited = primitiveAt(m_preview->report(), position);
    QCOMPARE(edited.text, text);
    QCOMPARE(m_preview->report().bands.at(edited.band).objects.at(edited.object).text, text);
    QVERIFY(PlainTextExporter::lines(m_preview->report()).join('\n').contains(text));
}

void TestReportPreview::outlineListsTheGroupsAndGoesToTheirPage()
{
    QTreeWidget *outline = m_preview->outlineView();
    QVERIFY(outline->isVisible());
    QCOMPARE(outline->topLevelItemCount(), 2);
    QTreeWidgetItem *north = outline->topLevelItem(0);
    QCOMPARE(north->text(0), QStringLiteral("Region North"));
    QCOMPARE(north->childCount(), 2);
    QCOMPARE(north->child(1)->text(0), QStringLiteral("Beta"));
    QTreeWidgetItem *gamma = outline->topLevelItem(1)->child(0);
    QCOMPARE(gamma->text(0), QStringLiteral("Gamma"));

    QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->visualItemRect(gamma).center());
    QCOMPARE(m_preview->currentPage(), 1);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->visualItemRect(north).center());
    QCOMPARE(m_preview->currentPage(), 0);

    trigger("actionOutline");
    QVERIFY(!outline->isVisible());
}

void TestReportPreview::exportsEveryFormatFromItsMenu_data()
{
    QTest::addColumn<int>("menuIndex");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suffix");
    const QStringList titles{"PDF", "HTML", "RTF", "BMP", "JPEG", "TIFF", "GIF", "testo semplice", "CSV"};
    const QStringList suffixes{"pdf", "html", "rtf", "bmp", "jpg", "tif", "gif", "txt", "csv"};
    for (int index = 0; index < titles.size(); ++index)
        QTest::newRow(qPrintable(suffixes.at(index))) << index << "Esporta in " + titles.at(index) << suffixes.at(index);
}

void TestReportPreview::exportsEveryFormatFromItsMenu()
{
    QFETCH(int, menuIndex);
    QFETCH(QString, title);
    QFETCH(QString, suffix);
    m_fileNames = {m_folder->filePath("stock")};   // the suffix is added

    m_preview->findChild<QMenu *>("exportMenu")->actions().at(menuIndex)->trigger();

    QCOMPARE(m_asked, QStringList{title});
    QCOMPARE(m_messages, QStringList());
    const QFileInfo written(m_folder->filePath("stock." + suffix));
    QVERIFY2(written.exists() && written.size() > 0, qPrintable(written.filePath()));
}

void TestReportPreview::cancelledExportWritesNothing()
{
    QVERIFY(!m_preview->exportTo(ExportFormat::Pdf));
    QCOMPARE(m_asked.size(), 1);
    QVERIFY(QDir(m_folder->path()).isEmpty());
}

// The preview's own file question, answered as a person does: the name of
// a file that exists typed with its extension, then Enter.
void TestReportPreview::exportReplacesAFileWithoutAsking()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ReportPreviewDialog preview(preparedStock());
    const QString path = m_folder->filePath("stock.pdf");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();

    QStringList questions;
    QTimer watcher;   // notes the question the file dialog may ask, and says yes
    connect(&watcher, &QTimer::timeout, &preview, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->button(QMessageBox::Yes)) {
            questions << box->text();
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
        }
    });
    watcher.start(20);
    QTimer typist;
    typeIntoFileDialog(typist, &preview, path);
    QVERIFY(preview.exportTo(ExportFormat::Pdf));

    QCOMPARE(questions, QStringList());
    QVERIFY(readFile(path).startsWith("%PDF"));
}

// A prepared report is saved with its extension added when the name typed
// has none: the question before replacing a file is about that name.
void TestReportPreview::savingOverASavedReportAsksFirst()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    ReportPreviewDialog preview(preparedStock());
    const QString path = m_folder->filePath("stock.vmr");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();

    QStringList questions;
    QTimer watcher;   // notes the question the file dialog asks, says no, and gives up the dialog
    connect(&watcher, &QTimer::timeout, &preview, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->button(QMessageBox::No)) {
            questions << box->text();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal); dialog && !questions.isEmpty()) {
            dialog->reject();
        }
    });
    watcher.start(20);
    QTimer typist;
    typeIntoFileDialog(typist, &preview, m_folder->filePath("stock"), [&] { return !questions.isEmpty(); });
    QAction *save = preview.findChild<QAction *>("actionSave");
    QVERIFY(save);
    save->trigger();

    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions[0].contains("stock.vmr"), qPrintable(questions[0]));
    QCOMPARE(readFile(path), QByteArray("old"));
}

void TestReportPreview::quickExportRepeatsTheLastFormat()
{
    m_fileNames = {m_folder->filePath("first.pdf")};
    trigger("actionQuickExport");   // PDF until another format is used
    m_fileNames = {m_folder->filePath("second.csv"), m_folder->filePath("third.csv")};
    QVERIFY(m_preview->exportTo(ExportFormat::Csv));
    trigger("actionQuickExport");
    QCOMPARE(m_asked, (QStringList{"Esporta in PDF", "Esporta in CSV", "Esporta in CSV"}));
    QVERIFY(readFile(m_folder->filePath("first.pdf")).startsWith("%PDF"));
    QCOMPARE(readFile(m_folder->filePath("third.csv")), readFile(m_folder->filePath("second.csv")));
}

void TestReportPreview::failedExportIsShownNotThrown()
{
    m_fileNames = {m_folder->filePath("no/such/folder/stock.pdf")};
    QVERIFY(!m_preview->exportTo(ExportFormat::Pdf));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().startsWith("Errore: "), qPrintable(m_messages.first()));
}

void TestReportPreview::savesAndOpensAPreparedReport()
{
    const PreparedReport original = m_preview->report();
    m_fileNames = {m_folder->filePath("saved")};
    trigger("actionSave");
    const QString saved = m_folder->filePath("saved.vmr");
    QVERIFY(QFile::exists(saved));

    m_texts = {QStringLiteral("changed after saving")};
    m_preview->editText(positionOf("Stock by region").primitive);
    trigger("actionLastPage");
    m_fileNames = {saved};
    trigger("actionOpen");

    QCOMPARE(m_asked, (QStringList{"Salva report preparato", "Modifica", "Apri report preparato"}));
    QVERIFY(m_preview->report() == original);
    QCOMPARE(m_preview->currentPage(), 0);
    QCOMPARE(m_preview->outlineView()->topLevelItemCount(), 2);
}

void TestReportPreview::printsEveryPage()
{
    const QString path = m_folder->filePath("printed.pdf");
    m_preview->printer().setOutputFormat(QPrinter::PdfFormat);
    m_preview->printer().setOutputFileName(path);

    trigger("actionPrint");

    QCOMPARE(m_messages, QStringList());
    const QStringList pages = runTool("pdftotext", {path, "-"}).split('\f', Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), 2);
    QVERIFY(pages.at(0).contains("Copper wire"));
    QVERIFY(pages.at(1).contains("Verona depot"));
}

void TestReportPreview::pageSetupWorksOnThePrinterUsedForPrinting()
{
    QPrinter *asked = nullptr;
    m_preview->askPageSetup = [&](QPrinter &printer) {
        asked = &printer;
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    };
    trigger("actionPageSetup");
    QCOMPARE(asked, &m_preview->printer());
    QCOMPARE(m_preview->printer().pageLayout().orientation(), QPageLayout::Landscape);
}

// A large prepared report takes seconds to save or open: the pointer says
// so until the work ends, and a failure's message already shows the normal
// pointer.
void TestReportPreview::savingAndOpeningShowTheBusyPointerUntilDone()
{
    QList<bool> busyAtMessages;
    m_preview->showMessage = [&](const QString &, const QString &) { busyAtMessages << busyPointerShown(); };
    // The outline of the report opened is built at the end of the work.
    QList<bool> busyWhileShowingTheOpenedReport;
    connect(m_preview->outlineView()->model(), &QAbstractItemModel::rowsInserted, this,
            [&] { busyWhileShowingTheOpenedReport << busyPointerShown(); });
    QFile garbage(m_folder->filePath("garbage.vmr"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a prepared report");
    garbage.close();

    m_fileNames = {m_folder->filePath("saved"), m_folder->filePath("no/such/folder/saved")};
    trigger("actionSave");
    trigger("actionSave");
    QVERIFY(QFile::exists(m_folder->filePath("saved.vmr")));
    QCOMPARE(busyAtMessages, QList<bool>{false});
    QVERIFY(!QGuiApplication::overrideCursor());

    m_fileNames = {m_folder->filePath("saved.vmr"), garbage.fileName()};
    trigger("actionOpen");
    trigger("actionOpen");
    QVERIFY(!busyWhileShowingTheOpenedReport.isEmpty());
    QVERIFY(!busyWhileShowingTheOpenedReport.contains(false));
    QCOMPARE(busyAtMessages, (QList<bool>{false, false}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Landscape chosen in the page setup: the report is prepared again on an

// An export of many pages takes seconds: the pointer says so from the start
// of the work (the progress window is made then) and is back for a failure's
// message.
void TestReportPreview::exportingShowsTheBusyPointerUntilDone()
{
    QList<bool> busyAtMessages;
    m_preview->showMessage = [&](const QString &, const QString &) { busyAtMessages << busyPointerShown(); };
    WindowsMadeWatcher watcher;
    m_preview->installEventFilter(&watcher);

    m_fileNames = {m_folder->filePath("stock.pdf"), m_folder->filePath("no/such/folder/stock.pdf")};
    trigger("actionQuickExport");
    trigger("actionQuickExport");

    QCOMPARE(watcher.busyWhenMade, (QList<bool>{true, true}));
    QCOMPARE(busyAtMessages, QList<bool>{false});
    QVERIFY(!QGuiApplication::overrideCursor());
}

// A4 sheet on its side, and the preview, an export and the printer follow.
void TestReportPreview::pageSetupPreparesTheReportOnThePageChosen()
{
    m_preview->askPageSetup = [](QPrinter &printer) { return printer.setPageOrientation(QPageLayout::Landscape); };
    trigger("actionPageSetup");

    PageSetup landscape;
    landscape.size = QSizeF(297, 210);
    QVERIFY(m_preview->report() == preparedStock(landscape));
    const double dotsPerMm = ReportUnits::dotsPerMm(m_preview->pageView()->logicalDpiX());
    QCOMPARE(m_preview->pageView()->width(), qRound(297 * dotsPerMm));

    const QStringList pdfs = exportedAndPrintedPdfs();
    QCOMPARE(m_messages, QStringList());
    for (const QString &pdf : pdfs) {
        const QList<QSizeF> sizes = pdfPageSizes(pdf);
        QCOMPARE(sizes.size(), m_preview->pageCount());
        for (const QSizeF &size : sizes)
            QVERIFY2(qAbs(size.width() - 297) < 0.5 && qAbs(size.height() - 210) < 0.5, qPrintable(pdf));
        // The description column starts 40 mm from the edge, as on the page.
        QVERIFY2(qAbs(pdfWordTopLeft(pdf, "Copper").x() - 40) < 1, qPrintable(pdf));
    }
    const QString rtf = m_folder->filePath("exported.rtf");
    m_fileNames = {rtf};
    QVERIFY(m_preview->exportTo(ExportFormat::Rtf));
    QVERIFY(readFile(rtf).contains("\\paperw16838\\paperh11906\\margl567\\margr567\\margt567\\margb567\\landscape"));
}

// Qt's own page setup, as a person uses it: it shows the margins the report
// has, and margins typed there are the report's, in the preview, on paper
// and in the exports.
void TestReportPreview::pageSetupShowsAndAppliesTheReportsMargins()
{
    QList<PageSetupShown> shown;
    QTimer user;
    workPageSetup(user, m_preview.get(), {{"leftMargin=15", "topMargin=30", "rightMargin=5"}}, shown);
    trigger("actionPageSetup");
    user.stop();

    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].margins, QStringList({"10mm", "10mm", "10mm", "10mm"}));
    QCOMPARE(m_preview->report().page.margins, QMarginsF(15, 30, 5, 10));
    const PagePrimitive title = primitiveAt(m_preview->report(), positionOf("Stock by region"));
    QCOMPARE(title.rect.topLeft(), QPointF(15, 30));
    const double dotsPerMm = ReportUnits::dotsPerMm(m_preview->pageView()->logicalDpiX());
    QCOMPARE(m_preview->pageView()->primitiveRect(positionOf("Stock by region").primitive).top(), qRound(30 * dotsPerMm));

    const QStringList pdfs = exportedAndPrintedPdfs();
    QCOMPARE(m_messages, QStringList());
    for (const QString &pdf : pdfs) {
        const QPointF stock = pdfWordTopLeft(pdf, "Stock");
        QVERIFY2(qAbs(stock.x() - 15) < 1 && qAbs(stock.y() - 30) < 1,
                 qPrintable(QStringLiteral("%1: %2, %3").arg(pdf).arg(stock.x()).arg(stock.y())));
    }
    const QString rtf = m_folder->filePath("exported.rtf");
    m_fileNames = {rtf};
    QVERIFY(m_preview->exportTo(ExportFormat::Rtf));
    QVERIFY(readFile(rtf).contains("\\margl850\\margr283\\margt1701\\margb567"));
}

void TestReportPreview::pageSetupRefusesAPageTheBandsDoNotFit_data()
{
    QTest::addColumn<QStringList>("refused");   // steps of the first showing
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("shownAgain");   // margins and paper then shown
    QTest::addColumn<QStringList>("fitting");   // steps of the second showing
    QTest::addColumn<PageSetup>("page");
    PageSetup narrowerMargins;
    narrowerMargins.margins = QMarginsF(15, 10, 5, 10);
    QTest::newRow("margins") << QStringList{"leftMargin=100"}
                             << "Con questi margini restano 100 mm di larghezza, ma il report è largo 190 mm: i "
                                "margini sinistro e destro insieme possono essere al massimo di 20 mm."
                             << QStringList{"100mm", "10mm", "10mm", "10mm", "A4"}
                             << QStringList{"leftMargin=15", "rightMargin=5"} << narrowerMargins;
    PageSetup a5Landscape;
    a5Landscape.size = QSizeF(210, 148);
    QTest::newRow("paper") << QStringList{"pageSizeCombo=A5"}
                           << "Il report è largo 190 mm e il foglio solo 148 mm: scegliere un foglio più largo o "
                              "l'orientamento orizzontale."
                           << QStringList{"10mm", "10mm", "10mm", "10mm", "A5"} << QStringList{"landscape"} << a5Landscape;
}

// A page whose margins leave less than the width of the report's bands
// would cut their right side off, in the preview and on paper: it is
// refused with what fits, and the page setup comes up again with what was
// chosen, to be put right.
void TestReportPreview::pageSetupRefusesAPageTheBandsDoNotFit()
{
    QFETCH(QStringList, refused);
    QFETCH(QString, message);
    QFETCH(QStringList, shownAgain);
    QFETCH(QStringList, fitting);
    QFETCH(PageSetup, page);
    QList<PageSetupShown> shown;
    QTimer user;
    workPageSetup(user, m_preview.get(), {refused}, shown);
    trigger("actionPageSetup");
    user.stop();

    QCOMPARE(m_messages, QStringList{"Imposta pagina: " + message});
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[1].margins << shown[1].paper, shownAgain);
    QVERIFY(m_preview->report() == preparedStock());
    QCOMPARE(m_preview->printer().pageLayout().fullRect(QPageLayout::Millimeter).size(), QSizeF(210, 297));

    m_messages.clear();
    shown.clear();
    QTimer again;
    workPageSetup(again, m_preview.get(), {refused, fitting}, shown);
    trigger("actionPageSetup");
    again.stop();

    QVERIFY2(m_messages.size() == 1, qPrintable(m_messages.join('\n')));
    QCOMPARE(shown.size(), 2);
    QVERIFY(m_preview->report() == preparedStock(page));
    QCOMPARE(m_preview->report().bandsWidth(), 190.0);
    QVERIFY(m_preview->report().page.printableArea().width() >= 190.0);
}

void TestReportPreview::aReportOpenedFromAFileKeepsItsPage()
{
    const QString saved = m_folder->filePath("saved.vmr");
    m_fileNames = {saved, saved};
    trigger("actionSave");
    trigger("actionOpen");
    m_preview->askPageSetup = [](QPrinter &printer) { return printer.setPageOrientation(QPageLayout::Landscape); };
    trigger("actionPageSetup");

    QCOMPARE(m_messages, QStringList{"Imposta pagina: Un report aperto da file resta sulla pagina su cui è stato preparato."});
    QCOMPARE(m_preview->report().page.size, QSizeF(210, 297));
    QCOMPARE(m_preview->printer().pageLayout().orientation(), QPageLayout::Portrait);
}

void TestReportPreview::opensAFileOfTheFirstVersion()
{
    m_fileNames = {sourcePath("golden/prepared-version1.vmr")};
    trigger("actionOpen");
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(m_preview->pageCount(), 4);
    QCOMPARE(m_preview->report().page.size, QSizeF(120, 90));
    QCOMPARE(m_preview->outlineView()->topLevelItemCount(), 2);
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
