/*
 * Builds a grid of radio buttons from a string list, with a QButtonGroup that gives each button
 * its item's index as id. Any change of items or columns discards the buttons and makes them again
 * through rebuild, which tries to keep the ticked index. itemIndexChanged is emitted on a tick or
 * on an explicit fall back to -1, while clicked relays the user's clicks with the id.
 */
#include "TRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    // idToggled comes both for the button that loses the tick and for the one that gains it; only
    // the gain is reported, so one change emits once.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
    connect(m_group, &QButtonGroup::idClicked, this, &TRadioGroup::clicked);
}

void TRadioGroup::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void TRadioGroup::setColumns(int columns)
{
    // Zero or a negative count becomes one column, which also keeps the division in rebuild off
    // zero.
    m_columns = std::max(1, columns);
    rebuild();
}

void TRadioGroup::rebuild()
{
    // Read before the buttons go, since afterwards nothing would be ticked.
    const int index = itemIndex();
    const auto buttons = m_group->buttons();
    for (QAbstractButton *button : buttons) {
        m_group->removeButton(button);
        delete button;
    }
    // Rows are rounded up: 5 items in 2 columns give 3 rows, so item 3 lands at row 0, column 1,
    // and item 4 at row 1, column 1.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new QRadioButton(m_items[i], this);
        button->setObjectName(QStringLiteral("item%1").arg(i));
        m_group->addButton(button, i);
        // Filled column by column, as the items read down the first column.
        m_layout->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    // Re-ticking the old index emits itemIndexChanged again with the same value; when the list
    // shrank below it nothing is ticked, and -1 is emitted by hand because the removed button no
    // longer belonged to the group.
    if (index >= 0 && index < m_items.size())
        m_group->button(index)->setChecked(true);
    else if (index >= 0)
        emit itemIndexChanged(-1);
}

int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (index == itemIndex())
        return;
    // button() gives null for -1 or any index without an item, which leads to clearing the tick.
    if (QAbstractButton *button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    // No item ticked: an exclusive group cannot untick its last button.
    if (QAbstractButton *checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
        emit itemIndexChanged(-1);
    }
}
