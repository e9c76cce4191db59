/*
 * Shows a field as ticked or cleared and writes one of two configured strings back when clicked.
 * The link's refresh drives showField, which compares the field value with valueChecked. A user
 * click writes at once through writeNow, with nothing held pending.
 */
#include "TDBCheckBox.h"

#include "FieldLink.h"

#include <QVariant>

TDBCheckBox::TDBCheckBox(QWidget *parent) : QCheckBox(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::refreshNeeded, this, &TDBCheckBox::showField);
    connect(this, &QCheckBox::clicked, this, &TDBCheckBox::userClicked);
}

TDataSource *TDBCheckBox::dataSource() const { return m_link->dataSource(); }
void TDBCheckBox::setDataSource(TDataSource *source) { m_link->setDataSource(source); }
TDataSet *TDBCheckBox::dataSet() const { return m_link->dataSet(); }
QString TDBCheckBox::dataField() const { return m_link->fieldName(); }
void TDBCheckBox::setDataField(const QString &field) { m_link->setFieldName(field); }

void TDBCheckBox::setValueChecked(const QString &value)
{
    m_valueChecked = value;
    // The shown state is re-evaluated against the new value straight away.
    showField();
}

void TDBCheckBox::setValueUnchecked(const QString &value)
{
    m_valueUnchecked = value;
    showField();
}

void TDBCheckBox::nextCheckState()
{
    // Read-only blocks the toggle itself, so a click leaves the box as it was; userClicked also
    // returns early.
    if (!m_readOnly)
        QCheckBox::nextCheckState();
}

void TDBCheckBox::showField()
{
    if (!m_link->isBound())
        return;
    const QVariant value = m_link->value();
    bool ticked = false;
    if (!value.isNull()) {
        // Compared as numbers when both are numbers, so 1, 1.0 and "1" agree.
        bool numericValue = false, numericChecked = false;
        const double v = value.toString().trimmed().toDouble(&numericValue);
        const double c = m_valueChecked.trimmed().toDouble(&numericChecked);
        // Example: field 1.0 and valueChecked "1" both parse, and 1.0 == 1 ticks; field "yes"
        // against "YES" is not numeric, so the case-insensitive text compare ticks.
        ticked = numericValue && numericChecked ? v == c
                                                : value.toString().compare(m_valueChecked, Qt::CaseInsensitive) == 0;
    }
    setChecked(ticked);
}

void TDBCheckBox::userClicked(bool checked)
{
    if (m_readOnly)
        return;
    m_link->writeNow([&](TField field) { field.setAsString(checked ? m_valueChecked : m_valueUnchecked); });
}
