#include "MdiChildWindow.h"

#include <QApplication>

MdiChildWindow::MdiChildWindow(QWidget *parent) : QMdiSubWindow(parent)
{
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { noteFocus(now); });
    m_stateWatch = connect(this, &QMdiSubWindow::windowStateChanged, this, &MdiChildWindow::stateChanged);
}

MdiChildWindow::~MdiChildWindow()
{
    disconnect(m_focusWatch);
    disconnect(m_stateWatch);
    m_dying = true;
    delete widget();
}

void MdiChildWindow::noteFocus(QWidget *now)
{
    // Minimising hides the controls, and Qt moves the focus on from the
    // hidden one: that is no choice of the user's.
    if (now && widget() && widget()->isAncestorOf(now) && !isMinimized())
        m_lastFocus = now;
}

void MdiChildWindow::stateChanged(Qt::WindowStates, Qt::WindowStates newState)
{
    if (!(newState & Qt::WindowActive) || (newState & Qt::WindowMinimized) || !widget())
        return;
    const QWidget *focus = QApplication::focusWidget();
    if (focus && widget()->isAncestorOf(focus))
        return;
    if (m_lastFocus && m_lastFocus->isVisibleTo(this) && m_lastFocus->isEnabled())
        m_lastFocus->setFocus(Qt::ActiveWindowFocusReason);
}
