#include "OneLineText.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include <algorithm>

namespace {

bool isLineBreak(QChar ch)
{
    switch (ch.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:   // next line
    case 0x2028:   // line separator
    case 0x2029:   // paragraph separator
        return true;
    default:
        return false;
    }
}

bool breaksTheLine(QChar ch)
{
    return ch == u'\t' || isLineBreak(ch);
}

} // namespace

QString oneLineText(const QString &text, int *position)
{
    if (std::none_of(text.cbegin(), text.cend(), breaksTheLine))
        return text;
    qsizetype end = text.size();
    while (end > 0 && isLineBreak(text.at(end - 1)))
        --end;
    const qsizetype place = position ? *position : -1;
    qsizetype placeInLine = -1;
    QString line;
    line.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        if (i == place)
            placeInLine = line.size();
        const QChar ch = text.at(i);
        // CR LF is one line break: its LF gives the blank.
        if (ch == u'\r' && i + 1 < end && text.at(i + 1) == u'\n')
            continue;
        line += breaksTheLine(ch) ? QChar(u' ') : ch;
    }
    if (position)
        *position = int(placeInLine < 0 ? line.size() : placeInLine);
    return line;
}

namespace {

// Makes whatever text reaches the edit one line, keeping the cursor at the
// same place. Qt forgets the edit's undo steps when a validator changes the
// text, so the usual ways in (paste, drop) are made one line before they
// reach the edit, and this serves only the rare others.
class OneLineValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override
    {
        input = oneLineText(input, &position);
        return Acceptable;
    }
};

// Qt begins a new undo step when the cursor moves: moved one place and back
// (the selection kept as it was), the next change is a step of its own, as
// Qt's own paste makes it.
void beginUndoStep(QLineEdit *edit)
{
    const bool keepSelection = edit->hasSelectedText();
    if (edit->cursorPosition() > 0) {
        edit->cursorBackward(keepSelection);
        edit->cursorForward(keepSelection);
    } else if (!edit->text().isEmpty()) {
        edit->cursorForward(keepSelection);
        edit->cursorBackward(keepSelection);
    }
}

// What Qt's paste does, with the line in place of the clipboard's text: it
// takes the selection's place, the cursor stands after it, and it is undone
// on its own.
void pasteLine(QLineEdit *edit, const QString &line)
{
    if (line.isEmpty() && !edit->hasSelectedText())
        return;
    beginUndoStep(edit);
    edit->insert(line);
    beginUndoStep(edit);
}

class OneLineKeeper : public QObject
{
public:
    explicit OneLineKeeper(QLineEdit *edit) : QObject(edit), m_edit(edit) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_edit->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return pasteKey(static_cast<QKeyEvent *>(event));
        case QEvent::ContextMenu:
            return showMenu(static_cast<QWidget *>(watched), static_cast<QContextMenuEvent *>(event));
        case QEvent::MouseButtonRelease:
            return watched == m_edit && pasteSelection(static_cast<QMouseEvent *>(event));
        case QEvent::Drop:
            return watched == m_edit && drop(static_cast<QDropEvent *>(event));
        default:
            return false;
        }
    }

private:
    // Pastes the clipboard's line itself when the clipboard holds more than
    // one line; false leaves an ordinary text to Qt's own paste.
    bool pasteOneLine(QClipboard::Mode mode, bool overSelection = true)
    {
        const QString text = QGuiApplication::clipboard()->text(mode);
        const QString line = oneLineText(text);
        if (line == text)
            return false;
        if (!overSelection)
            m_edit->deselect();
        pasteLine(m_edit, line);
        return true;
    }

    bool pasteKey(const QKeyEvent *key)
    {
        if (!key->matches(QKeySequence::Paste))
            return false;
        // Ctrl+Shift+Insert pastes the selection where the system keeps one.
        const bool selection = key->key() == Qt::Key_Insert
            && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
            && QGuiApplication::clipboard()->supportsSelection();
        return pasteOneLine(selection ? QClipboard::Selection : QClipboard::Clipboard);
    }

    // The middle button pastes the selection where the system keeps one, at
    // the place clicked rather than over the edit's own selection.
    bool pasteSelection(const QMouseEvent *click)
    {
        return click->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
            && pasteOneLine(QClipboard::Selection, false);
    }

    // The edit's own menu, its "Paste" pasting the clipboard's line. The
    // line edit of a combo box has its menu shown by the combo.
    bool showMenu(QWidget *watched, const QContextMenuEvent *event)
    {
        if (watched->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        QMenu *menu = m_edit->createStandardContextMenu();
        // "Paste" is the item that runs the edit's paste (connected by name
        // or by member, as the Qt version has it).
        for (QAction *item : menu->actions()) {
            const bool byMember = disconnect(item, &QAction::triggered, m_edit, &QLineEdit::paste);
            const bool byName = disconnect(item, SIGNAL(triggered()), m_edit, SLOT(paste()));
            if (!byMember && !byName)
                continue;
            connect(item, &QAction::triggered, m_edit, [this] {
                if (!pasteOneLine(QClipboard::Clipboard))
                    m_edit->paste();
            });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return true;
    }

    // The same drop with the line in place of the dragged text: the edit
    // places it where it was dropped, as it does any text.
    bool drop(QDropEvent *event)
    {
        if (!event->mimeData()->hasText())
            return false;
        const QString text = event->mimeData()->text();
        const QString line = oneLineText(text);
        if (line == text)
            return false;
        QMimeData lineData;
        lineData.setText(line);
        QDropEvent lineDrop(event->position(), event->possibleActions(), &lineData, event->buttons(),
                            event->modifiers(), QEvent::Drop);
        lineDrop.setDropAction(event->dropAction());
        QCoreApplication::sendEvent(m_edit, &lineDrop);
        event->setDropAction(lineDrop.dropAction());
        event->setAccepted(lineDrop.isAccepted());
        return true;
    }

    QLineEdit *m_edit;
};

} // namespace

void keepOneLine(QLineEdit *edit)
{
    const QString keeperName = QStringLiteral("oneLineKeeper");
    if (edit->findChild<QObject *>(keeperName, Qt::FindDirectChildrenOnly))
        return;
    auto *keeper = new OneLineKeeper(edit);
    keeper->setObjectName(keeperName);
    edit->installEventFilter(keeper);
    // An editable combo box takes the keys and the context menu for its
    // line edit and hands them on past the edit's event filters.
    if (auto *combo = qobject_cast<QComboBox *>(edit->parentWidget()); combo && combo->lineEdit() == edit)
        combo->installEventFilter(keeper);
    if (!edit->validator())
        edit->setValidator(new OneLineValidator(edit));
}
