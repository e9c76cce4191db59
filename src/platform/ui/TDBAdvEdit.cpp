/*
 * Wraps a labelled QLineEdit whose text moves to and from a field through FieldLink. Field to
 * edit: refreshNeeded triggers showField. Edit to field: each keystroke first asks the link to
 * begin a user edit and then marks it modified. The pending writer registered in the constructor
 * later copies the edit's text into the field when the link writes. Those writes happen on
 * updateRecord, on focus-out, and on Enter when returnIsTab is on.
 */
#include "TDBAdvEdit.h"

#include "FieldLink.h"
#include "OneLineText.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool isEnterKey(const QKeyEvent *key)
{
    // The keypad modifier is masked off so keypad Enter counts, while Shift, Ctrl or another
    // modifier makes the key no Enter here.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

} // namespace

TDBAdvEdit::TDBAdvEdit(QWidget *parent) : LabeledWidget(parent), m_edit(new QLineEdit(this)), m_link(new FieldLink(this))
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->installEventFilter(this);
    keepOneLine(m_edit);
    setBody(m_edit);
    // The lambda reads the edit's text when the link writes, not when the user types.
    m_link->setPendingWriter([this](TField field) { field.setAsString(m_edit->text()); });
    connect(m_link, &FieldLink::refreshNeeded, this, &TDBAdvEdit::showField);
    connect(m_edit, &QLineEdit::textEdited, this, &TDBAdvEdit::userEdited);
}

TDataSource *TDBAdvEdit::dataSource() const { return m_link->dataSource(); }
void TDBAdvEdit::setDataSource(TDataSource *source) { m_link->setDataSource(source); }
TDataSet *TDBAdvEdit::dataSet() const { return m_link->dataSet(); }
QString TDBAdvEdit::dataField() const { return m_link->fieldName(); }
void TDBAdvEdit::setDataField(const QString &field) { m_link->setFieldName(field); }

QString TDBAdvEdit::text() const { return m_edit->text(); }

void TDBAdvEdit::setText(const QString &text)
{
    m_edit->setText(text);
    // Marks the text pending without beginUserEdit, so the dataset's state is left alone.
    m_link->setModified(true);
}

bool TDBAdvEdit::isModified() const { return m_link->isModified(); }
void TDBAdvEdit::updateRecord() { m_link->writePending(); }

int TDBAdvEdit::maxLength() const
{
    // 32767 is QLineEdit's default limit and reads back as 0 (no limit). Setting 0 or less
    // restores it.
    return m_edit->maxLength() == 32767 ? 0 : m_edit->maxLength();
}

void TDBAdvEdit::setMaxLength(int length)
{
    m_edit->setMaxLength(length > 0 ? length : 32767);
}

bool TDBAdvEdit::isReadOnly() const { return m_edit->isReadOnly(); }
void TDBAdvEdit::setReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

bool TDBAdvEdit::clearOnInsert() const { return !m_link->writesInInsert(); }
void TDBAdvEdit::setClearOnInsert(bool on) { m_link->setWritesInInsert(!on); }

void TDBAdvEdit::showField()
{
    // Unbound, the window's own text stays untouched.
    if (!m_link->isBound())
        return;
    const QString value = m_link->text();
    // Setting only a changed text keeps the cursor where the user left it when the field already
    // matches.
    if (m_edit->text() != value) {
        m_edit->setText(value);
        // A text longer than the edit shows its start, as the user reads it.
        m_edit->home(false);
    }
}

void TDBAdvEdit::userEdited(const QString &text)
{
    if (m_link->isBound()) {
        // When the link cannot begin an edit, the keystroke is undone by showing the field again,
        // and textEdited is not emitted.
        if (!m_link->beginUserEdit()) {
            showField();
            return;
        }
        m_link->setModified(true);
    }
    emit textEdited(text);
}

bool TDBAdvEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusOut) {
            // Not consumed, so the edit still gets its own focus-out.
            m_link->commit();
        } else if (event->type() == QEvent::KeyPress && m_returnIsTab && isEnterKey(static_cast<QKeyEvent *>(event))) {
            // Written before focus moves on, so the next control sees the field already updated;
            // the key is consumed.
            m_link->commit();
            focusNextPrevChild(true);
            return true;
        }
    }
    return LabeledWidget::eventFilter(watched, event);
}
