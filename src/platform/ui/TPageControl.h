#pragma once

#include <QTabWidget>

// Pages with tabs. A page can be hidden and shown again: it keeps its index
// and its place among the others, so pages come back in their original
// order.
class TPageControl : public QTabWidget
{
    Q_OBJECT
    Q_PROPERTY(int activePageIndex READ activePageIndex WRITE setActivePageIndex NOTIFY activePageChanged)
public:
    explicit TPageControl(QWidget *parent = nullptr);

    int pageCount() const { return count(); }
    QWidget *page(int index) const { return widget(index); }
    // Index of the page with this component name, -1 when there is none.
    int pageIndex(const QString &name) const;

    bool isPageVisible(int index) const { return isTabVisible(index); }
    // Hiding the active page brings the next visible one to the front.
    void setPageVisible(int index, bool visible);
    int visiblePageCount() const;

    int activePageIndex() const { return currentIndex(); }
    // A hidden page is shown first, as its contents are to be seen.
    void setActivePageIndex(int index);
    QWidget *activePage() const { return currentWidget(); }

    // Makes the control as wide as the tabs of every page, hidden ones too,
    // so that pages shown later appear without the window growing. Call it
    // once the window's style has been applied and while every page shows.
    void keepRoomForEveryTab();

signals:
    void activePageChanged(int index);
};
