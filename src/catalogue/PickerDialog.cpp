/*
 * Implements the shared picker. PickedCodes writes the caller's list and its joined text together.
 * PickerDialog re-reads its list query at each showing and closes it on closing; selecting appends
 * the column-1 codes of the selected rows, calling rowTaken for each, then closes. A subclass
 * supplies the query through setListQuery and the grid and buttons through bindParts before the
 * dialog shows.
 */
#include "PickerDialog.h"

#include "data/TFormDS.h"
#include "platform/db/TADOQuery.h"
#include "platform/ui/TDBAdvGrid.h"
#include "records/Frame.h"

#include <QPushButton>

void PickedCodes::clear() const
{
    codes->clear();
    text->clear();
}

void PickedCodes::append(const QString &code) const
{
    // Example: append("") on an empty result leaves both empty, but a later empty code is kept, so
    // "A" then "" gives "A,".
    if (codes->isEmpty() && code.isEmpty())
        return;
    codes->append(code);
    *text = codes->join(QLatin1Char(','));
}

PickerDialog::PickerDialog(QObject *owner, const QString &componentName, PickedCodes result)
    : TForm(owner, componentName, Kind::Dialog), m_result(result)
{
    // The caller's list and text start empty, with nothing left from earlier use.
    m_result.clear();
}

TADOQuery *PickerDialog::newListQuery(QObject *owner, const QString &name, const QString &sql)
{
    auto *query = new TADOQuery(owner);
    query->setObjectName(name);
    // FormDS must already exist; createForms builds it before the pickers.
    query->setConnection(FormDS->ADOCon);
    query->setSql({sql});
    return query;
}

void PickerDialog::bindParts(TDBAdvGrid *grid, QPushButton *select, QPushButton *close)
{
    m_grid = grid;
    // Neither button answers Enter or Esc: the user picks one on purpose.
    for (QPushButton *button : {select, close}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(select, &QPushButton::clicked, this, [this] { guarded([this] { BtnSelezionaClick(); }); });
    connect(close, &QPushButton::clicked, this, [this] { guarded([this] { BtnCloseClick(); }); });
}

void PickerDialog::FormShow()
{
    centreOnMainFrame(this);
    // Empty before the list is read, so a list that cannot be read leaves
    // the caller nothing to add.
    m_result.clear();
    // Closing first makes a query still open from before read the catalogue again.
    m_list->close();
    m_list->open();
}

void PickerDialog::FormClose(CloseAction &action)
{
    m_list->close();
    action = CloseAction::Hide;
}

void PickerDialog::BtnSelezionaClick()
{
    const QList<int> rows = m_grid->selectedRows();
    for (int row : rows) {
        m_result.append(m_grid->cells(1, row));
        rowTaken(row);
    }
    Close();
}

void PickerDialog::BtnCloseClick()
{
    m_result.clear();
    Close();
}
