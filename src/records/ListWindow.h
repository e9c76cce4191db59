#pragma once

#include "platform/ui/TForm.h"

#include <QList>
#include <functional>

class QAbstractButton;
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
    // with the code as its parameter :codice. The first deletes the record's
    // own row: the guard is asked only after it.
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
    // The delete button's handler. The record's own row goes first, then
    // the guard is asked, in the same transaction: from that first statement
    // on, another desk can no longer store a row that names the record (it
    // waits, and then finds the record gone), and a row that another desk
    // stored before, committed or not, is waited for and seen by the guard.
    void deleteCurrentRecord();
    // The deletion guard, asked inside the deletion's transaction: true when
    // no row names the code; otherwise `listing` receives every blocking
    // row, under its heading. It shows nothing itself: nothing is shown
    // while the transaction holds its locks.
    bool deletionAllowed(const QString &code, QString &listing);

    TADOQuery *listQuery() const { return m_listQuery; }

protected:
    ListWindow(QObject *owner, const QString &componentName, ListWindowSpec spec);

    // Creates (without showing) the record window of a code, or of a new row.
    virtual TForm *createRecordWindow(const QString &code, bool isNew) = 0;

    void FormClose(CloseAction &action) override { action = CloseAction::Free; }

    // The query the grid shows. Its rows are found again by their code when
    // it is re-read, so an edited row keeps its place as the current one.
    void setListQuery(TADOQuery *query);
    // The queries whose rows block the deletion, in the order they are asked.
    void setGuards(const QList<DeletionGuard> &guards);
    // The button that deletes: a failed deletion names it as the command to
    // repeat.
    void setDeleteButton(QAbstractButton *button) { m_deleteButton = button; }

    TADOQuery *ADOQryElimina = nullptr;

private:
    void runDeletionStatement(const QString &statement, const QString &code);

    ListWindowSpec m_spec;
    TADOQuery *m_listQuery = nullptr;
    QList<DeletionGuard> m_guards;
    QAbstractButton *m_deleteButton = nullptr;
};
