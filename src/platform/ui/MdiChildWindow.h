#pragma once

#include <QMdiSubWindow>
#include <QPointer>

// The sub-window that holds a child form. A sub-window destroyed with the
// form still inside (the frame closing) frees the form first, while the
// sub-window is still whole, so that the form's destructor never meets a
// half-destroyed sub-window; it then knows not to delete it a second time.
//
// It keeps the control inside that last held the keyboard focus, and gives
// it the focus back as the sub-window comes to the front or changes its
// size: Qt gives a sub-window brought back from minimised the focus itself,
// so no control would take what the user types, and one maximised, or back
// to normal size from it, the control after that one in the tab order.
class MdiChildWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit MdiChildWindow(QWidget *parent = nullptr);
    ~MdiChildWindow() override;
    bool isDying() const { return m_dying; }

private:
    void noteFocus(QWidget *now);
    void stateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

    bool m_dying = false;
    QPointer<QWidget> m_lastFocus;
    // Cut in the destructor: the base class's destructor still moves the
    // focus and the window state, and would call them on what is no longer
    // this class.
    QMetaObject::Connection m_focusWatch;
    QMetaObject::Connection m_stateWatch;
};
