#pragma once

#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TPageControl.h"
#include "support/WindowProbe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

// What a person does to a window: clicks and keys sent through the
// application's own event handling, at the place on screen the person's
// pointer would be. Each gives false, with a warning that says why, when a
// person could not do it: the widget hidden, disabled or under another.

namespace UserInput {

inline bool refuse(const QString &why)
{
    qWarning("%s", qPrintable(why));
    return false;
}

inline QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Whether a click at `at` (in `target`'s coordinates) lands on `target`:
// it shows, takes input, and no other widget of its window lies over it
// there.
inline bool reaches(QWidget *target, QPoint at)
{
    if (!target->isVisible())
        return refuse(QStringLiteral("%1 is not on screen").arg(nameOf(target)));
    if (!target->isEnabled())
        return refuse(QStringLiteral("%1 is disabled").arg(nameOf(target)));
    QWidget *window = target->window();
    const QPoint inWindow = target->mapTo(window, at);
    QWidget *hit = window->childAt(inWindow);
    if (!hit && window->rect().contains(inWindow))
        hit = window;
    if (hit != target && !target->isAncestorOf(hit))
        return refuse(QStringLiteral("a click on %1 lands on %2").arg(nameOf(target), hit ? nameOf(hit) : "nothing"));
    return true;
}

// A click brings its window to the front and gives it the keyboard, as the
// window system does before the window sees the click (test events skip
// the window system). A menu that pops up takes no keyboard.
inline bool activateWindowOf(QWidget *target)
{
    QWidget *window = target->window();
    if (window->isActiveWindow() || window->windowType() == Qt::Popup)
        return true;
    window->activateWindow();
    if (!QTest::qWaitFor([window] { return window->isActiveWindow(); }))
        return refuse(QStringLiteral("the window of %1 does not come to the front").arg(nameOf(target)));
    return true;
}

// Where a person clicks a widget: the middle of its box and caption for a
// radio button or a check box (which may be laid out wider than them), the
// middle of the widget otherwise.
inline QPoint clickPoint(QWidget *target)
{
    const bool radio = target->inherits("QRadioButton");
    if (radio || target->inherits("QCheckBox")) {
        QStyleOptionButton option;
        option.initFrom(target);
        option.text = static_cast<QAbstractButton *>(target)->text();
        option.icon = static_cast<QAbstractButton *>(target)->icon();
        const auto element = radio ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect;
        return target->style()->subElementRect(element, &option, target).center();
    }
    return target->rect().center();
}

} // namespace UserInput

// A left click (with the keys held) on `target` at `at`, where a person
// clicks it by default.
inline bool clickOn(QWidget *target, QPoint at = QPoint(), Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    if (!target)
        return UserInput::refuse(QStringLiteral("nothing to click"));
    if (at.isNull())
        at = UserInput::clickPoint(target);
    if (!UserInput::reaches(target, at) || !UserInput::activateWindowOf(target))
        return false;
    QTest::mouseClick(target, Qt::LeftButton, keys, at);
    return true;
}

// A double click, as a person makes it: a click, then the second one.
inline bool doubleClickOn(QWidget *target, QPoint at = QPoint())
{
    if (!target)
        return UserInput::refuse(QStringLiteral("nothing to click"));
    if (at.isNull())
        at = UserInput::clickPoint(target);
    if (!clickOn(target, at))
        return false;
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// A click on the button of that name in `window`.
inline bool clickButton(QWidget *window, const char *name)
{
    auto *button = window->findChild<QAbstractButton *>(QLatin1String(name));
    if (!button)
        return UserInput::refuse(QStringLiteral("no button %1").arg(QLatin1String(name)));
    return clickOn(button);
}

// The button of `window` that shows `text`, as a person finds it.
inline QAbstractButton *buttonWithText(QWidget *window, const QString &text)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

inline bool clickButtonWithText(QWidget *window, const QString &text)
{
    QAbstractButton *button = buttonWithText(window, text);
    if (!button)
        return UserInput::refuse(QStringLiteral("no button \"%1\" on screen").arg(text));
    return clickOn(button);
}

// The pointer moved onto `at` in `target` and left there until the
// application asks the widget for its tool tip, as it does after a while.
inline bool restPointerOn(QWidget *target, QPoint at)
{
    if (!UserInput::reaches(target, at))
        return false;
    class ToolTipWatch : public QObject
    {
    public:
        bool asked = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            asked = asked || event->type() == QEvent::ToolTip;
            return false;
        }
    } watch;
    target->installEventFilter(&watch);
    // From elsewhere, so that the pointer moves.
    QTest::mouseMove(target->window(), QPoint(0, 0));
    QTest::mouseMove(target, at);
    const bool asked = QTest::qWaitFor([&watch] { return watch.asked; });
    target->removeEventFilter(&watch);
    return asked || UserInput::refuse(QStringLiteral("no tool tip was asked of %1").arg(UserInput::nameOf(target)));
}

// A click on the tab of page `index`.
inline bool clickTab(TPageControl *pages, int index)
{
    QTabBar *tabs = pages->tabBar();
    const QRect tab = tabs->tabRect(index);
    if (!pages->isPageVisible(index) || tab.isEmpty())
        return UserInput::refuse(QStringLiteral("page %1 of %2 shows no tab").arg(index).arg(UserInput::nameOf(pages)));
    return clickOn(tabs, tab.center());
}

// The middle of a grid row (from 1) in its first data column, in the
// grid's viewport.
inline QPoint rowCentre(TDBAdvGrid *grid, int gridRow)
{
    QTableView *view = grid->view();
    return view->visualRect(view->model()->index(gridRow - 1, 0)).center();
}

// A click on a grid row (from 1), Ctrl held to add it to the selection or
// take it out.
inline bool clickRow(TDBAdvGrid *grid, int gridRow, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    if (gridRow < 1 || gridRow >= grid->rowCount())
        return UserInput::refuse(QStringLiteral("%1 has no row %2").arg(UserInput::nameOf(grid)).arg(gridRow));
    return clickOn(grid->view()->viewport(), rowCentre(grid, gridRow), keys);
}

// Ctrl+clicks on the rows whose first data column shows each code, in
// order, as a person picks several rows.
inline bool clickRowsOf(TDBAdvGrid *grid, const QStringList &codes)
{
    for (const QString &code : codes) {
        if (!clickRow(grid, gridRowOf(grid, code), Qt::ControlModifier))
            return UserInput::refuse(QStringLiteral("no row %1 to pick").arg(code));
    }
    return true;
}

inline bool doubleClickRow(TDBAdvGrid *grid, int gridRow)
{
    if (gridRow < 1 || gridRow >= grid->rowCount())
        return UserInput::refuse(QStringLiteral("%1 has no row %2").arg(UserInput::nameOf(grid)).arg(gridRow));
    return doubleClickOn(grid->view()->viewport(), rowCentre(grid, gridRow));
}

// The edge at the end of a header section dragged `by` pixels, as a person
// sizes a column (or a row); gives the section's size after it, -1 when the
// edge cannot be reached.
inline int sectionSizeAfterDragging(QHeaderView *header, int section, int by)
{
    const int edge = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
    const bool across = header->orientation() == Qt::Horizontal;
    const QPoint from = across ? QPoint(edge, header->height() / 2) : QPoint(header->width() / 2, edge);
    const QPoint to = from + (across ? QPoint(by, 0) : QPoint(0, by));
    if (!UserInput::reaches(header->viewport(), from) || !UserInput::activateWindowOf(header))
        return -1;
    QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(header->viewport(), to);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    return header->sectionSize(section);
}

// What a person's drag on the edge of a grid's first column, then of its
// first row, does to their size: "sized" or "kept" each ("unreachable" when
// the edge is not on screen).
inline QString edgeDragsOf(TDBAdvGrid *grid)
{
    QStringList outcomes;
    for (QHeaderView *header : {grid->view()->horizontalHeader(), grid->view()->verticalHeader()}) {
        const int before = header->sectionSize(0);
        const int after = sectionSizeAfterDragging(header, 0, 30);
        outcomes << QLatin1String(after < 0 ? "unreachable" : after == before ? "kept" : "sized");
    }
    return outcomes.join(QLatin1Char(' '));
}

// A menu of the menu bar opened with a click on its title.
inline bool openMenu(QMenu *menu)
{
    for (QObject *holder : menu->menuAction()->associatedObjects()) {
        auto *bar = qobject_cast<QMenuBar *>(holder);
        if (!bar || !clickOn(bar, bar->actionGeometry(menu->menuAction()).center()))
            continue;
        if (!menu->isVisible())
            return UserInput::refuse(QStringLiteral("the menu %1 did not open").arg(menu->title()));
        return true;
    }
    return UserInput::refuse(QStringLiteral("%1 is no menu of a menu bar on screen").arg(menu->title()));
}

// A menu bar command: a click on its menu's title, then on the item.
inline bool chooseMenuItem(QAction *item)
{
    for (QObject *holder : item->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(holder);
        if (menu && openMenu(menu))
            return clickOn(menu, menu->actionGeometry(item).center());
    }
    return UserInput::refuse(QStringLiteral("%1 is in no menu of a menu bar").arg(item->text()));
}

// The item of a menu bar's menu whose text ends with `text`, as the menu
// shows it once open (a list of windows is made as it opens).
inline bool chooseMenuItem(QMenu *menu, const QString &text)
{
    if (!openMenu(menu))
        return false;
    for (QAction *item : menu->actions()) {
        if (item->text().endsWith(text))
            return clickOn(menu, menu->actionGeometry(item).center());
    }
    menu->close();
    return UserInput::refuse(QStringLiteral("the menu %1 shows no \"%2\"").arg(menu->title(), text));
}

// A click on the tool bar button of a command. When the bar is too short
// to show it, a click on the bar's extension button instead, then on the
// command in the menu that button opens (and waits on).
inline bool clickToolButton(QAction *command)
{
    for (QObject *holder : command->associatedObjects()) {
        auto *bar = qobject_cast<QToolBar *>(holder);
        if (!bar)
            continue;
        QWidget *button = bar->widgetForAction(command);
        if (!button || button->isVisible() || !bar->isVisible())
            return clickOn(button);
        auto *extension = bar->findChild<QAbstractButton *>(QStringLiteral("qt_toolbar_ext_button"));
        if (!extension)
            return UserInput::refuse(QStringLiteral("%1 shows no extension button").arg(UserInput::nameOf(bar)));
        const QPoint at = extension->rect().center();
        if (!UserInput::reaches(extension, at) || !UserInput::activateWindowOf(extension))
            return false;
        bool chosen = false;
        QTimer::singleShot(0, bar, [command, &chosen] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
                chosen = clickOn(menu, menu->actionGeometry(command).center());
        });
        QTest::mouseClick(extension, Qt::LeftButton, Qt::NoModifier, at);
        return chosen || UserInput::refuse(QStringLiteral("%1 is not in the menu of the bar's extension").arg(command->text()));
    }
    return UserInput::refuse(QStringLiteral("%1 is on no tool bar").arg(command->text()));
}

namespace UserInput {

// The buttons of a maximised sub-window, which its main window's menu bar
// shows at its right end in place of the title bar; null when the bar does
// not show them.
inline QWidget *menuBarWindowButtons(QMdiSubWindow *window)
{
    auto *frame = qobject_cast<QMainWindow *>(window->window());
    QMenuBar *bar = frame ? qobject_cast<QMenuBar *>(frame->menuWidget()) : nullptr;
    QWidget *buttons = bar ? bar->cornerWidget(Qt::TopRightCorner) : nullptr;
    return window->isMaximized() && buttons && buttons->isVisible() ? buttons : nullptr;
}

// A click on one of them, where the style draws it.
inline bool clickMenuBarWindowButton(QWidget *buttons, QMdiArea *area, QStyle::SubControl button)
{
    QStyle::SubControl shown = QStyle::SC_None;
    if (button == QStyle::SC_TitleBarMinButton)
        shown = QStyle::SC_MdiMinButton;
    else if (button == QStyle::SC_TitleBarNormalButton)
        shown = QStyle::SC_MdiNormalButton;
    else if (button == QStyle::SC_TitleBarCloseButton)
        shown = QStyle::SC_MdiCloseButton;
    else
        return refuse(QStringLiteral("a maximised window shows no such button"));
    QStyleOptionComplex controls;
    controls.initFrom(buttons);
    controls.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    const QPoint at = buttons->style()->subControlRect(QStyle::CC_MdiControls, &controls, shown, area).center();
    if (!reaches(buttons, at) || !activateWindowOf(buttons))
        return false;
    QTest::mouseMove(buttons->window(), QPoint(0, 0));
    QTest::mouseMove(buttons, at);
    QTest::mouseClick(buttons, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

} // namespace UserInput

// A click on a button of a sub-window's title bar (minimise, maximise,
// close...), where its style draws it; for a maximised sub-window, on the
// same button at the right end of the menu bar.
inline bool clickTitleBarButton(QMdiSubWindow *window, QStyle::SubControl button)
{
    if (QWidget *buttons = UserInput::menuBarWindowButtons(window))
        return UserInput::clickMenuBarWindowButton(buttons, window->mdiArea(), button);
    QStyleOptionTitleBar bar;
    bar.initFrom(window);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = window->windowFlags();
    bar.titleBarState = window->windowState();
    // The bar as the sub-window lays it out while it is not minimised: in
    // its frame's border, when the style draws one.
    QStyle *style = window->style();
    const int border = style->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, window) ? 0 : 4;
    bar.rect = QRect(border, border, window->width() - 2 * border,
                     style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, window));
    const QPoint at = style->subControlRect(QStyle::CC_TitleBar, &bar, button, window).center();
    if (!UserInput::reaches(window, at) || !UserInput::activateWindowOf(window))
        return false;
    // The title bar follows the pointer to know which button it is over.
    // From elsewhere, so that the pointer moves even when it rests where
    // the button of another window was.
    QTest::mouseMove(window->window(), QPoint(0, 0));
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// Keys typed into the widget that holds the keyboard, as a person types:
// what a click gave the focus takes them. Accented letters go as text
// (QTest::keyClicks stops at a letter outside ASCII), a letter beyond the
// first 65,536 (an emoji) as one key with both halves of its text, as the
// keyboard sends it: an editor drops a half alone.
inline void typeOnKeyboard(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus) {
            UserInput::refuse(QStringLiteral("no widget holds the keyboard"));
            return;
        }
        const QChar ch = text.at(i);
        if (ch.unicode() < 0x80 && ch.isPrint()) {
            QTest::keyClick(focus, ch.toLatin1());
            continue;
        }
        const qsizetype length = ch.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString letter = text.mid(i, length);
        i += length - 1;
        QTest::sendKeyEvent(QTest::Press, focus, Qt::Key_unknown, letter, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focus, Qt::Key_unknown, letter, Qt::NoModifier);
    }
}

// A key pressed with the keys held (Alt+T, say), where the application
// sends it: to the menu that is open, else to the widget that holds the
// keyboard, else to the window in front. Nothing takes it when that window
// is not on screen (the offscreen platform can leave a closed menu as the
// window in front).
inline bool pressKey(Qt::Key key, Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target || !target->isVisible())
        return UserInput::refuse(QStringLiteral("no window on screen takes the keyboard"));
    QTest::keyClick(target, key, keys);
    return true;
}

// The pointer moved onto `at` in `target` with no button held, as the
// window system reports it to the window (a menu bar follows only such
// moves, not those the application makes up itself).
inline bool movePointerOnto(QWidget *target, QPoint at)
{
    if (!UserInput::reaches(target, at))
        return false;
    QWindow *window = target->window()->windowHandle();
    if (!window)
        return UserInput::refuse(QStringLiteral("%1 has no window on screen").arg(UserInput::nameOf(target)));
    QTest::mouseMove(window, target->mapTo(target->window(), at));
    return true;
}

// A click into a text field, then `text` typed where the click left the
// cursor, after the field's own text (End first); `replacing` selects the
// whole text first (Ctrl+A), so the keys take its place.
inline bool clickAndType(QWidget *field, const QString &text, bool replacing = false)
{
    if (!clickOn(field))
        return false;
    if (QApplication::focusWidget() != field)
        return UserInput::refuse(QStringLiteral("a click on %1 gave it no keyboard").arg(UserInput::nameOf(field)));
    if (replacing)
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    else
        QTest::keyClick(field, Qt::Key_End, field->inherits("QPlainTextEdit") ? Qt::ControlModifier : Qt::NoModifier);
    typeOnKeyboard(text);
    return true;
}

inline bool clickAndReplace(QWidget *field, const QString &text)
{
    return clickAndType(field, text, true);
}

// A right click on `target` at `at`, passed in by the window system as a
// person's click is, so that the widget gets the context menu the click
// asks for.
inline bool rightClickOn(QWidget *target, QPoint at)
{
    if (!UserInput::reaches(target, at) || !UserInput::activateWindowOf(target))
        return false;
    QWidget *window = target->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, Qt::NoModifier, target->mapTo(window, at));
    return true;
}

// `text` copied to the clipboard (or dragged from elsewhere) and pasted into
// the field that holds the keyboard, at its cursor, as a person pastes:
// "Ctrl+V" or "Shift+Insert" pressed; "menu", a right click on the field and
// a click on "Paste" in the menu it opens; "drop", the text dragged onto the
// cursor's place and dropped there.
inline bool pasteText(const QString &text, const QString &how = QStringLiteral("Ctrl+V"))
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return UserInput::refuse(QStringLiteral("no field holds the keyboard"));
    // An editable combo box holds the keyboard for its line edit.
    auto *line = qobject_cast<QLineEdit *>(focus);
    if (!line)
        line = focus->findChild<QLineEdit *>();
    QWidget *field = line ? static_cast<QWidget *>(line) : focus;
    if (how == QLatin1String("drop")) {
        QMimeData dragged;
        dragged.setText(text);
        const QPoint at = line ? line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() : field->rect().center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QDragMoveEvent move(at, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &move);
        if (!move.isAccepted())
            return UserInput::refuse(QStringLiteral("%1 takes no drop").arg(UserInput::nameOf(field)));
        QDropEvent drop(at, actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        return drop.isAccepted() || UserInput::refuse(QStringLiteral("%1 refused the drop").arg(UserInput::nameOf(field)));
    }
    QGuiApplication::clipboard()->setText(text);
    if (how == QLatin1String("Ctrl+V"))
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    else if (how == QLatin1String("Shift+Insert"))
        QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
    else if (how == QLatin1String("menu")) {
        if (!rightClickOn(field, field->rect().center()))
            return false;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return UserInput::refuse(QStringLiteral("a right click on %1 opens no menu").arg(UserInput::nameOf(field)));
        for (QAction *item : menu->actions()) {
            if (item->text().startsWith(QLatin1String("&Paste")))
                return clickOn(menu, menu->actionGeometry(item).center());
        }
        menu->close();
        return UserInput::refuse(QStringLiteral("the menu of %1 has no Paste").arg(UserInput::nameOf(field)));
    } else
        return UserInput::refuse(QStringLiteral("no way to paste called %1").arg(how));
    return true;
}
