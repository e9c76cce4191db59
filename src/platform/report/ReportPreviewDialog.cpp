/*
 * Modal preview of a prepared report. It holds the report, a printer on the report's paper, an
 * outline tree, and a page view inside a scroll area. Tool-bar actions drive page moves, zoom,
 * search, text editing, page setup, printing, export, and saving or opening prepared files.
 * Prompts and messages go through std::function hooks set in installDefaultHooks. Actions that can
 * throw run inside guarded, which turns the exception into a message. After a change of page or
 * report, showPage brings the view, the highlight and the page counter in line.
 */
#include "platform/report/ReportPreviewDialog.h"

#include "platform/report/PagePainter.h"
#include "platform/report/PreparedReportFile.h"
#include "platform/report/PrintService.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPageView.h"
#include "platform/ui/BusyPointer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintEngine>
#include <QScopeGuard>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Each zoom step multiplies or divides by 1.25, e.g. 1.0 to 1.25 to 1.5625, and setZoom clamps the
// result between the two limits below.
constexpr double zoomStep = 1.25;
constexpr double smallestZoom = 0.25;
constexpr double largestZoom = 4.0;

// The texts of one export format: the menu entry, the name used in the dialog title, and the file
// dialog filter.
struct FormatCaption
{
    ExportFormat format;
    const char *menu;
    const char *name;
    const char *filter;
};

const FormatCaption formatCaptions[] = {
    {ExportFormat::Pdf, "File PDF...", "PDF", "File PDF (*.pdf)"},
    {ExportFormat::Html, "Documento HTML...", "HTML", "Documento HTML (*.html *.htm)"},
    {ExportFormat::Rtf, "Documento RTF...", "RTF", "Documento RTF (*.rtf)"},
    {ExportFormat::Bmp, "Immagine BMP...", "BMP", "Immagine BMP (*.bmp)"},
    {ExportFormat::Jpeg, "Immagine JPEG...", "JPEG", "Immagine JPEG (*.jpg *.jpeg)"},
    {ExportFormat::Tiff, "Immagine TIFF...", "TIFF", "Immagine TIFF (*.tif *.tiff)"},
    {ExportFormat::Gif, "Immagine GIF...", "GIF", "Immagine GIF (*.gif)"},
    {ExportFormat::PlainText, "Testo semplice...", "testo semplice", "File di testo (*.txt)"},
    {ExportFormat::Csv, "File CSV...", "CSV", "File CSV (*.csv)"},
};

// A format without a row falls back to the first entry, PDF, so the caller always gets a caption.
const FormatCaption &captionOf(ExportFormat format)
{
    for (const FormatCaption &caption : formatCaptions) {
        if (caption.format == format)
            return caption;
    }
    return formatCaptions[0];
}

const QString preparedReportFilter = QStringLiteral("Report preparato (*.vmr)");

// The exporter's suffix is added only when the chosen name has none. "report" becomes
// "report.pdf", while "report.txt" is left as it is even when exporting to PDF.
QString withSuffix(const QString &fileName, const QString &suffix)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QLatin1Char('.') + suffix : fileName;
}

// The report's paper with its margins, as a page setup shows them. The
// printer itself keeps the bare paper: what the report draws holds the
// margins.
QPageLayout layoutWithMarginsOf(const PageSetup &page)
{
    QPageLayout layout = page.paperLayout();
    layout.setMargins(page.margins);
    return layout;
}

// The paper, orientation and margins of a layout.
PageSetup pageSetupOf(const QPageLayout &layout)
{
    // Only size and margins are taken. The orientation shows in the width and height of the full
    // rectangle.
    PageSetup setup;
    setup.size = layout.fullRect(QPageLayout::Millimeter).size();
    setup.margins = layout.margins(QPageLayout::Millimeter);
    return setup;
}

QString captionOf(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Anteprima di stampa") : QStringLiteral("Anteprima di stampa - %1").arg(title);
}

// The page setup shows margins to a hundredth of its unit.
constexpr double fitTolerance = 0.01;

QString millimetres(double value)
{
    // Prints up to six significant digits in the user's locale, so 210 prints as "210" and 12.5
    // uses the locale's decimal mark.
    return QLocale().toString(value, 'g', 6);
}

// Where Qt's CUPS print engine keeps the CUPS options of a printer (Qt's
// own key for them, not among the public ones).
constexpr auto cupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QSize availableScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, 1100 by 900 is assumed, and the constructor then opens the dialog at
    // 95 % of that, 1045 by 855.
    return screen ? screen->availableSize() : QSize(1100, 900);
}

} // namespace

ReportPreviewDialog::ReportPreviewDialog(const PreparedReport &report, QWidget *parent)
    : QDialog(parent)
    , m_report(report)
    , m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("ReportPreviewDialog"));
    setWindowTitle(captionOf(report.title));
    setModal(true);
    // The hooks are set before any widget is built, so every later call can rely on them.
    installDefaultHooks();
    // The printer starts on the report's paper. pageSetup puts margins on it only while its dialog
    // is open, and restores this afterwards.
    m_printer.setPageLayout(report.page.paperLayout());
    m_printer.setDocName(report.title);

    auto *layout = new QVBoxLayout(this);
    auto *commandBar = new QToolBar(this);
    commandBar->setObjectName(QStringLiteral("commandBar"));
    layout->addWidget(commandBar);
    auto *pageBar = new QToolBar(this);
    pageBar->setObjectName(QStringLiteral("pageBar"));
    layout->addWidget(pageBar);

    auto *splitter = new QSplitter(this);
    m_outline = new QTreeWidget(splitter);
    m_outline->setObjectName(QStringLiteral("outline"));
    m_outline->setHeaderLabel(QStringLiteral("Struttura"));
    m_scrollArea = new QScrollArea(splitter);
    m_scrollArea->setAlignment(Qt::AlignHCenter);
    m_scrollArea->setBackgroundRole(QPalette::Dark);
    // The page view has no parent until setWidget hands it to the scroll area, which then owns it.
    m_pageView = new ReportPageView;
    m_scrollArea->setWidget(m_pageView);
    // Only the scroll area grows when the dialog is resized, and the outline keeps its width.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    splitter->setSizes({200, 900});
    buildCommandBar(commandBar);
    buildPageBar(pageBar);
    // buildOutline sets the checked state of m_outlineAction, so the command bar must be built
    // first.
    buildOutline();
    connect(m_outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { goToPage(item->data(0, Qt::UserRole).toInt()); });
    connect(m_pageView, &ReportPageView::textDoubleClicked, this, &ReportPreviewDialog::editText);
    resize(QSize(1100, 900).boundedTo(availableScreenSize() * 0.95));
    // Shows the current page only once all widgets exist, because showPage touches the page view,
    // the spin box and the total label.
    showPage();
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::installDefaultHooks()
{
    // DontConfirmOverwrite is used because withSuffix may add a suffix afterwards. A replace
    // question asked here could be about a different name from the one written.
    askExportFileName = [this](const QString &title, const QString &filter) {
        return QFileDialog::getSaveFileName(this, title, QString(), filter, nullptr, QFileDialog::DontConfirmOverwrite);
    };
    askSaveFileName = [this](const QString &title, const QString &filter) {
        QFileDialog dialog(this, title, QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog adds the extension before it asks whether to replace
        // a file, so the question is about the file that will be written.
        dialog.setDefaultSuffix(QStringLiteral("vmr"));
        // value(0) gives an empty string when no file is selected, and callers read that as
        // cancel.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    askOpenFileName = [this](const QString &title, const QString &filter) {
        return QFileDialog::getOpenFileName(this, title, QString(), filter);
    };
    // An empty optional means the user cancelled. An accepted empty text comes back as an empty
    // string.
    askSearchText = [this](const QString &title, const QString &label, const QString &text) -> std::optional<QString> {
        bool accepted = false;
        const QString entered = QInputDialog::getText(this, title, label, QLineEdit::Normal, text, &accepted);
        return accepted ? std::optional<QString>(entered) : std::nullopt;
    };
    askText = [this](const QString &title, const QString &label, const QString &text) -> std::optional<QString> {
        bool accepted = false;
        const QString entered = QInputDialog::getMultiLineText(this, title, label, text, &accepted);
        return accepted ? std::optional<QString>(entered) : std::nullopt;
    };
    showMessage = [this](const QString &title, const QString &text) { QMessageBox::information(this, title, text); };
    // The page setup dialog edits the printer's layout in place, and the caller reads the result
    // from the printer.
    askPageSetup = [this](QPrinter &printer) { return QPageSetupDialog(&printer, this).exec() == QDialog::Accepted; };
}

namespace {

// Adds a tool-bar action wired to a dialog slot and names it, so it can be found with findChild.
template <typename Slot>
QAction *addCommand(QToolBar *toolBar, ReportPreviewDialog *dialog, const char *objectName, const QString &text, Slot slot)
{
    QAction *action = toolBar->addAction(text, dialog, slot);
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

} // namespace

void ReportPreviewDialog::buildCommandBar(QToolBar *toolBar)
{
    addCommand(toolBar, this, "actionPrint", QStringLiteral("Stampa"), &ReportPreviewDialog::print);
    addCommand(toolBar, this, "actionPageSetup", QStringLiteral("Imposta pagina"), &ReportPreviewDialog::pageSetup);
    toolBar->addSeparator();
    addCommand(toolBar, this, "actionOpen", QStringLiteral("Apri"), &ReportPreviewDialog::openReport);
    addCommand(toolBar, this, "actionSave", QStringLiteral("Salva"), &ReportPreviewDialog::saveReport);
    QAction *exportAction = toolBar->addAction(QStringLiteral("Esporta"));
    exportAction->setObjectName(QStringLiteral("actionExport"));
    buildExportMenu(exportAction);
    // InstantPopup opens the export menu on any click of the button, since the action itself has
    // no slot.
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(exportAction)))
        button->setPopupMode(QToolButton::InstantPopup);
    addCommand(toolBar, this, "actionQuickExport", QStringLiteral("Esportazione rapida"), &ReportPreviewDialog::quickExport);
    toolBar->addSeparator();
    addCommand(toolBar, this, "actionFind", QStringLiteral("Trova"), &ReportPreviewDialog::find);
    addCommand(toolBar, this, "actionFindNext", QStringLiteral("Trova successivo"), &ReportPreviewDialog::findNext);
    m_outlineAction = toolBar->addAction(QStringLiteral("Struttura"));
    m_outlineAction->setObjectName(QStringLiteral("actionOutline"));
    m_outlineAction->setCheckable(true);
    // The toggle only shows or hides the tree. buildOutline sets its starting state.
    connect(m_outlineAction, &QAction::toggled, this, &ReportPreviewDialog::showOutline);
    addCommand(toolBar, this, "actionEdit", QStringLiteral("Modifica"), &ReportPreviewDialog::editHighlightedText);
    toolBar->addSeparator();
    addCommand(toolBar, this, "actionClose", QStringLiteral("Chiudi"), &ReportPreviewDialog::reject);
}

void ReportPreviewDialog::buildPageBar(QToolBar *toolBar)
{
    addCommand(toolBar, this, "actionFirstPage", QStringLiteral("Prima pagina"), &ReportPreviewDialog::firstPage);
    addCommand(toolBar, this, "actionPreviousPage", QStringLiteral("Pagina precedente"), &ReportPreviewDialog::previousPage);
    m_pageNumber = new QSpinBox(toolBar);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    // The range is at least 1..1, even for a report without pages.
    m_pageNumber->setRange(1, qMax(1, pageCount()));
    toolBar->addWidget(m_pageNumber);
    // Spin box values count from 1 and page indexes from 0. showPage blocks this signal while it
    // sets the value, so only a user's edit gets here.
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int number) { goToPage(number - 1); });
    m_pageTotal = new QLabel(toolBar);
    toolBar->addWidget(m_pageTotal);
    addCommand(toolBar, this, "actionNextPage", QStringLiteral("Pagina successiva"), &ReportPreviewDialog::nextPage);
    addCommand(toolBar, this, "actionLastPage", QStringLiteral("Ultima pagina"), &ReportPreviewDialog::lastPage);
    toolBar->addSeparator();
    addCommand(toolBar, this, "actionZoomOut", QStringLiteral("Riduci"), &ReportPreviewDialog::zoomOut);
    addCommand(toolBar, this, "actionZoomIn", QStringLiteral("Ingrandisci"), &ReportPreviewDialog::zoomIn);
    addCommand(toolBar, this, "actionActualSize", QStringLiteral("100%"), &ReportPreviewDialog::zoomActualSize);
    addCommand(toolBar, this, "actionWholePage", QStringLiteral("Pagina intera"), &ReportPreviewDialog::zoomWholePage);
}

void ReportPreviewDialog::buildExportMenu(QAction *exportAction)
{
    // The menu is parented to the dialog, so it lives as long as the dialog.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("exportMenu"));
    for (const ExportFormat format : allExportFormats()) {
        QAction *action = menu->addAction(QString::fromUtf8(captionOf(format).menu));
        // Each entry captures its own format by value, so each action exports its own format.
        connect(action, &QAction::triggered, this, [this, format] { exportTo(format); });
    }
    exportAction->setMenu(menu);
}

void ReportPreviewDialog::buildOutline()
{
    m_outline->clear();
    // parents[i] is the item last added at level i. An entry of level n cuts the chain down to n
    // items and hangs under the last one left. Levels 0, 1, 1, 0 give one root with two children,
    // then a second root.
    QList<QTreeWidgetItem *> parents;   // the open item of each outer level
    for (const PreparedReport::OutlineEntry &entry : m_report.outline()) {
        // A negative level counts as 0. A level deeper than the open chain still hangs only one
        // step below the deepest open item.
        while (parents.size() > qMax(0, entry.level))
            parents.removeLast();
        QTreeWidgetItem *item = parents.isEmpty() ? new QTreeWidgetItem(m_outline) : new QTreeWidgetItem(parents.last());
        item->setText(0, entry.text);
        // The page index kept in the item is where the itemClicked handler jumps.
        item->setData(0, Qt::UserRole, entry.page);
        parents.append(item);
    }
    m_outline->expandAll();
    // The tree and its toggle start shown only when the report has outline entries.
    const bool hasOutline = m_outline->topLevelItemCount() > 0;
    m_outlineAction->setChecked(hasOutline);
    m_outline->setVisible(hasOutline);
}

double ReportPreviewDialog::zoom() const
{
    return m_pageView->zoom();
}

int ReportPreviewDialog::highlightedText() const
{
    return m_pageView->highlight();
}

void ReportPreviewDialog::firstPage()
{
    goToPage(0);
}

void ReportPreviewDialog::previousPage()
{
    goToPage(m_currentPage - 1);
}

void ReportPreviewDialog::nextPage()
{
    goToPage(m_currentPage + 1);
}

void ReportPreviewDialog::lastPage()
{
    goToPage(pageCount() - 1);
}

void ReportPreviewDialog::goToPage(int pageIndex)
{
    // Clamps to the report's pages, so Previous on page 0 or Next on the last page stays put. With
    // no pages the target is 0.
    const int page = qBound(0, pageIndex, qMax(0, pageCount() - 1));
    // Staying on the same page keeps its highlight. showPage would clear it and mark again only a
    // search hit.
    if (page == m_currentPage)
        return;
    m_currentPage = page;
    showPage();
}

void ReportPreviewDialog::showPage()
{
    // setPage clears any highlight, so a search hit on this page is marked again afterwards.
    m_pageView->setPage(&m_report, m_currentPage);
    if (m_found && m_found->page == m_currentPage)
        m_pageView->setHighlight(m_found->primitive);
    // Blocks valueChanged while the spin box is set, so updating it does not call goToPage back.
    const QSignalBlocker blocker(m_pageNumber);
    // The range is set each time because showReport can bring a report with another page count.
    m_pageNumber->setRange(1, qMax(1, pageCount()));
    m_pageNumber->setValue(m_currentPage + 1);
    m_pageTotal->setText(QStringLiteral(" di %1 ").arg(pageCount()));
}

void ReportPreviewDialog::zoomIn()
{
    setZoom(zoom() * zoomStep);
}

void ReportPreviewDialog::zoomOut()
{
    setZoom(zoom() / zoomStep);
}

void ReportPreviewDialog::zoomActualSize()
{
    setZoom(1.0);
}

void ReportPreviewDialog::zoomWholePage()
{
    // Fits the page into the viewport less 4 pixels each way, and the smaller ratio makes both
    // sides fit. A room of 600 by 800 for an 800 by 1100 page gives min(0.75, 0.727), about 0.727.
    const QSize room = m_scrollArea->viewport()->size() - QSize(4, 4);
    const QSizeF page = m_report.page.size * m_pageView->screenDotsPerMm();
    setZoom(qMin(room.width() / page.width(), room.height() / page.height()));
}

void ReportPreviewDialog::setZoom(double zoom)
{
    // Every zoom change passes through here, so the factor stays between 0.25 and 4.
    m_pageView->setZoom(qBound(smallestZoom, zoom, largestZoom));
}

void ReportPreviewDialog::find()
{
    const std::optional<QString> text =
        askSearchText(QStringLiteral("Trova"), QStringLiteral("Testo da cercare:"), m_searchText);
    // A cancelled prompt leaves the previous search text and hit as they were.
    if (text)
        findText(*text);
}

void ReportPreviewDialog::findNext()
{
    // With no search text yet, Find Next acts like Find and asks for one.
    if (m_searchText.isEmpty()) {
        find();
        return;
    }
    // Goes on just after the last hit, or from the top of the shown page when there is none. A hit
    // at page 2, item 7 resumes at page 2, item 8.
    PreparedReport::Position from{m_currentPage, 0};
    if (m_found)
        from = {m_found->page, m_found->primitive + 1};
    searchFrom(from);
}

// A new search starts on the page shown and goes round to the first pages.
bool ReportPreviewDialog::findText(const QString &text)
{
    m_searchText = text;
    m_found.reset();
    PreparedReport::Position found;
    // The second call, from page 0, wraps round to the pages before the shown one. It also scans
    // the rest again, so a miss costs two passes.
    if (m_report.findText(text, {m_currentPage, 0}, &found) || m_report.findText(text, {0, 0}, &found)) {
        showFound(found);
        return true;
    }
    showMessage(QStringLiteral("Trova"), QStringLiteral("Testo non trovato: \"%1\".").arg(m_searchText));
    return false;
}

// Unlike findText, this makes no second pass from the first page.
bool ReportPreviewDialog::searchFrom(PreparedReport::Position from)
{
    PreparedReport::Position found;
    if (!m_report.findText(m_searchText, from, &found)) {
        showMessage(QStringLiteral("Trova"), QStringLiteral("Testo non trovato: \"%1\".").arg(m_searchText));
        return false;
    }
    showFound(found);
    return true;
}

void ReportPreviewDialog::showFound(PreparedReport::Position found)
{
    // m_found is set before showPage so that showPage can highlight the hit.
    m_found = found;
    m_currentPage = found.page;
    showPage();
    // ensureVisible scrolls only as far as needed to bring the centre of the hit, in page-view
    // pixels, into view.
    const QPoint centre = m_pageView->primitiveRect(found.primitive).center();
    m_scrollArea->ensureVisible(centre.x(), centre.y());
}

void ReportPreviewDialog::showOutline(bool visible)
{
    m_outline->setVisible(visible);
}

void ReportPreviewDialog::pageSetup()
{
    guarded([this] {
        // The printer gets the report's margins for the dialog. The scope guard puts it back on
        // the bare paper however the lambda leaves, including by exception.
        const PageSetup before = m_report.page;
        const auto keepPrinterOnReport = qScopeGuard([this] { m_printer.setPageLayout(m_report.page.paperLayout()); });
        m_printer.setPageLayout(layoutWithMarginsOf(before));
        const std::optional<PageSetup> chosen = askPageTheBandsFit();
        // Cancel, or a page equal to the current one, leaves the report as it is.
        if (!chosen || *chosen == before)
            return;
        // Without a preparation hook, as after opening a prepared file, the report cannot be laid
        // out again.
        if (!prepareOnPage) {
            showMessage(QStringLiteral("Imposta pagina"),
                        QStringLiteral("Un report aperto da file resta sulla pagina su cui è stato preparato."));
            return;
        }
        // The report is prepared again for the chosen page and replaces the shown one, back on
        // page 0.
        showReport(prepareOnPage(*chosen));
    });
}

// A page the bands do not fit across is refused, and the page setup shows
// again what the user chose, to be put right or cancelled.
std::optional<PageSetup> ReportPreviewDialog::askPageTheBandsFit()
{
    // Each round reads the choice back from the printer, which the dialog changed in place. A
    // refused choice stays on the printer, so the next dialog shows it.
    while (askPageSetup(m_printer)) {
        const PageSetup chosen = pageSetupOf(m_printer.pageLayout());
        const QString misfit = whyTheBandsDoNotFit(chosen);
        if (misfit.isEmpty())
            return chosen;
        showMessage(QStringLiteral("Imposta pagina"), misfit);
    }
    return std::nullopt;
}

QString ReportPreviewDialog::whyTheBandsDoNotFit(const PageSetup &page) const
{
    const double bands = m_report.bandsWidth();
    // The tolerance lets a shortfall under a hundredth of a millimetre pass. Bands of 190 mm on a
    // printable width of 189.995 mm fit.
    if (page.printableArea().width() + fitTolerance >= bands)
        return QString();
    const double paper = page.size.width();
    // When even the bare paper is narrower than the bands, margins cannot help. Turning the sheet
    // is suggested only when the paper's height is enough.
    if (paper + fitTolerance < bands) {
        const bool turning = page.size.height() + fitTolerance >= bands;
        return QStringLiteral("Il report è largo %1 mm e il foglio solo %2 mm: scegliere un foglio più largo%3.")
            .arg(millimetres(bands), millimetres(paper),
                 turning ? QStringLiteral(" o l'orientamento orizzontale") : QString());
    }
    // The largest margin sum is rounded down to a tenth of a millimetre, with the tolerance
    // guarding against binary rounding. Paper 210 and bands 190.37 give floor(196.31) / 10 = 19.6
    // mm.
    return QStringLiteral("Con questi margini restano %1 mm di larghezza, ma il report è largo %2 mm: i margini "
                          "sinistro e destro insieme possono essere al massimo di %3 mm.")
        .arg(millimetres(page.printableArea().width()), millimetres(bands),
             millimetres(std::floor((paper - bands) * 10 + fitTolerance) / 10));
}

void ReportPreviewDialog::print()
{
    guarded([this] {
        QString problem;
        {
            const BusyPointer busy;
            problem = printOnPrinter();
        }
        if (!problem.isEmpty())
            showMessage(QStringLiteral("Stampa"), problem);
    });
}

// A printer given a file name prints into that file; otherwise the pages
// go to the default printer, looked up now: it may have changed, or the
// print service come back, since the preview opened. The pages are sent as
// Qt's own CUPS engine sends them, a PDF file on the report's paper, but
// here the print service's answer is read: Qt's engine drops it.
QString ReportPreviewDialog::printOnPrinter()
{
    // A printer set to an output file is drawn on directly, and no problem is returned.
    if (!m_printer.outputFileName().isEmpty()) {
        printTo(m_printer);
        return QString();
    }
    const PrintService::DefaultPrinter printer = PrintService::defaultPrinter();
    // With no default printer, its problem text is returned for the caller to show.
    if (printer.name.isEmpty())
        return printer.problem;
    // The folder and the PDF in it are removed when this function returns, so PrintService::print
    // must be done with the file by then.
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw ReportError(QStringLiteral("Impossibile preparare la stampa: %1").arg(folder.errorString()));
    QPrinter job(QPrinter::HighResolution);
    job.setOutputFormat(QPrinter::PdfFormat);
    job.setOutputFileName(folder.filePath(QStringLiteral("stampa.pdf")));
    job.setPageLayout(m_report.page.paperLayout());
    job.setDocName(m_report.title);
    printTo(job);
    return PrintService::print(printer.name, job.outputFileName(), m_report.title, jobOptions());
}

// The paper by name, and the CUPS options that Qt's page setup keeps on a
// CUPS printer (pages per sheet). The pages of the file already lie as the
// paper does: no orientation is asked for (Qt's engine asks for "landscape"
// without a value, which CUPS reads as false).
PrintService::JobOptions ReportPreviewDialog::jobOptions() const
{
    // The first option is media, the key of the report's page size. The page setup's options
    // follow as name and value pairs.
    PrintService::JobOptions options{{"media", m_report.page.paperLayout().pageSize().key().toUtf8()}};
    const QStringList pageSetupOptions = m_printer.printEngine()->property(cupsOptionsProperty).toStringList();
    // The property is a flat list of name, value, name, value. index + 1 < size skips a trailing
    // name without a value, so 5 strings give 2 options.
    for (qsizetype index = 0; index + 1 < pageSetupOptions.size(); index += 2)
        options.append({pageSetupOptions.at(index).toUtf8(), pageSetupOptions.at(index + 1).toUtf8()});
    return options;
}

void ReportPreviewDialog::printTo(QPrinter &printer)
{
    // Full-page mode puts the painter's origin at the paper's corner, matching the report's pages,
    // which hold the margins.
    printer.setFullPage(true);
    QPainter painter;
    // A painter that cannot begin throws, and the guarded call around print turns that into a
    // message.
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("La stampante non è disponibile."));
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    // One scale for both axes, the smaller fit, keeps the page's proportions. An A4 report 210 mm
    // wide on a sheet 4960 pixels wide at 600 dpi gives about 23.6 dots per mm.
    const double dotsPerMm = qMin(paper.width() / m_report.page.size.width(), paper.height() / m_report.page.size.height());
    for (int page = 0; page < pageCount(); ++page) {
        // newPage comes only before the pages after the first, so no blank page trails the job.
        if (page > 0)
            printer.newPage();
        PagePainter::paint(painter, m_report, page, dotsPerMm);
    }
    painter.end();
}

bool ReportPreviewDialog::exportTo(ExportFormat format)
{
    const FormatCaption &caption = captionOf(format);
    const QString name = askExportFileName(QStringLiteral("Esporta in %1").arg(QString::fromUtf8(caption.name)),
                                         QString::fromUtf8(caption.filter));
    // A cancelled file dialog gives an empty name. Nothing is exported and the quick-export format
    // stays as it was.
    if (name.isEmpty())
        return false;
    // The format is remembered once a name is chosen, even if the export then fails.
    m_lastExport = format;
    bool written = false;
    guarded([&] {
        const BusyPointer busy;
        const std::unique_ptr<ReportExporter> exporter = makeExporter(format);
        // The range starts at the page count, and each callback's total replaces it, since text
        // outputs count bands. The empty cancel text gives no cancel button, and the minimum
        // duration keeps short exports from showing the dialog.
        QProgressDialog progress(QStringLiteral("Esportazione in corso..."), QString(), 0, qMax(1, pageCount()), this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        exporter->write(m_report, withSuffix(name, exporter->suffix()), [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
        });
        // Reached only when write returned without throwing.
        written = true;
    });
    return written;
}

void ReportPreviewDialog::quickExport()
{
    // Repeats the last format chosen from the menu, and still asks for the file name.
    exportTo(m_lastExport);
}

void ReportPreviewDialog::saveReport()
{
    const QString name = askSaveFileName(QStringLiteral("Salva report preparato"), preparedReportFilter);
    if (name.isEmpty())
        return;
    guarded([&] {
        const BusyPointer busy;
        // .vmr is added when the name has none, which also covers an askSaveFileName hook that
        // returns a bare name.
        PreparedReportFile::save(m_report, withSuffix(name, QStringLiteral("vmr")));
    });
}

void ReportPreviewDialog::openReport()
{
    const QString name = askOpenFileName(QStringLiteral("Apri report preparato"), preparedReportFilter);
    if (name.isEmpty())
        return;
    guarded([&] {
        const BusyPointer busy;
        // If load throws, the shown report and prepareOnPage stay as they were.
        showReport(PreparedReportFile::load(name));
        // The report shown no longer comes from the template.
        prepareOnPage = nullptr;
    });
}

void ReportPreviewDialog::showReport(const PreparedReport &report)
{
    // Everything tied to the old report is reset: the search hit, the page, the printer's paper,
    // the title and the outline.
    m_report = report;
    m_found.reset();
    m_currentPage = 0;
    m_printer.setPageLayout(m_report.page.paperLayout());
    setWindowTitle(captionOf(m_report.title));
    buildOutline();
    showPage();
}

void ReportPreviewDialog::editHighlightedText()
{
    // Only a search hit on the shown page counts as the highlighted text.
    if (!m_found || m_found->page != m_currentPage) {
        showMessage(QStringLiteral("Modifica"), QStringLiteral("Fare doppio clic sul testo da modificare."));
        return;
    }
    editText(m_found->primitive);
}

void ReportPreviewDialog::editText(int primitiveIndex)
{
    guarded([&] {
        // A page or item index out of range is ignored without a message.
        if (m_currentPage < 0 || m_currentPage >= m_report.pageCount() || primitiveIndex < 0
            || primitiveIndex >= m_report.primitiveCount(m_currentPage))
            return;
        const PagePrimitive shown = m_report.primitive(m_currentPage, primitiveIndex);
        // Only text primitives can be edited, and other kinds are left alone.
        if (shown.kind != PrimitiveKind::Text)
            return;
        const std::optional<QString> text = askText(QStringLiteral("Modifica"), QStringLiteral("Testo:"), shown.text);
        if (!text)
            return;
        m_report.setPrimitiveText(m_currentPage, primitiveIndex, *text);
        // Only m_report changes, and the page view paints from it, so update is enough.
        m_pageView->update();
    });
}

void ReportPreviewDialog::guarded(const std::function<void()> &action)
{
    // ReportError is caught first for its message in the user's words. Other std::exceptions fall
    // back to what(), read in the local 8-bit encoding.
    try {
        action();
    } catch (const ReportError &error) {
        showMessage(QStringLiteral("Errore"), error.message());
    } catch (const std::exception &error) {
        showMessage(QStringLiteral("Errore"), QString::fromLocal8Bit(error.what()));
    }
}
