#pragma once

#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TPageControl.h"

#include <QLineEdit>
#include <QTest>

// Reading what a window shows, for the tests of its behaviour.

// The grid row (from 1) whose first data column shows `code`, -1 when none.
inline int gridRowOf(TDBAdvGrid *grid, const QString &code)
{
    for (int r = 1; r < grid->rowCount(); ++r) {
        if (grid->cells(1, r) == code)
            return r;
    }
    return -1;
}

// The indexes of the pages the user can see.
inline QList<int> visiblePages(TPageControl *pages)
{
    QList<int> shown;
    for (int i = 0; i < pages->pageCount(); ++i) {
        if (pages->isPageVisible(i))
            shown << i;
    }
    return shown;
}

// Types a text key by key, accented letters included (QTest::keyClicks
// stops at a letter outside ASCII).
inline void typeKeys(QWidget *target, const QString &text)
{
    target->setFocus();
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Whether a line edit shows the whole of its text, from its first character
// at the left edge to its end. The edit works out how far its text scrolls
// when it paints, so it paints first, as on screen.
inline bool showsWholeText(QLineEdit *edit)
{
    edit->repaint();
    const int middle = edit->height() / 2;
    return edit->cursorPositionAt(QPoint(1, middle)) == 0
        && edit->cursorPositionAt(QPoint(edit->width() - 2, middle)) == edit->text().size();
}
