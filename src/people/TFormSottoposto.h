#pragma once

#include "PersonLinkWindow.h"

#include <memory>

namespace Ui {
class TFormSottoposto;
}

// One of a person's subordinates. A new one is chosen in the person picker and
// makes the person a supervisor of the one chosen, too.
class TFormSottoposto : public PersonLinkWindow
{
    Q_OBJECT
public:
    // A new link of the person idpers (bNuovo; idSottoposto is then not read), or
    // the link idSottoposto; cognome and nome are the person's, cognomesup and
    // nomesup the other person's (empty for a new link).
    TFormSottoposto(QObject *AOwner, qlonglong idSottoposto, bool bNuovo, const QString &idpers,
                    const QString &cognome, const QString &nome, const QString &cognomesup,
                    const QString &nomesup);
    ~TFormSottoposto() override;

    void BtnSottopostoClick() { chooseOtherPerson(); }

    TADOTable *ADOTabSottoposto;
    TDataSource *DSSottoposto;
    TADOTable *ADOTabSupervisori;

private:
    std::unique_ptr<Ui::TFormSottoposto> ui;
};
