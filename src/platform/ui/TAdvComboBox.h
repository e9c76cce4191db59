#pragma once

#include "LabeledWidget.h"

class QComboBox;

// Combo box with its own label, offering fixed items; when editable (the
// default) any other text can be typed too.
class TAdvComboBox : public LabeledWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(QString text READ text WRITE setText USER true)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable)
public:
    explicit TAdvComboBox(QWidget *parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList &items);
    void addItem(const QString &item);

    // The text shown: the chosen item or what was typed.
    QString text() const;
    // Chooses the item with this text when there is one, otherwise shows the
    // text as typed.
    void setText(const QString &text);
    // -1 when the text is not one of the items.
    int itemIndex() const;
    void setItemIndex(int index);

    bool isEditable() const;
    void setEditable(bool editable);

    QComboBox *comboBox() const { return m_combo; }

signals:
    // The user chose an item from the list.
    void itemChosen(int index);
    // The user typed.
    void textEdited(const QString &text);

private:
    void connectLineEdit();

    QComboBox *m_combo;
};
