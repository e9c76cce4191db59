#include "MenuBarKeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

bool isDisabledMenu(const QAction *title)
{
    return title && title->menu() && !(title->isEnabled() && title->menu()->isEnabled());
}

// Whether `key` (Alt and a letter) is the access key of titles of the bar
// and all of them are disabled menus.
bool opensOnlyDisabledMenus(const QMenuBar *bar, const QKeySequence &key)
{
    bool any = false;
    for (const QAction *title : bar->actions()) {
        if (!title->isVisible() || QKeySequence::mnemonic(title->text()) != key)
            continue;
        if (!isDisabledMenu(title))
            return false;
        any = true;
    }
    return any;
}

// A letter typed while the bar has the keyboard opens the title it is the
// access key of, as Alt with that letter does.
QKeySequence accessKeyOfLetter(const QKeyEvent &key)
{
    const bool plain = key.modifiers() == Qt::NoModifier || (key.modifiers() & (Qt::AltModifier | Qt::MetaModifier));
    if (!plain || key.text().size() != 1 || !key.text().at(0).isLetterOrNumber())
        return QKeySequence();
    return QKeySequence::mnemonic(QStringLiteral("&") + key.text());
}

bool opensHighlightedTitle(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Space:
        return true;
    default:
        return false;
    }
}

// The bar takes the keyboard as when Alt is pressed and let go alone: it
// hears both on its window, where it watches for them. (The event of a
// modifier key reports that modifier turned over: Alt's press made with
// none reads as Alt held, as the keyboard sends it.)
void takeKeyboardAsAltAlone(QMenuBar *bar)
{
    QWidget *window = bar->window();
    QKeyEvent pressed(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &pressed);
    QKeyEvent released(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(window, &released);
}

class DisabledMenuKeys : public QObject
{
public:
    explicit DisabledMenuKeys(QMenuBar *bar) : QObject(bar), m_bar(bar) { bar->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_bar)
            return false;
        if (event->type() == QEvent::Shortcut) {
            if (!opensOnlyDisabledMenus(m_bar, static_cast<QShortcutEvent *>(event)->key()))
                return false;
            if (!m_bar->hasFocus())
                takeKeyboardAsAltAlone(m_bar);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto &key = *static_cast<QKeyEvent *>(event);
            if (opensHighlightedTitle(key))
                return isDisabledMenu(m_bar->activeAction());
            const QKeySequence accessKey = accessKeyOfLetter(key);
            return !accessKey.isEmpty() && opensOnlyDisabledMenus(m_bar, accessKey);
        }
        return false;
    }

private:
    QMenuBar *m_bar;
};

} // namespace

void keepDisabledMenusShut(QMenuBar *bar)
{
    new DisabledMenuKeys(bar);
}
