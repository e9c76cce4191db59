/*
 * Binds an editable combo to a field through a FieldLink, with two write paths. Choosing an item
 * writes at once through writeNow and then clears the modified flag. Typing goes through
 * beginUserEdit and marks the link modified, so the pending writer stores text() later. The filter
 * on the inner combo commits on focus-out and on Return or Enter, and refreshNeeded brings the
 * field's text back through showField.
 */
#include "TDBComboBox.h"

#include "FieldLink.h"

#include <QComboBox>
#include <QKeyEvent>

TDBComboBox::TDBComboBox(QWidget *parent) : TAdvComboBox(parent), m_link(new FieldLink(this))
{
    comboBox()->installEventFilter(this);
    m_link->setPendingWriter([this](TField field) { field.setAsString(text()); });
    connect(m_link, &FieldLink::refreshNeeded, this, &TDBComboBox::showField);
    connect(this, &TAdvComboBox::itemChosen, this, &TDBComboBox::userChose);
    connect(this, &TAdvComboBox::textEdited, this, &TDBComboBox::userTyped);
}

TDataSource *TDBComboBox::dataSource() const { return m_link->dataSource(); }
void TDBComboBox::setDataSource(TDataSource *source) { m_link->setDataSource(source); }
TDataSet *TDBComboBox::dataSet() const { return m_link->dataSet(); }
QString TDBComboBox::dataField() const { return m_link->fieldName(); }
void TDBComboBox::setDataField(const QString &field) { m_link->setFieldName(field); }
bool TDBComboBox::isModified() const { return m_link->isModified(); }
void TDBComboBox::updateRecord() { m_link->writePending(); }

void TDBComboBox::showField()
{
    if (!m_link->isBound())
        return;
    const QString value = m_link->text();
    // Equal text is left alone. An empty value is still applied while an item is current, even if
    // text() already reads empty.
    if (text() != value || (value.isEmpty() && comboBox()->currentIndex() >= 0))
        setText(value);
}

void TDBComboBox::userChose(int index)
{
    const QString chosen = comboBox()->itemText(index);
    // Clearing modified after a successful direct write keeps a later commit from writing the same
    // text again as pending.
    if (m_link->writeNow([&](TField field) { field.setAsString(chosen); }))
        m_link->setModified(false);
}

void TDBComboBox::userTyped()
{
    if (!m_link->isBound())
        return;
    // A refused edit puts the field's text back over what was typed.
    if (!m_link->beginUserEdit()) {
        showField();
        return;
    }
    m_link->setModified(true);
}

bool TDBComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == comboBox()) {
        if (event->type() == QEvent::FocusOut) {
            m_link->commit();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter commits as leaving the combo does; the event still goes on to the base filter.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                m_link->commit();
        }
    }
    return TAdvComboBox::eventFilter(watched, event);
}
