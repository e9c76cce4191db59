#pragma once

#include <QGroupBox>

class QButtonGroup;
class QGridLayout;

// A captioned group of radio buttons, one per item, laid out in columns;
// itemIndex is the ticked item, -1 for none.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged USER true)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    int itemIndex() const;
    void setItemIndex(int index);
    int columns() const { return m_columns; }
    void setColumns(int columns);

signals:
    void itemIndexChanged(int index);
    // The user ticked an item.
    void clicked(int index);

private:
    void rebuild();

    QButtonGroup *m_group;
    QGridLayout *m_layout;
    QStringList m_items;
    int m_columns = 1;
};
