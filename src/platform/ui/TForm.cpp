/*
 * Base window that lives either as a top-level dialog or inside a sub-window of a shared MDI area.
 * A file-wide registry of forms gives each one a case-insensitively unique name and lists the live
 * ones, and a form owned by another form is deleted with it. Widgets can be built lazily, just
 * before the first show. Show, Close, Esc and reject all lead into closeEvent, where FormClose
 * picks a CloseAction that keeps, minimizes, hides or deletes the window. Handlers run through
 * guarded, which turns a too-long-value error into a DatabaseError naming the field's caption.
 */
#include "TForm.h"

#include "Dialogs.h"
#include "FieldLink.h"
#include "MdiChildWindow.h"
#include "platform/db/DatabaseError.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPushButton>

namespace {

// Set through setMdiArea. It must be set before an MdiChild form is built, or that form stays
// top-level.
QPointer<QMdiArea> frameArea;
// Entries turn null when their form is deleted; readers skip the nulls.
QList<QPointer<TForm>> allForms;

} // namespace

TForm::TForm(QObject *owner, const QString &componentName, Kind kind)
    : QDialog(nullptr), m_owner(owner), m_kind(kind)
{
    setObjectName(uniqueName(componentName));
    allForms << QPointer<TForm>(this);
    if (auto *ownerForm = qobject_cast<TForm *>(owner))
        ownerForm->adoptOwned(this);
    if (m_kind == Kind::MdiChild)
        attachToFrame();
}

TForm::~TForm()
{
    // Owned windows go with their owner, without their close handlers.
    const auto owned = m_ownedForms;
    for (const QPointer<TForm> &form : owned)
        delete form.data();
    allForms.removeAll(QPointer<TForm>(this));
    // Also drops the entries of forms already deleted.
    allForms.removeAll(QPointer<TForm>());
    // A dying sub-window is deleting this form already, so it is not deleted again. Otherwise the
    // form is detached first, so deleting the sub-window does not delete it a second time.
    if (auto *sw = qobject_cast<MdiChildWindow *>(m_subWindow.data()); sw && !sw->isDying()) {
        sw->setWidget(nullptr);
        delete sw;
    }
}

QString TForm::uniqueName(const QString &base)
{
    auto taken = [](const QString &name) {
        for (const QPointer<TForm> &f : std::as_const(allForms)) {
            if (f && f->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    if (!taken(base))
        return base;
    // Example: with "Edit" and "edit_1" taken, the loop returns "Edit_2", since names compare
    // case-insensitively.
    for (int n = 1;; ++n) {
        const QString candidate = QString::asprintf("%s_%d", qPrintable(base), n);
        if (!taken(candidate))
            return candidate;
    }
}

QList<TForm *> TForm::liveForms()
{
    QList<TForm *> forms;
    for (const QPointer<TForm> &f : std::as_const(allForms)) {
        if (f)
            forms << f.data();
    }
    return forms;
}

void TForm::setMdiArea(QMdiArea *area)
{
    frameArea = area;
    // When a child closes, the one the user was in before it comes back,
    // not the next one in order of creation.
    if (area)
        area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
}
QMdiArea *TForm::mdiArea() { return frameArea; }

void TForm::adoptOwned(TForm *form)
{
    // Owned forms already deleted are pruned before the new one is added.
    m_ownedForms.removeAll(QPointer<TForm>());
    m_ownedForms << QPointer<TForm>(form);
}

void TForm::attachToFrame()
{
    if (!frameArea)
        return;
    // As a plain widget the form can sit in the sub-window. With delete-on-close off, closing only
    // hides it until closeEvent picks Free.
    setWindowFlags(Qt::Widget);
    auto *sw = new MdiChildWindow;
    sw->setWidget(this);
    sw->setAttribute(Qt::WA_DeleteOnClose, false);
    m_subWindow = sw;
    frameArea->addSubWindow(sw);
}

void TForm::Show()
{
    if (m_subWindow) {
        showInFrame();
    } else {
        show();
        raise();
        activateWindow();
    }
    // Initial focus is set only on the first show, so later Show calls keep the focus where the
    // user left it.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (QWidget *control = firstFocus())
            control->setFocus(Qt::OtherFocusReason);
    }
}

void TForm::showInFrame()
{
    m_subWindow->adjustSize();
    if (frameArea) {
        const QRect area = frameArea->viewport()->rect();
        // Example: viewport 800x600 and window 1000x400 give 800x400, moved to (0, 100).
        const QSize size = m_subWindow->size().boundedTo(area.size());
        m_subWindow->resize(size);
        m_subWindow->move(std::max(0, (area.width() - size.width()) / 2),
                          std::max(0, (area.height() - size.height()) / 2));
    }
    m_subWindow->show();
    show();
    if (frameArea)
        frameArea->setActiveSubWindow(m_subWindow);
}

void TForm::buildWidgetsWhenNeeded(std::function<void()> build)
{
    m_pendingWidgets = std::move(build);
}

void TForm::ensureWidgets()
{
    if (!m_pendingWidgets)
        return;
    // Moved out and cleared before build runs, so a build that shows the form again cannot run
    // twice.
    const std::function<void()> build = std::move(m_pendingWidgets);
    m_pendingWidgets = nullptr;
    // A caption set before building wins over any title the build sets.
    const QString caption = windowTitle();
    build();
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void TForm::setVisible(bool visible)
{
    if (visible)
        ensureWidgets();
    QDialog::setVisible(visible);
}

void TForm::Close()
{
    if (m_subWindow)
        m_subWindow->close();
    else
        close();
}

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows the system causes, such as a restore, do not run FormShow again.
    if (event->spontaneous())
        return;
    guarded([this] { FormShow(); });
    emit shown();
}

void TForm::closeEvent(QCloseEvent *event)
{
    // Hide stays the action when FormClose leaves it untouched.
    CloseAction action = CloseAction::Hide;
    guarded([&] { FormClose(action); });
    switch (action) {
    case CloseAction::None:
        event->ignore();
        return;
    case CloseAction::Minimize:
        event->ignore();
        if (m_subWindow)
            m_subWindow->showMinimized();
        else
            showMinimized();
        return;
    case CloseAction::Hide:
        event->accept();
        if (!m_subWindow)
            QDialog::reject(); // ends a modal loop, hides the window
        break;
    case CloseAction::Free:
        event->accept();
        m_released = true;
        if (m_subWindow) {
            // The sub-window deletes itself, and the form with it, once this close completes.
            m_subWindow->setAttribute(Qt::WA_DeleteOnClose, true);
        } else {
            QDialog::reject();
            // deleteLater, because this runs inside the form's own event handler.
            deleteLater();
        }
        break;
    }
    emit closed(action);
}

void TForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Esc is swallowed even without a usable cancel button, so QDialog's own Esc handling
        // never runs.
        if (m_cancelButton && m_cancelButton->isEnabled() && m_cancelButton->isVisible()) {
            m_cancelButton->click();
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog only does this for top-level dialogs; children in the
        // frame need it too.
        for (QPushButton *button : findChildren<QPushButton *>()) {
            if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                button->click();
                event->accept();
                return;
            }
        }
    }
    QDialog::keyPressEvent(event);
}

void TForm::reject()
{
    // Esc and the dialog's own reject go through the close handler, so a
    // window always closes the same way.
    if (m_cancelButton && m_cancelButton->isEnabled()) {
        m_cancelButton->click();
        return;
    }
    Close();
}

QList<QObject *> TForm::components() const
{
    QList<QObject *> found;
    std::function<void(const QObject *)> walk = [&](const QObject *parent) {
        for (QObject *child : parent->children()) {
            // Nested forms are skipped along with their children, so their components are not
            // found through this form.
            if (qobject_cast<TForm *>(child))
                continue;
            // Unnamed objects and Qt's internal "qt_" children are left out, but their children
            // are still searched.
            if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")))
                found << child;
            walk(child);
        }
    };
    walk(this);
    return found;
}

QObject *TForm::findComponent(const QString &name) const
{
    for (QObject *c : components()) {
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

void TForm::guarded(const std::function<void()> &handler)
{
    Dialogs::guard([&] {
        try {
            handler();
        } catch (const TooLongError &tooLong) {
            // The caption comes from the table and column of the error, so the user sees which
            // field was too long.
            throw DatabaseError(tooLong.messageFor(fieldCaption(this, tooLong.table(), tooLong.column())),
                                tooLong.nativeCode(), tooLong.sqlState());
        }
    });
}
