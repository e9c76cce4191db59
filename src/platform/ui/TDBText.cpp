/*
 * Shows a field's text in a label, refreshed whenever the FieldLink asks; nothing is written back.
 */
#include "TDBText.h"

#include "FieldLink.h"

TDBText::TDBText(QWidget *parent) : QLabel(parent), m_link(new FieldLink(this))
{
    // Plain text, so field contents that look like markup are shown literally.
    setTextFormat(Qt::PlainText);
    connect(m_link, &FieldLink::refreshNeeded, this, &TDBText::showField);
}

TDataSource *TDBText::dataSource() const { return m_link->dataSource(); }
void TDBText::setDataSource(TDataSource *source) { m_link->setDataSource(source); }
TDataSet *TDBText::dataSet() const { return m_link->dataSet(); }
QString TDBText::dataField() const { return m_link->fieldName(); }
void TDBText::setDataField(const QString &field) { m_link->setFieldName(field); }

void TDBText::showField()
{
    // While unbound, the label keeps whatever text it last had.
    if (m_link->isBound())
        setText(m_link->text());
}
