/*
 * Wraps a QComboBox as the body of a labelled control and exposes its items, the shown text and
 * the chosen index. Text that matches an item chooses that item; other text goes into the edit
 * field only when the combo is editable. Changes to the item list keep the shown text by reading
 * it first and setting it back afterwards.
 */
#include "TAdvComboBox.h"

#include "OneLineText.h"

#include <QComboBox>
#include <QLineEdit>

TAdvComboBox::TAdvComboBox(QWidget *parent) : LabeledWidget(parent), m_combo(new QComboBox(this))
{
    m_combo->setObjectName(QStringLiteral("combo"));
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBody(m_combo);
    setEditable(true);
    connect(m_combo, &QComboBox::activated, this, &TAdvComboBox::itemChosen);
}

QStringList TAdvComboBox::items() const
{
    QStringList list;
    for (int i = 0; i < m_combo->count(); ++i)
        list << m_combo->itemText(i);
    return list;
}

void TAdvComboBox::setItems(const QStringList &items)
{
    // clear() drops the current text. Setting it back afterwards chooses its item in the new list,
    // or leaves it as typed text.
    const QString shown = text();
    m_combo->clear();
    m_combo->addItems(items);
    setText(shown);
}

void TAdvComboBox::addItem(const QString &item)
{
    const QString shown = text();
    m_combo->addItem(item);
    setText(shown);
}

QString TAdvComboBox::text() const
{
    return m_combo->currentText();
}

void TAdvComboBox::setText(const QString &text)
{
    // Example: with items {"Red", "Green"}, setText("green") finds no item, because case counts.
    // The index becomes -1, and an editable combo shows "green" in its edit field.
    const int index = m_combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_combo->setCurrentIndex(index);
    if (index < 0 && m_combo->isEditable())
        m_combo->setEditText(text);
}

int TAdvComboBox::itemIndex() const
{
    const int index = m_combo->currentIndex();
    // If the text was typed over a chosen item, the current index no longer matches the text and
    // reads as -1.
    return index >= 0 && m_combo->itemText(index) == text() ? index : -1;
}

void TAdvComboBox::setItemIndex(int index)
{
    // An index out of range clears the choice instead of keeping the old one.
    m_combo->setCurrentIndex(index >= 0 && index < m_combo->count() ? index : -1);
    if (index < 0 && m_combo->isEditable())
        m_combo->setEditText(QString());
}

bool TAdvComboBox::isEditable() const
{
    return m_combo->isEditable();
}

void TAdvComboBox::setEditable(bool editable)
{
    m_combo->setEditable(editable);
    if (editable) {
        // Typed text is a value, not a new item of the list.
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        m_combo->setCompleter(nullptr);
        keepOneLine(m_combo->lineEdit());
        connectLineEdit();
    }
}

void TAdvComboBox::connectLineEdit()
{
    // UniqueConnection: calling setEditable(true) again does not connect the same line edit twice.
    connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, &TAdvComboBox::textEdited, Qt::UniqueConnection);
}
