#pragma once

#include "records/ListWindow.h"

#include <memory>

class TADOQuery;
class TDataSource;

namespace Ui {
class TFormConoscenze;
}

// The list of the knowledge catalogue: opens the knowledge record window,
// new or on the current item, and deletes an item that no person marks as
// present and no job role or course uses.
class TFormConoscenze : public ListWindow
{
    Q_OBJECT
public:
    explicit TFormConoscenze(QObject *AOwner);
    ~TFormConoscenze() override;

    // True when nothing uses the item; otherwise `listing` names every
    // person, job role and course that does. The deletion asks it inside
    // its transaction (see ListWindow::deletionAllowed).
    bool PossoEliminareConoscenza(const QString &idconosc, QString &listing)
    {
        return deletionAllowed(idconosc, listing);
    }

    void BtnEliminaConoscenzaClick() { deleteCurrentRecord(); }
    void DBAdvGrid1DblClick() { BtnVisualizzaClick(); }
    // Opens the list of the courses that concern the current item, or
    // brings it to the front when it is open already.
    void BtnVisualizzaCorsiRelativiClick();

    TADOQuery *ADOQryConoscenze;
    TDataSource *DSConoscenze;
    TADOQuery *ADOQryConPersone;
    TADOQuery *ADOQryConMansioni;
    TADOQuery *ADOQryConCorsi;

protected:
    TForm *createRecordWindow(const QString &code, bool isNew) override;
    void FormClose(CloseAction &action) override;

private:
    std::unique_ptr<Ui::TFormConoscenze> ui;
};
