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
    // Minimising hides the controls, and Qt hides the whole sub-window while
    // it changes its size (maximised, or back from it, as the frame does to
    // the window in front when another takes its place): Qt then moves the
    // focus on from the hidden control to the next one in the tab order.
    // That is no choice of the user's.
    if (now && widget() && widget()->isAncestorOf(now) && !isMinimized() && isVisible())
        m_lastFocus = now;
}

void MdiChildWindow::stateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    if (!(newState & Qt::WindowActive) || (newState & Qt::WindowMinimized) || !widget())
        return;
    // Coming to the front, a control the user gave the keyboard to (by a
    // click in the window) keeps it. A change of size leaves the focus
    // wherever Qt moved it while the window was hidden.
    const Qt::WindowStates sizes = Qt::WindowMinimized | Qt::WindowMaximized;
    const bool resized = (oldState & Qt::WindowActive) && (oldState & sizes) != (newState & sizes);
    const QWidget *focus = QApplication::focusWidget();
    if (!resized && focus && widget()->isAncestorOf(focus))
        return;
    if (m_lastFocus && m_lastFocus->isVisibleTo(this) && m_lastFocus->isEnabled())
        m_lastFocus->setFocus(Qt::ActiveWindowFocusReason);
}
