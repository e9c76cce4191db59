#pragma once

#include "PickerDialog.h"

#include <memory>

class TADOQuery;
class TDataSource;

namespace Ui {
class TFormSelezioneMansione;
}

// The job roles chosen by the last use of the job-role picker, in the order
// they were selected; empty when nothing was chosen.
extern QStringList IdMansioniSelezionateList;
// The same codes joined by ",".
extern QString IdMansioniSelezionate;

// Picks one or more job roles out of all of them.
class TFormSelezioneMansione : public PickerDialog
{
    Q_OBJECT
public:
    explicit TFormSelezioneMansione(QObject *AOwner);
    ~TFormSelezioneMansione() override;

    TADOQuery *ADOQryMansioni;
    TDataSource *DSMansioni;
    TDBAdvGrid *GridM();

private:
    std::unique_ptr<Ui::TFormSelezioneMansione> ui;
};

extern TFormSelezioneMansione *FormSelezioneMansione;
