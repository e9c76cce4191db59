#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <QAbstractButton>
#include <functional>
class QMdiArea;
#include <QMdiSubWindow>

// What happens to a window once its close handler has run.
enum class CloseAction { None, Hide, Free, Minimize };

// The base of every window. A window has a component name (its class name
// without the leading T; a second live window of that name takes "_N"), a
// caption, and an owner that is not its Qt parent: freeing the owner frees
// the windows it owns without running their close handlers.
//
// Multiple-document children live in a sub-window of the frame's QMdiArea;
// other windows are top-level dialogs, shown modally through Dialogs.
class TForm : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { MdiChild, Dialog, Hidden };

    TForm(QObject *owner, const QString &componentName, Kind kind);
    ~TForm() override;

    QObject *owner() const { return m_owner; }
    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    Kind kind() const { return m_kind; }
    bool isMdiChild() const { return m_kind == Kind::MdiChild; }
    QMdiSubWindow *subWindow() const { return m_subWindow; }
    // A window whose close freed it stays until the event loop deletes it;
    // it no longer counts as an open window.
    bool isReleased() const { return m_released; }

    // Shows the window (in its sub-window for a child) and activates it.
    void Show();

    // Builds now the widgets of a window that waits to build them until
    // it is first shown (see buildWidgetsWhenNeeded).
    void ensureWidgets();
    void setVisible(bool visible) override;
    // Runs the close handler and does what it decided.
    void Close();

    // The components the window owns (named objects of its own, not those of
    // other windows), in declaration order, and one of them by name.
    QList<QObject *> components() const;
    QObject *findComponent(const QString &name) const;

    // Esc clicks the cancel button; Enter the default one (QPushButton::setDefault).
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }

    // The frame whose QMdiArea holds the multiple-document children.
    static void setMdiArea(QMdiArea *area);
    static QMdiArea *mdiArea();
    // Every live window, for the "_N" name rule.
    static QList<TForm *> liveForms();

signals:
    void shown();
    void closed(CloseAction action);

protected:
    // Hooks named after the events the windows handle.
    virtual void FormShow() {}
    virtual void FormClose(CloseAction &action) {}
    // The control that takes the keyboard focus when the window is first
    // shown; null leaves it to the first control in the tab order.
    virtual QWidget *firstFocus() const { return nullptr; }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

    // Runs a handler through the default error box. A text refused as too
    // long for its column is told by the caption of the field that shows
    // the column in this window.
    void guarded(const std::function<void()> &handler);

    // A window created hidden at start-up hands over the building of its
    // widgets, which nothing needs before it is first shown; its datasets
    // and other components are made at once. A caption set meanwhile is kept.
    void buildWidgetsWhenNeeded(std::function<void()> build);

private:
    void attachToFrame();
    void showInFrame();
    void adoptOwned(TForm *form);
    static QString uniqueName(const QString &base);

    std::function<void()> m_pendingWidgets;

    QPointer<QObject> m_owner;
    Kind m_kind;
    QPointer<QMdiSubWindow> m_subWindow;
    QList<QPointer<TForm>> m_ownedForms;
    QPointer<QAbstractButton> m_cancelButton;
    bool m_released = false;
    bool m_shownOnce = false;
};
