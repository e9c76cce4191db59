#pragma once

#include "PickerDialog.h"

#include <memory>

class TADOQuery;
class TDataSource;

namespace Ui {
class TFormSelezionaConoscenza;
}

// The knowledge items chosen by the last use of the knowledge picker, in the
// order they were selected; empty when nothing was chosen.
extern QStringList IdConoscenzeSelezionateList;
// The same codes joined by ",".
extern QString IdConoscenzeSelezionate;

// Picks one or more knowledge items out of the whole catalogue.
class TFormSelezionaConoscenza : public PickerDialog
{
    Q_OBJECT
public:
    explicit TFormSelezionaConoscenza(QObject *AOwner);
    ~TFormSelezionaConoscenza() override;

    TADOQuery *ADOQryConoscenze;
    TDataSource *DSConoscenze;
    TDBAdvGrid *GridC();

private:
    std::unique_ptr<Ui::TFormSelezionaConoscenza> ui;
};

extern TFormSelezionaConoscenza *FormSelezionaConoscenza;
