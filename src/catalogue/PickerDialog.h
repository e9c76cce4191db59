#pragma once

#include "platform/ui/TForm.h"

#include <QString>
#include <QStringList>

class QPushButton;
class TADOQuery;
class TDBAdvGrid;

// Where a picker leaves the codes it was given: the list carries every code
// whole (a code may itself contain ","), the text is the same codes joined by
// "," for the callers that only test whether something was chosen. The two
// are written together and always agree: nothing chosen is an empty list and
// an empty text.
struct PickedCodes
{
    QStringList *codes;
    QString *text;

    void clear() const;
    // A code with an empty text is left out while nothing has been taken
    // yet, as the joined text would not show it.
    void append(const QString &code) const;
};

// A modal dialog that lists a whole catalogue and hands back the codes of
// the rows the user selected, in the order they were selected. It lives for
// the whole run, hidden between uses; its list is read every time it shows
// and let go when it closes, so it always offers the catalogue of the moment.
// "&Chiudi" and the title-bar close give no codes.
class PickerDialog : public TForm
{
    Q_OBJECT
public:
    // Takes the codes (column 1) of the selected rows and closes.
    void BtnSelezionaClick();
    // Gives no codes and closes.
    void BtnCloseClick();

    TDBAdvGrid *grid()
    {
        ensureWidgets();
        return m_grid;
    }
    TADOQuery *listQuery() const { return m_list; }

protected:
    PickerDialog(QObject *owner, const QString &componentName, PickedCodes result);

    // The list is made with the dialog; the grid and buttons when its
    // widgets are built.
    void setListQuery(TADOQuery *list) { m_list = list; }
    void bindParts(TDBAdvGrid *grid, QPushButton *select, QPushButton *close);

    void FormShow() override;
    void FormClose(CloseAction &action) override;

    // Each selected row, in the order of selection, after its code is taken.
    virtual void rowTaken(int gridRow) {}

    static TADOQuery *newListQuery(QObject *owner, const QString &name, const QString &sql);

private:

    PickedCodes m_result;
    TADOQuery *m_list = nullptr;
    TDBAdvGrid *m_grid = nullptr;
};
