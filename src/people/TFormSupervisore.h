#pragma once

#include "PersonLinkWindow.h"

#include <memory>

namespace Ui {
class TFormSupervisore;
}

// One of a person's supervisors. A new one is chosen in the person picker and
// makes the person a subordinate of the one chosen, too.
class TFormSupervisore : public PersonLinkWindow
{
    Q_OBJECT
public:
    // A new link of the person idpers (bNuovo; idSupervisore is then not read), or
    // the link idSupervisore; cognome and nome are the person's, cognomesup and
    // nomesup the other person's (empty for a new link).
    TFormSupervisore(QObject *AOwner, qlonglong idSupervisore, bool bNuovo, const QString &idpers,
                     const QString &cognome, const QString &nome, const QString &cognomesup,
                     const QString &nomesup);
    ~TFormSupervisore() override;

    void BtnSupervisoreClick() { chooseOtherPerson(); }

    TADOTable *ADOTabSupervisore;
    TDataSource *DSSupervisore;
    TADOTable *ADOTabSottoposti;

private:
    std::unique_ptr<Ui::TFormSupervisore> ui;
};
