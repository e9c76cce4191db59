#pragma once

#include "platform/report/ExportFormat.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/PrintService.h"

#include <QDialog>
#include <QPrinter>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ReportPageView;

// The modal preview of a prepared report, at 100 % zoom: page navigation,
// zoom, find, outline, page setup and printing, export, saving and opening
// prepared reports, and editing a text of the page shown. The paper,
// orientation and margins chosen in the page setup are the report's page:
// the report is prepared again on it, and the preview, printing and exports
// follow it.
//
// Every question it asks goes through a replaceable function, so that a
// test can answer without a modal loop: file names, texts, page setup, and
// the messages it shows. By default they open the usual Qt dialogs.
class ReportPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportPreviewDialog(const PreparedReport &report, QWidget *parent = nullptr);
    ~ReportPreviewDialog() override;

    // (title, filter) -> file name, empty when cancelled. An export replaces
    // a file of that name without asking; saving a prepared report asks
    // before it replaces one.
    std::function<QString(const QString &title, const QString &filter)> askExportFileName;
    std::function<QString(const QString &title, const QString &filter)> askSaveFileName;
    std::function<QString(const QString &title, const QString &filter)> askOpenFileName;
    // (title, label, text) -> the text entered, nothing when cancelled.
    // A text to search for is one line, confirmed with Enter; a text of the
    // page being edited may hold line breaks.
    std::function<std::optional<QString>(const QString &title, const QString &label, const QString &text)> askSearchText;
    std::function<std::optional<QString>(const QString &title, const QString &label, const QString &text)> askText;
    // (title, text)
    std::function<void(const QString &title, const QString &text)> showMessage;
    // Lets the user set up the page; false when cancelled. Asked again,
    // after a message, while the report's bands do not fit across the page.
    std::function<bool(QPrinter &printer)> askPageSetup;

    // Prepares the report shown again on another page. Without it (and
    // once a report is opened from a file) the report keeps its page.
    std::function<PreparedReport(const PageSetup &page)> prepareOnPage;

    const PreparedReport &report() const { return m_report; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_report.pageCount(); }
    double zoom() const;
    // The text the last search found, or -1 on the page shown.
    int highlightedText() const;
    QPrinter &printer() { return m_printer; }
    ReportPageView *pageView() const { return m_pageView; }
    QTreeWidget *outlineView() const { return m_outline; }

    // Draws every page on the printer, each scaled to its paper. Stampa
    // prints to the file the printer names, if any, and otherwise to the
    // default printer of the moment, and tells when it did not take the job.
    void printTo(QPrinter &printer);
    // Exports to a file the user names; false when cancelled or failed.
    bool exportTo(ExportFormat format);

public slots:
    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();
    void goToPage(int pageIndex);

    void zoomIn();
    void zoomOut();
    void zoomWholePage();
    void zoomActualSize();

    void find();
    void findNext();
    bool findText(const QString &text);

    void showOutline(bool visible);
    void pageSetup();
    void print();
    // Exports in the format last used, PDF at first.
    void quickExport();
    void saveReport();
    void openReport();
    // Edits the text the last search found.
    void editHighlightedText();
    void editText(int primitiveIndex);

private:
    void buildCommandBar(QToolBar *toolBar);
    void buildPageBar(QToolBar *toolBar);
    void buildExportMenu(QAction *exportAction);
    void buildOutline();
    void showReport(const PreparedReport &report);
    void showPage();
    void setZoom(double zoom);
    bool searchFrom(PreparedReport::Position from);
    void showFound(PreparedReport::Position found);
    std::optional<PageSetup> askPageTheBandsFit();
    QString whyTheBandsDoNotFit(const PageSetup &page) const;
    QString printOnPrinter();
    PrintService::JobOptions jobOptions() const;
    void guarded(const std::function<void()> &action);
    void installDefaultHooks();

    PreparedReport m_report;
    int m_currentPage = 0;
    ExportFormat m_lastExport = ExportFormat::Pdf;
    QString m_searchText;
    std::optional<PreparedReport::Position> m_found;
    QPrinter m_printer;

    ReportPageView *m_pageView = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QTreeWidget *m_outline = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageTotal = nullptr;
    QAction *m_outlineAction = nullptr;
};
