#pragma once

#include "records/RecordWindow.h"

#include <memory>

class TADOQuery;
class TADOTable;
class TDataSource;
class TDBAdvEdit;

namespace Ui {
class TFormCorso;
}

// The record window of one course: its own data, with the coordinator and
// the requester chosen among the people; its participants, each evaluated
// in the course; and the knowledge items it concerns, each evaluated for
// the current participant. Participants and knowledge links are stored at
// once. A new course keeps its new-course caption after the first
// confirmation, so the list opens a second window on it rather than
// finding this one.
class TFormCorso : public RecordWindow
{
    Q_OBJECT
public:
    // A new course (bNuovo; idCorso is then not read) or the course
    // idCorso; a course no longer in the table makes the creation fail.
    TFormCorso(QObject *AOwner, const QString &idCorso, bool bNuovo);
    ~TFormCorso() override;

    // The most a course code holds: the size of its column. The code edit
    // and the code asked for a copy take no more.
    static constexpr int MaxCodeLength = 50;

    // The course's own key. The commands of the window use it, never the
    // text of the code edit, which shows the start of a longer code that an
    // earlier version could store.
    QString FidCorso() const { return code(); }

    void BtnCoordinatoreClick();
    void BtnRichiestoDaClick();

    // Links each chosen person, or knowledge item, to the course; one that
    // is linked already is named in a message and the others are still
    // stored. The codes come whole from the picker, so a code holding ","
    // is linked as it is.
    void AggiungiPersonaCorso(const QString &idcorso, const QStringList &idpersona);
    void AggiungiConoscenzaCorso(const QString &idcorso, const QStringList &idconosc);

    void BtnAggiungiMansioneClick();
    // The removals take the grid's current row only, however many rows
    // are selected.
    void BtnEliminaPartecipanteClick();
    // Evaluates the current participant in the course; with no participant
    // there is nothing to evaluate.
    void BtnValutazionePersonaClick();
    void GridMDblClick() { BtnValutazionePersonaClick(); }
    void BtnAggiungiConoscenzaClick();
    void BtnTogliConoscenzaClick();
    // Evaluates the current knowledge item for the current participant;
    // without either there is nothing to evaluate.
    void BtnValutazioneClick();
    void GridCDblClick() { BtnValutazioneClick(); }

    TADOTable *ADOTabCorso;
    TDataSource *DsCorso;
    TADOTable *ADOTabStatoCorsi;
    TDataSource *DSStatoCorsi;
    TADOTable *ADOTabCoordinatore;
    TADOTable *ADOTabRichiestoDa;
    TADOQuery *ADOQryCorsiPersone;
    TDataSource *DSCorsiPersone;
    TADOQuery *ADOQryCorsiConoscenze;
    TDataSource *DsCorsiConoscenze;
    TADOTable *ADOTabCorsiPersone;
    TADOTable *ADOTabCorsiConoscenze;
    TADOQuery *ADOQryElim;

protected:
    // A new course costs 0 and is planned and held today.
    void setNewRowValues() override;

private:
    void bindControls();
    void bindButtons();
    void showNames(TADOTable *person, TDBAdvEdit *surname, TDBAdvEdit *name);
    // Picks exactly one person and stores the code in the field, showing
    // the person's names; nothing changes when nobody is picked.
    void choosePerson(const QString &field, TDBAdvEdit *surname, TDBAdvEdit *name);

    std::unique_ptr<Ui::TFormCorso> ui;
};
