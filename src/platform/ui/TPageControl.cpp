/*
 * Wraps QTabWidget so that pages are found by component name and hidden through tab visibility
 * rather than removed, which keeps every page's index fixed. activePageChanged only relays
 * currentChanged, so it fires for user clicks and for calls alike.
 */
#include "TPageControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTabBar>

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, &TPageControl::activePageChanged);
}

// Linear search of the pages' object names; the first match wins, so with a duplicate name the
// lower index is returned.
int TPageControl::pageIndex(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        if (widget(i)->objectName() == name)
            return i;
    }
    return -1;
}

void TPageControl::setPageVisible(int index, bool visible)
{
    // An index outside the pages is ignored rather than passed on.
    if (index >= 0 && index < count())
        setTabVisible(index, visible);
}

int TPageControl::visiblePageCount() const
{
    int visible = 0;
    for (int i = 0; i < count(); ++i)
        visible += isTabVisible(i) ? 1 : 0;
    return visible;
}

void TPageControl::setActivePageIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    if (!isTabVisible(index))
        setTabVisible(index, true);
    setCurrentIndex(index);
}

void TPageControl::keepRoomForEveryTab()
{
    // Once styled, the tab bar still holds the caption widths it measured
    // before; it measures them again on a change of font.
    window()->ensurePolished();
    ensurePolished();
    QEvent fontChange(QEvent::FontChange);
    QCoreApplication::sendEvent(tabBar(), &fontChange);
    // The width is read from the size hint right after the tabs were measured again, so it covers
    // every caption that shows at this moment.
    setMinimumWidth(minimumSizeHint().width());
}
