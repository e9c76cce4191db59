/*
 * Finds a frame's MDI area and lists the child forms of its sub-windows, either by activation
 * history or by creation order, leaving out forms that report themselves released. Name and
 * caption lookups walk the activation list and return the first exact match.
 */
#include "MdiChildren.h"

#include "TForm.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace MdiChildren {

QMdiArea *areaOf(QWidget *frame)
{
    if (!frame)
        return nullptr;
    // The frame may be the area itself; otherwise the first QMdiArea found among its descendants
    // is used.
    if (auto *area = qobject_cast<QMdiArea *>(frame))
        return area;
    return frame->findChild<QMdiArea *>();
}

namespace {

// The forms of the frame's sub-windows that have not closed for good.
QList<TForm *> liveChildren(QWidget *frame, QMdiArea::WindowOrder order)
{
    QList<TForm *> children;
    QMdiArea *area = areaOf(frame);
    if (!area)
        return children;
    for (QMdiSubWindow *sw : area->subWindowList(order)) {
        // Sub-windows holding anything other than a TForm are left out.
        auto *form = qobject_cast<TForm *>(sw->widget());
        if (form && !form->isReleased())
            children << form;
    }
    return children;
}

} // namespace

QList<TForm *> inSearchOrder(QWidget *frame)
{
    return liveChildren(frame, QMdiArea::ActivationHistoryOrder);
}

QList<TForm *> inOpeningOrder(QWidget *frame)
{
    return liveChildren(frame, QMdiArea::CreationOrder);
}

TForm *byName(QWidget *frame, const QString &componentName)
{
    for (TForm *form : inSearchOrder(frame)) {
        if (form->objectName() == componentName)
            return form;
    }
    return nullptr;
}

TForm *byCaption(QWidget *frame, const QString &caption)
{
    for (TForm *form : inSearchOrder(frame)) {
        if (form->caption() == caption)
            return form;
    }
    return nullptr;
}

void bringToFront(TForm *child)
{
    if (!child)
        return;
    QMdiSubWindow *sw = child->subWindow();
    // A form without a sub-window stands as a window of its own and is restored and activated as
    // one.
    if (!sw) {
        child->showNormal();
        child->raise();
        child->activateWindow();
        return;
    }
    sw->showNormal();
    if (QMdiArea *area = sw->mdiArea())
        area->setActiveSubWindow(sw);
}

} // namespace MdiChildren
