/*
 * Binds a plain-text editor to a field through a FieldLink. When the link raises refreshNeeded,
 * showField copies the field's text in. User typing marks the link modified, and the pending
 * writer copies the editor text back when the link writes. The m_showing flag separates text put
 * in by code from typed text, so contentsChanged reacts only to the user. Focus leaving the editor
 * commits the pending text.
 */
#include "TDBAdvMemo.h"

#include "FieldLink.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>

TDBAdvMemo::TDBAdvMemo(QWidget *parent)
    : LabeledWidget(parent), m_editor(new QPlainTextEdit(this)), m_link(new FieldLink(this))
{
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setTabChangesFocus(true);
    // Watched so that a focus-out reaches eventFilter and commits.
    m_editor->installEventFilter(this);
    setBody(m_editor);
    // The writer reads the editor when the link writes, not a copy taken when the text was typed.
    m_link->setPendingWriter([this](TField field) { field.setAsString(m_editor->toPlainText()); });
    connect(m_link, &FieldLink::refreshNeeded, this, &TDBAdvMemo::showField);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &TDBAdvMemo::contentsChanged);
}

TDataSource *TDBAdvMemo::dataSource() const { return m_link->dataSource(); }
void TDBAdvMemo::setDataSource(TDataSource *source) { m_link->setDataSource(source); }
TDataSet *TDBAdvMemo::dataSet() const { return m_link->dataSet(); }
QString TDBAdvMemo::dataField() const { return m_link->fieldName(); }
void TDBAdvMemo::setDataField(const QString &field) { m_link->setFieldName(field); }

QString TDBAdvMemo::text() const { return m_editor->toPlainText(); }

void TDBAdvMemo::setText(const QString &text)
{
    setShownText(text);
    // Marked modified without beginUserEdit, so the dataset is not put in edit state here; the
    // text is stored only when the link writes pending values.
    m_link->setModified(true);
}

bool TDBAdvMemo::isModified() const { return m_link->isModified(); }
void TDBAdvMemo::updateRecord() { m_link->writePending(); }

bool TDBAdvMemo::isReadOnly() const { return m_editor->isReadOnly(); }
void TDBAdvMemo::setReadOnly(bool readOnly) { m_editor->setReadOnly(readOnly); }

bool TDBAdvMemo::wordWrap() const { return m_editor->lineWrapMode() != QPlainTextEdit::NoWrap; }

void TDBAdvMemo::setWordWrap(bool on)
{
    m_editor->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TDBAdvMemo::setShownText(const QString &text)
{
    // setPlainText resets the cursor and the undo history, so a refresh that brings the same value
    // leaves the editor untouched.
    if (m_editor->toPlainText() == text)
        return;
    // m_showing is true only while setPlainText runs, so the textChanged it emits is ignored by
    // contentsChanged; the rollback restores the earlier value.
    QScopedValueRollback showing(m_showing, true);
    m_editor->setPlainText(text);
}

void TDBAdvMemo::showField()
{
    if (m_link->isBound())
        setShownText(m_link->text());
}

void TDBAdvMemo::contentsChanged()
{
    if (m_showing)
        return;
    if (m_link->isBound()) {
        // If the link refuses the edit, the field's text is shown again over the typed change and
        // no textEdited is emitted.
        if (!m_link->beginUserEdit()) {
            showField();
            return;
        }
        m_link->setModified(true);
    }
    // Also reached when unbound, so an unbound memo still reports typing.
    emit textEdited();
}

bool TDBAdvMemo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut)
        m_link->commit();
    return LabeledWidget::eventFilter(watched, event);
}
