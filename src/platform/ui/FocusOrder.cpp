/*
 * Walks a container's focus chain for the first widget the user can change, judging what counts as
 * editable by widget type.
 */
#include "FocusOrder.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool takesInput(const QWidget *widget)
{
    // Text and spin widgets, date edits among them, count only when not read-only. Combo and check
    // boxes always count, and any other type never does.
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(widget))
        return !spin->isReadOnly();
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QCheckBox *>(widget);
}

} // namespace

QWidget *firstEditableField(const QWidget *area)
{
    if (!area)
        return nullptr;
    // The focus chain is circular, so the walk stops on coming back to area or on a null link.
    for (QWidget *w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        // Widgets outside area, disabled, or not reachable by Tab are passed over.
        if (!area->isAncestorOf(w) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // A line edit inside a combo box is reached through the combo box.
        if (qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        // isVisibleTo(area) skips widgets hidden relative to area, such as those on a page not
        // shown, even while area itself is hidden.
        if (w->isVisibleTo(area) && takesInput(w))
            return w;
    }
    return nullptr;
}
