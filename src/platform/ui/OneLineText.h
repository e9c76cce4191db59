#pragma once

#include <QString>

class QLineEdit;

// The one line that a one-line field keeps of a text: a line break (LF, CR,
// CR LF, or another of Unicode's line and paragraph breaks) or a tab inside
// the text becomes one blank, and the line breaks at its end are dropped.
// Every other character, blanks included, stays as it is. A cell copied from
// a spreadsheet ends with a line break and a copied range holds tabs: the
// field shows them as blanks, and what it shows is what it must store.
//
// `position`, when given, is a place in `text`; it becomes the same place in
// the line.
QString oneLineText(const QString &text, int *position = nullptr);

// Makes `edit` hold one line whatever brings text into it. Text pasted
// (Ctrl+V, Shift+Insert, the context menu's "Paste", the middle button's
// selection) or dropped arrives as its one line, as Qt pastes: over the
// selection, the cursor after it, one Ctrl+Z taking it back. Text that comes
// any other way (set from code, an input method) is made one line as it
// arrives; an edit with a validator of its own keeps that one, which must
// refuse line breaks and tabs itself. The line edit of a combo box is served
// through its combo, which takes its keys and its context menu.
void keepOneLine(QLineEdit *edit);
