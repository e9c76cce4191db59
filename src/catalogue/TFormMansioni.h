#pragma once

#include "records/ListWindow.h"

#include <memory>

class TADOQuery;
class TDataSource;

namespace Ui {
class TFormMansioni;
}

// The list of every job role: opens the job-role window, new or on the
// current role, and deletes a role that nobody holds, together with the
// knowledge it requires.
class TFormMansioni : public ListWindow
{
    Q_OBJECT
public:
    explicit TFormMansioni(QObject *AOwner);
    ~TFormMansioni() override;

    // True when nobody holds the role; otherwise `listing` names every
    // person who does, active or not. The deletion asks it inside its
    // transaction (see ListWindow::deletionAllowed).
    bool PossoEliminareMansione(const QString &idmansione, QString &listing)
    {
        return deletionAllowed(idmansione, listing);
    }

    void BtnEliminaMansioneClick() { deleteCurrentRecord(); }
    void DBAdvGrid1DblClick() { BtnVisualizzaClick(); }

    TADOQuery *ADOQryMansioni;
    TDataSource *DSMansioni;
    TADOQuery *ADOQryManPersone;

protected:
    TForm *createRecordWindow(const QString &code, bool isNew) override;
    void FormClose(CloseAction &action) override;

private:
    std::unique_ptr<Ui::TFormMansioni> ui;
};
