#pragma once

#include <QMdiSubWindow>

// The sub-window that holds a child form. A sub-window destroyed with the
// form still inside (the frame closing) frees the form first, while the
// sub-window is still whole, so that the form's destructor never meets a
// half-destroyed sub-window; it then knows not to delete it a second time.
class MdiChildWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit MdiChildWindow(QWidget *parent = nullptr) : QMdiSubWindow(parent) {}
    ~MdiChildWindow() override
    {
        m_dying = true;
        delete widget();
    }
    bool isDying() const { return m_dying; }

private:
    bool m_dying = false;
};
