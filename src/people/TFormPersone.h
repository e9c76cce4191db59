#pragma once

#include "records/ListWindow.h"

#include <memory>

class TADOQuery;
class TDataSource;

namespace Ui {
class TFormPersone;
}

// The list of every person, active or not, by surname and name: opens the
// person window, new or on the current row, and deletes a person with all
// of the person's rows unless the person takes part in a course.
class TFormPersone : public ListWindow
{
    Q_OBJECT
public:
    explicit TFormPersone(QObject *AOwner);
    ~TFormPersone() override;

    // True when the person takes part in no course; otherwise `listing`
    // names every course that blocks the deletion. The deletion asks it
    // inside its transaction (see ListWindow::deletionAllowed).
    bool PossoEliminarePersona(const QString &idpers, QString &listing) { return deletionAllowed(idpers, listing); }

    void BtnEliminaPersonaClick() { deleteCurrentRecord(); }
    void DBAdvGrid1DblClick() { BtnVisualizzaClick(); }

    TADOQuery *ADOQryPersone;
    TDataSource *DSPersone;
    TADOQuery *ADOQryPersoneCorsi;

protected:
    TForm *createRecordWindow(const QString &code, bool isNew) override;

private:
    std::unique_ptr<Ui::TFormPersone> ui;
};
