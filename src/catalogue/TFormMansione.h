#pragma once

#include "records/RecordWindow.h"

#include <memory>

class TADOQuery;
class TADOTable;
class TDataSource;

namespace Ui {
class TFormMansione;
}

// The record window of one job role: its own data, the knowledge it
// requires (added and removed here, stored at once) and the people who hold
// it, each of whom can be opened in the person window. A new role keeps its
// new-role caption after the first confirmation, so the list opens a second
// window on it rather than finding this one.
class TFormMansione : public RecordWindow
{
    Q_OBJECT
public:
    // A new role (bNuovo; the code is then not read) or the role
    // idMansione; a role no longer in the table makes the creation fail.
    TFormMansione(QObject *AOwner, const QString &idMansione, bool bNuovo);
    ~TFormMansione() override;

    QString Fidmansione() const { return code(); }

    // Links each chosen knowledge item to the role; an item the role
    // requires already is named in a message and the others are still
    // stored. The codes come whole from the picker, so a code holding ","
    // is linked as it is.
    void AggiungiConoscenzaMansione(const QString &idmansione, const QStringList &idconosc);

    void BtnAggiungiConoscenzaClick();
    // Removes the knowledge item of the grid's current row only, however
    // many rows are selected.
    void BtnEliminaConoscenzaClick();
    void BtnVisualizzaPersonaClick();
    void GridMDblClick() { BtnVisualizzaPersonaClick(); }

    TADOTable *ADOTabMansioni;
    TDataSource *DSMansioni;
    TADOQuery *ADOQryMansioniConoscenze;
    TDataSource *DSMansioniConoscenze;
    TADOTable *ADOTabConoscenzaMansione;
    TADOQuery *ADOQryElim;
    TADOQuery *ADOQryPersoneMansione;
    TDataSource *DSPersoneMansione;

private:
    std::unique_ptr<Ui::TFormMansione> ui;
};
