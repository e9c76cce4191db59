#pragma once

#include <QMdiSubWindow>

// The sub-window that holds a child form. It remembers that it is being
// destroyed, so the form inside does not try to delete it a second time.
class MdiChildWindow : public QMdiSubWindow
{
    Q_OBJECT
public:
    explicit MdiChildWindow(QWidget *parent = nullptr) : QMdiSubWindow(parent) {}
    ~MdiChildWindow() override { m_dying = true; }
    bool isDying() const { return m_dying; }

private:
    bool m_dying = false;
};
