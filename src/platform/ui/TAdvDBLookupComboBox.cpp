/*
 * Binds a combo box to a field and fills its drop-down with the rows of a second dataset through
 * LookupListModel. The combo's position is always derived from the field: showField scans the list
 * dataset's key column for the field's value. It runs when the link asks for a refresh, when the
 * list model resets, after the key field changes, and after every write attempt. A user's choice
 * goes through chooseRow, which writes that row's key through the FieldLink. Delete and Backspace
 * are caught in the event filter and clear the field.
 */
#include "TAdvDBLookupComboBox.h"

#include "FieldLink.h"
#include "LookupListModel.h"
#include "platform/db/TDataSource.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

TAdvDBLookupComboBox::TAdvDBLookupComboBox(QWidget *parent)
    : LabeledWidget(parent), m_combo(new QComboBox(this)), m_view(new QTableView), m_model(new LookupListModel(this)),
      m_link(new FieldLink(this))
{
    m_combo->setObjectName(QStringLiteral("combo"));
    m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_combo->setModel(m_model);
    m_view->setObjectName(QStringLiteral("list"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->setShowGrid(false);
    m_combo->setView(m_view);
    // The filter must see key presses before the combo does, so that Delete and Backspace can
    // clear the field instead of acting as usual.
    m_combo->installEventFilter(this);
    setBody(m_combo);

    connect(m_link, &FieldLink::refreshNeeded, this, &TAdvDBLookupComboBox::showField);
    connect(m_combo, &QComboBox::activated, this, &TAdvDBLookupComboBox::userChose);
    // A re-read list loses the combo's position: find the field's row again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TAdvDBLookupComboBox::showField);
}

TDataSource *TAdvDBLookupComboBox::dataSource() const { return m_link->dataSource(); }
void TAdvDBLookupComboBox::setDataSource(TDataSource *source) { m_link->setDataSource(source); }
TDataSet *TAdvDBLookupComboBox::dataSet() const { return m_link->dataSet(); }
QString TAdvDBLookupComboBox::dataField() const { return m_link->fieldName(); }
void TAdvDBLookupComboBox::setDataField(const QString &field) { m_link->setFieldName(field); }

void TAdvDBLookupComboBox::setListSource(TDataSource *source)
{
    // Returning on the same source keeps a second dataSetChanged connection from being made.
    if (m_listSource == source)
        return;
    // Drops every connection from the old source to this widget, so a replaced source can no
    // longer re-point the model.
    if (m_listSource)
        disconnect(m_listSource, nullptr, this, nullptr);
    m_listSource = source;
    if (m_listSource)
        connect(m_listSource, &TDataSource::dataSetChanged, this, &TAdvDBLookupComboBox::followListSource);
    // Called at once so the model shows the new source's current dataset; a null source gives the
    // model a null dataset and an empty list.
    followListSource();
}

void TAdvDBLookupComboBox::followListSource()
{
    m_model->setDataSet(m_listSource ? m_listSource->dataSet() : nullptr);
}

void TAdvDBLookupComboBox::setKeyField(const QString &field)
{
    m_keyField = field;
    showField();
}

void TAdvDBLookupComboBox::setListField(const QString &fields)
{
    m_listField = fields;
    QStringList names;
    // For example "Code; Name ;" gives the columns Code and Name: parts are trimmed and empty
    // parts are skipped.
    for (const QString &name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << name.trimmed();
    m_model->setListFields(names);
}

void TAdvDBLookupComboBox::setListColumnTitles(const QStringList &titles)
{
    m_titles = titles;
    m_model->setTitles(titles);
}

bool TAdvDBLookupComboBox::showTitleRow() const { return !m_view->horizontalHeader()->isHidden(); }
void TAdvDBLookupComboBox::setShowTitleRow(bool show) { m_view->horizontalHeader()->setVisible(show); }

void TAdvDBLookupComboBox::setDropDownWidth(int width)
{
    m_dropDownWidth = width;
    // A zero or negative width leaves the drop-down no minimum, while the stored value keeps what
    // was given.
    m_view->setMinimumWidth(width > 0 ? width : 0);
}

// Returns -1 while there is no list dataset or it is not active. An empty key field falls back to
// the first list field.
int TAdvDBLookupComboBox::keyColumn() const
{
    TDataSet *list = m_model->dataSet();
    if (!list || !list->active())
        return -1;
    return list->fieldIndex(m_keyField.isEmpty() ? m_model->listFields().value(0) : m_keyField);
}

int TAdvDBLookupComboBox::listRow() const
{
    return m_combo->currentIndex();
}

QString TAdvDBLookupComboBox::text() const
{
    return m_combo->currentText();
}

// The scan is linear and the first matching record wins. With no key column or a null field value,
// row stays -1 and the combo shows nothing.
void TAdvDBLookupComboBox::showField()
{
    int row = -1;
    const int key = keyColumn();
    const QVariant value = m_link->value();
    if (key >= 0 && !value.isNull()) {
        TDataSet *list = m_model->dataSet();
        for (int r = 0; r < list->recordCount(); ++r) {
            if (sameValue(list->valueAt(r, key), value)) {
                row = r;
                break;
            }
        }
    }
    if (m_combo->currentIndex() != row)
        m_combo->setCurrentIndex(row);
}

bool TAdvDBLookupComboBox::chooseRow(int listRow)
{
    const int key = keyColumn();
    TDataSet *list = m_model->dataSet();
    // An invalid row or a missing key column writes nothing; the combo is put back on the field's
    // row.
    if (key < 0 || listRow < 0 || listRow >= list->recordCount()) {
        showField();
        return false;
    }
    const QVariant chosen = list->valueAt(listRow, key);
    const bool ok = m_link->writeNow([&](TField field) { field.setValue(chosen); });
    // Re-shown after the write so the combo shows what the field really holds, even if the write
    // was refused.
    showField();
    return ok;
}

void TAdvDBLookupComboBox::userChose(int row)
{
    // The combo has already moved to the clicked row, so showField moves it back without writing.
    if (m_readOnly) {
        showField();
        return;
    }
    // rowChosen is emitted only when the key was written.
    if (chooseRow(row))
        emit rowChosen(row);
}

bool TAdvDBLookupComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_combo && event->type() == QEvent::KeyPress && !m_readOnly) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is consumed so the combo does not handle it too. When read-only, the key falls
        // through to the base filter.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            m_link->writeNow([](TField field) { field.clear(); });
            showField();
            return true;
        }
    }
    return LabeledWidget::eventFilter(watched, event);
}
