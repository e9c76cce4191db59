#pragma once

#include "platform/ui/TForm.h"

#include <QList>
#include <functional>

class TADOQuery;
class TDataSet;

// One query of a deletion guard: each row it returns blocks the deletion
// and is listed as the label followed by the row's value of the column.
struct DeletionGuard
{
    TADOQuery *query;
    QString label;   // "Corso: "
    QString column;  // "idcorso"
};

// How one kind of list window differs from the others.
struct ListWindowSpec
{
    QString codeField;                                    // "idpers"
    QString recordWindowName;                             // "FormPersona"
    std::function<QString(TDataSet &)> recordCaptionOf;   // caption of the current row's record window
    QString deleteConfirmation;                           // "Eliminare definitivamente la persona selezionata?"
    // Statements of the deletion, run in this order in one transaction, each
    // with the code as its parameter :codice.
    QStringList deletionStatements;
};

// A child window listing every row of an entity: it opens record windows,
// new or on the current row, and deletes the current row under its guard.
class ListWindow : public TForm
{
    Q_OBJECT
public:
    void BtnInserimentoClick();
    void BtnVisualizzaClick();
    void BtnCloseClick() { Close(); }
    // The delete button's handler.
    void deleteCurrentRecord();
    // True when nothing blocks the deletion of the code; otherwise the user
    // has been shown every blocking row.
    bool deletionAllowed(const QString &code);

    TADOQuery *listQuery() const { return m_listQuery; }

protected:
    ListWindow(QObject *owner, const QString &componentName, ListWindowSpec spec);

    // Creates (without showing) the record window of a code, or of a new row.
    virtual TForm *createRecordWindow(const QString &code, bool isNew) = 0;

    void FormClose(CloseAction &action) override { action = CloseAction::Free; }

    // The query the grid shows. Its rows are found again by their code when
    // it is re-read, so an edited row keeps its place as the current one.
    void setListQuery(TADOQuery *query);

    TADOQuery *ADOQryElimina = nullptr;
    QList<DeletionGuard> m_guards;

private:
    ListWindowSpec m_spec;
    TADOQuery *m_listQuery = nullptr;
};
