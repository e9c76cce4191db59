#pragma once

#include "PersonDetailPages.h"
#include "records/RecordWindow.h"

#include <memory>
#include <vector>

class TADOQuery;
class TADOTable;
class TDataSource;

namespace Ui {
class TFormPersona;
}

// The record window of one person: the person's own data on the first page,
// and on the others what is attached to the person (job roles, knowledge,
// work, experience, education, supervisors, subordinates, courses). A new
// person gets the other pages once stored; the courses page only when the
// person is opened again.
class TFormPersona : public RecordWindow
{
    Q_OBJECT
public:
    // With bNuovo an empty person is entered (idPersona is not read);
    // otherwise the person with the code idPersona is opened, and a code
    // that is no longer in the table makes the creation fail.
    TFormPersona(QObject *AOwner, const QString &idPersona, bool bNuovo);
    ~TFormPersona() override;

    // The person's code: given when opened, or typed and confirmed.
    QString Fidpersona() const { return code(); }

    // Links each chosen job role to the person; a role the person holds
    // already is named in a message and the others are still stored. The
    // codes come whole from the picker, so a code holding "," is linked as
    // it is.
    void AggiungiMansionePersona(const QString &idpersona, const QStringList &idmansione);

    void BtnAggiungiMansioneClick();
    // Takes away the role of the grid's current row only, however many rows
    // are selected.
    void BtnEliminaMansioneClick();
    // Evaluates the knowledge item of the grid's current row; with no row
    // there is nothing to evaluate.
    void BtnValutazioneClick();
    void GridCDblClick() { BtnValutazioneClick(); }
    // Opens the course of the courses page's current row, or brings its
    // window to the front when it is open already.
    void BtnVisualizzaCorsoClick();
    void DBAdvGrid4DblClick() { BtnVisualizzaCorsoClick(); }

    // The pages of work, experience, education, supervisors and
    // subordinates: add opens a window for a new row; modify, and a
    // double-click on the grid, open the window of the current row, or bring
    // it to the front when it is open already; delete removes the current
    // row after asking.
    void BtnAggiungiLavoroClick();
    void BtnEliminaLavoroClick();
    void BtnModificaLavoroClick();
    void DBAdvGrid1DblClick() { BtnModificaLavoroClick(); }
    void BtnAggiungiEsperienzaClick();
    void BtnEliminaEsperienzaClick();
    void BtnModificaEsperienzaClick();
    void DBAdvGrid2DblClick() { BtnModificaEsperienzaClick(); }
    void BtnAggiungiIstruzioneClick();
    void BtnEliminaIstruzioneClick();
    void BtnModificaIstruzioneClick();
    void DBAdvGrid3DblClick() { BtnModificaIstruzioneClick(); }
    void BtnAggiungiSupervisoreClick();
    void BtnEliminaSupervisoreClick();
    void BtnModificaSupervisoreClick();
    void GridSupervisoriDblClick() { BtnModificaSupervisoreClick(); }
    void BtnAggiungiSottopostoClick();
    void BtnEliminaSottopostoClick();
    void BtnModificaSottopostoClick();
    void GridSottopostiDblClick() { BtnModificaSottopostoClick(); }

    TADOTable *ADOTabPersone;
    TDataSource *DSPersone;
    TADOQuery *ADOQryMansioniPersone;
    TDataSource *DSMansioniPersone;
    TADOTable *ADOTabMansioniPersone;
    TADOQuery *ADOQryElim;
    TADOQuery *ADOQryConoscenzePersone;
    TDataSource *DSConoscenzePersone;
    TADOQuery *ADOQryLavoriPersone;
    TDataSource *DSLavoriPersone;
    TADOQuery *ADOQryEsperienzePersone;
    TDataSource *DSEsperienzePersone;
    TADOQuery *ADOQryIstruzionePersone;
    TDataSource *DSIstruzionePersone;
    TADOQuery *ADOQrySupervisoriPersone;
    TDataSource *DSSupervisoriPersone;
    TADOQuery *ADOQrySottopostiPersone;
    TDataSource *DsSottopostiPersone;
    TADOQuery *ADOQryCorsiPersone;
    TDataSource *DSCorsiPersone;

protected:
    // A new person starts active.
    void setNewRowValues() override;
    // A new person gets a row for every knowledge item.
    void afterFirstPost() override;

private:
    void bindControls();
    void bindGrids();
    void bindButtons();
    void bindDetailPages();
    // The person's code, surname and name as the record holds them now.
    PersonNames personNames();
    const DetailPage &detailPage(int page) const;

    std::unique_ptr<Ui::TFormPersona> ui;
    std::vector<DetailPage> m_detailPages;
};
