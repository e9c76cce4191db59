/*
 * Builds and drives the record window of one course. The course row is edited through DsCorso,
 * with the status list and two person tables that follow the coordinator and requester columns of
 * that row. Two join queries list the participants and the knowledge items, and the two link
 * tables receive the rows added from the pickers. The constructor hands these datasets to the
 * RecordWindow base through its m_ fields and only then opens the tables and calls openRecord.
 * Every button and grid double-click runs inside guarded, and each evaluation command opens a
 * shared dialog and then re-reads the list it came from.
 */
#include "TFormCorso.h"

#include "ui_TFormCorso.h"

#include "TFormValutazionePersonaCorso.h"
#include "catalogue/TFormSelezionaConoscenza.h"
#include "data/RecordOwners.h"
#include "people/TFormSelezionePersona.h"
#include "people/TFormValutazione.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TAdvDBLookupComboBox.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBMemo.h"
#include "records/Components.h"
#include "records/LinkRows.h"

#include <QLineEdit>

namespace {

// Names the pages by their position, 0 to 2. The settings below list Partecipanti and Conoscenze
// for an existing course and after the first post, and DatiCorso in neither; Partecipanti comes to
// the front after the first post.
enum Page { DatiCorso, Partecipanti, Conoscenze };

RecordWindowSpec courseRecordSettings()
{
    RecordWindowSpec settings;
    settings.newCaption = QStringLiteral("Inserimento Nuovo Corso");
    settings.captionOf = [](TDataSet &table) {
        return QStringLiteral("Scheda Corso: ") + table.fieldByName(QStringLiteral("idcorso")).asString();
    };
    settings.missingCodeMessage = QStringLiteral("Necessario inserire un id per il corso");
    settings.keyField = QStringLiteral("idcorso");
    // The list window and query names must match the object names TFormCorsi gives itself and its
    // query, "FormCorsi" and "ADOQryCorsi"; keyField is the column that holds the course code.
    settings.listWindowName = QStringLiteral("FormCorsi");
    settings.listQueryName = QStringLiteral("ADOQryCorsi");
    settings.keepNewCaptionAfterFirstPost = true;
    settings.pagesShownForExisting = {Partecipanti, Conoscenze};
    settings.pagesShownAfterFirstPost = {Partecipanti, Conoscenze};
    settings.frontPageAfterFirstPost = Partecipanti;
    return settings;
}

// The person row a course names in one of its fields.
TADOTable *newPersonOfCourse(QObject *owner, const QString &name, TDataSource *course, const QString &field)
{
    // Each call builds its own persone table. The coordinator and the requester differ only in
    // which course column is passed to setMasterSource as the master field and matched to the
    // person's idpers.
    TADOTable *person = newTable(owner, name, QStringLiteral("persone"));
    person->setMasterSource(course, field, QStringLiteral("idpers"));
    return person;
}

} // namespace

// The datasets are created first, then bound to widgets and buttons, then handed to the base. The
// tables are opened only after that, and openRecord comes last. The only step after it shows the
// names, and only for an existing course; a new course's name edits are left as they are.
TFormCorso::TFormCorso(QObject *AOwner, const QString &idCorso, bool bNuovo)
    : RecordWindow(AOwner, QStringLiteral("FormCorso"), courseRecordSettings()), ui(new Ui::TFormCorso)
{
    ui->setupUi(this);

    ADOTabCorso = newTable(this, QStringLiteral("ADOTabCorso"), QStringLiteral("corsi"));
    DsCorso = newSource(this, QStringLiteral("DsCorso"), ADOTabCorso);
    // The list of course states that feeds the luStato lookup bound in bindControls.
    ADOTabStatoCorsi = newTable(this, QStringLiteral("ADOTabStatoCorsi"), QStringLiteral("statocorsi"));
    DSStatoCorsi = newSource(this, QStringLiteral("DSStatoCorsi"), ADOTabStatoCorsi);
    ADOTabCoordinatore = newPersonOfCourse(this, QStringLiteral("ADOTabCoordinatore"), DsCorso,
                                           QStringLiteral("idcoordinatore"));
    ADOTabRichiestoDa = newPersonOfCourse(this, QStringLiteral("ADOTabRichiestoDa"), DsCorso,
                                          QStringLiteral("idrichiestoda"));

    // The :idcorso parameter is not set in this file; the query reaches the base through
    // m_detailQueries below.
    ADOQryCorsiPersone = newQuery(this, QStringLiteral("ADOQryCorsiPersone"), {
        QStringLiteral("SELECT Persone.idpers, Persone.Cognome, Persone.Nome FROM CorsiPersone "),
        QStringLiteral("INNER JOIN Persone on (CorsiPersone.idpers=Persone.idpers)"),
        QStringLiteral("WHERE idcorso =:idcorso"),
        QStringLiteral("ORDER BY Cognome, Nome"),
    });
    DSCorsiPersone = newSource(this, QStringLiteral("DSCorsiPersone"), ADOQryCorsiPersone);
    // The participants' list holds no key of its own: a row is found again
    // after a re-read by its person.
    ADOQryCorsiPersone->setKeyFields({QStringLiteral("idpers")});
    ADOQryCorsiConoscenze = newQuery(this, QStringLiteral("ADOQryCorsiConoscenze"), {
        QStringLiteral("SELECT Conoscenze.* FROM CorsiConoscenze "),
        QStringLiteral("INNER JOIN Conoscenze on (CorsiConoscenze.idconosc=Conoscenze.idconosc)"),
        QStringLiteral("WHERE idcorso =:idcorso"),
        QStringLiteral("ORDER BY Conoscenze.idconosc, descrizioneconoscenza"),
    });
    DsCorsiConoscenze = newSource(this, QStringLiteral("DsCorsiConoscenze"), ADOQryCorsiConoscenze);
    // As with the participants, a knowledge row is found again after a re-read by its idconosc.
    ADOQryCorsiConoscenze->setKeyFields({QStringLiteral("idconosc")});
    ADOTabCorsiPersone = newTable(this, QStringLiteral("ADOTabCorsiPersone"), QStringLiteral("corsipersone"));
    ADOTabCorsiConoscenze = newTable(this, QStringLiteral("ADOTabCorsiConoscenze"), QStringLiteral("corsiconoscenze"));
    // Before a new link row is stored, both tables check that the course still exists, and each
    // also checks its own linked person or knowledge item; the messages come from RecordOwners.
    belongsToCourse(ADOTabCorsiPersone);
    belongsToCourse(ADOTabCorsiConoscenze);
    linksToPerson(ADOTabCorsiPersone);
    linksToKnowledge(ADOTabCorsiConoscenze);
    // Given no text here; removeLinkRow receives it together with the link table's name and
    // columns.
    ADOQryElim = newQuery(this, QStringLiteral("ADOQryElim"), {});

    bindControls();
    bindButtons();

    // From here the base works on these datasets and widgets: the main table, the code edit, the
    // page control and the two detail lists, the same lists also after the first post.
    m_mainTable = ADOTabCorso;
    m_keyEdit = ui->EditIdCorso;
    m_pages = ui->PC;
    m_copiedEditsSource = DsCorso;
    m_detailQueries = {ADOQryCorsiPersone, ADOQryCorsiConoscenze};
    m_detailQueriesAfterFirstPost = m_detailQueries;
    m_datasetsClosedOnClose = {ADOTabStatoCorsi, ADOTabCoordinatore, ADOTabRichiestoDa, ADOQryCorsiPersone,
                               ADOQryCorsiConoscenze};

    ADOTabCorso->open();
    ADOTabStatoCorsi->open();
    ADOTabCoordinatore->open();
    ADOTabRichiestoDa->open();
    openRecord(idCorso, bNuovo);
    if (!bNuovo) {
        showNames(ADOTabCoordinatore, ui->EditCognomeCoordinatore, ui->EditNomeCoordinatore);
        showNames(ADOTabRichiestoDa, ui->EditRichiestoDaCognome, ui->EditRichiestoDaNome);
    }
}

TFormCorso::~TFormCorso() = default;

void TFormCorso::bindControls()
{
    ui->EditIdCorso->setMaxLength(MaxCodeLength);
    for (TDBAdvEdit *edit : {ui->EditIdCorso, ui->EditTitolo, ui->EditDocente, ui->EditEnte, ui->EditCosto,
                             ui->EditDurata, ui->EditTipologia})
        edit->setDataSource(DsCorso);
    ui->luStato->setDataSource(DsCorso);
    ui->luStato->setListSource(DSStatoCorsi);
    for (TAdvDBDateTimePicker *date : {ui->DTDataInizioPrev, ui->DTDataFinePrev, ui->DTDataInizioEff,
                                       ui->DTDataFineEff})
        date->setDataSource(DsCorso);
    ui->MemoDescrizione->setDataSource(DsCorso);
    ui->MemoCommenti->setDataSource(DsCorso);
    ui->CBUltimaRevisione->setDataSource(DsCorso);
    // Shown, never typed: the coordinator and the requester come from the
    // person picker only. Their labels keep the normal colour.
    for (TDBAdvEdit *shown : {ui->EditCognomeCoordinatore, ui->EditNomeCoordinatore, ui->EditRichiestoDaCognome,
                              ui->EditRichiestoDaNome})
        shown->lineEdit()->setEnabled(false);
    ui->GridM->setDataSource(DSCorsiPersone);
    ui->GridC->setDataSource(DsCorsiConoscenze);
}

void TFormCorso::bindButtons()
{
    ui->BtnOk->setIcon(buttonIcon(ButtonImage::Ok));
    ui->BtnAnnulla->setIcon(buttonIcon(ButtonImage::Cancel));
    ui->BtnOk->setDefault(true);
    setCancelButton(ui->BtnAnnulla);

    // Each button is paired with a pointer to the member it runs, so one loop makes every
    // connection.
    const struct
    {
        QPushButton *button;
        void (TFormCorso::*handler)();
    } commands[] = {
        {ui->BtnOk, &TFormCorso::BtnOkClick},
        {ui->BtnAnnulla, &TFormCorso::BtnAnnullaClick},
        {ui->BtnCoordinatore, &TFormCorso::BtnCoordinatoreClick},
        {ui->BtnRichiestoDa, &TFormCorso::BtnRichiestoDaClick},
        {ui->BtnAggiungiMansione, &TFormCorso::BtnAggiungiMansioneClick},
        {ui->BtnEliminaPartecipante, &TFormCorso::BtnEliminaPartecipanteClick},
        {ui->BtnValutazionePersona, &TFormCorso::BtnValutazionePersonaClick},
        {ui->BtnAggiungiConoscenza, &TFormCorso::BtnAggiungiConoscenzaClick},
        {ui->BtnTogliConoscenza, &TFormCorso::BtnTogliConoscenzaClick},
        {ui->BtnValutazione, &TFormCorso::BtnValutazioneClick},
    };
    for (const auto &c : commands) {
        // The handler is copied out of the entry because the array lives on this function's stack
        // and is gone when a click arrives, so the lambdas must not capture c by reference.
        auto handler = c.handler;
        connect(c.button, &QPushButton::clicked, this, [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    }
    // The double-clicks are wired separately because they come from the grid's own signal, not
    // from QPushButton::clicked.
    connect(ui->GridM, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { GridMDblClick(); }); });
    connect(ui->GridC, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { GridCDblClick(); }); });
}

void TFormCorso::setNewRowValues()
{
    ADOTabCorso->fieldByName(QStringLiteral("costo")).setValue(0.0);
    // The pickers write their dates into the new row.
    const QDate today = QDate::currentDate();
    for (TAdvDBDateTimePicker *date : {ui->DTDataInizioPrev, ui->DTDataFinePrev, ui->DTDataInizioEff,
                                       ui->DTDataFineEff})
        date->setDate(today);
}

// Clears both edits when the person table is closed or holds no row; otherwise shows Cognome and
// Nome of its current row.
void TFormCorso::showNames(TADOTable *person, TDBAdvEdit *surname, TDBAdvEdit *name)
{
    const bool found = person->active() && !person->isEmpty();
    surname->setText(found ? person->fieldByName(QStringLiteral("Cognome")).asString() : QString());
    name->setText(found ? person->fieldByName(QStringLiteral("Nome")).asString() : QString());
}

void TFormCorso::choosePerson(const QString &field, TDBAdvEdit *surname, TDBAdvEdit *name)
{
    // The picker is shared, so single selection is switched on for this call only and switched off
    // again whether the dialog returns or throws; the participants' command therefore still picks
    // many people.
    FormSelezionePersona->setSingleSelection(true);
    try {
        Dialogs::showModal(FormSelezionePersona);
    } catch (...) {
        FormSelezionePersona->setSingleSelection(false);
        throw;
    }
    FormSelezionePersona->setSingleSelection(false);
    if (IdPersoneSelezionateList.isEmpty())
        return;
    // Only the first code is stored, and the edits take the names the picker left in
    // CognomeSelezionato and NomeSelezionato.
    ADOTabCorso->fieldByName(field).setValue(IdPersoneSelezionateList.first());
    surname->setText(CognomeSelezionato);
    name->setText(NomeSelezionato);
}

void TFormCorso::BtnCoordinatoreClick()
{
    choosePerson(QStringLiteral("idcoordinatore"), ui->EditCognomeCoordinatore, ui->EditNomeCoordinatore);
}

void TFormCorso::BtnRichiestoDaClick()
{
    choosePerson(QStringLiteral("idrichiestoda"), ui->EditRichiestoDaCognome, ui->EditRichiestoDaNome);
}

// Uses the picker with single selection off, so every chosen person becomes a participant of the
// course FidCorso.
void TFormCorso::BtnAggiungiMansioneClick()
{
    Dialogs::showModal(FormSelezionePersona);
    if (!IdPersoneSelezionateList.isEmpty())
        AggiungiPersonaCorso(FidCorso(), IdPersoneSelezionateList);
}

void TFormCorso::AggiungiPersonaCorso(const QString &idcorso, const QStringList &idpersona)
{
    // The arguments name the link table, its course and person columns, a label and the
    // participants' list; the rows are added under idcorso.
    addLinkRows({ADOTabCorsiPersone, QStringLiteral("idcorso"), QStringLiteral("idpers"), QStringLiteral("Persona "),
                 ADOQryCorsiPersone},
                idcorso, idpersona);
}

void TFormCorso::BtnEliminaPartecipanteClick()
{
    // Passes the confirmation text, the link table and its columns, the participants' list whose
    // current row is removed, and ADOQryElim to run the removal.
    removeLinkRow({QStringLiteral("Togliere la persona selezionata dal corso?"), QStringLiteral("corsipersone"),
                   QStringLiteral("idcorso"), QStringLiteral("idpers"), ADOQryCorsiPersone, ADOQryElim},
                  FidCorso());
}

void TFormCorso::BtnValutazionePersonaClick()
{
    // Without a participant the dialog would have no row to edit.
    if (!ADOQryCorsiPersone->active() || ADOQryCorsiPersone->isEmpty())
        return;
    // The participant comes from the list's current row and the course code from the course row's
    // idcorso field.
    FormValutazionePersonaCorso->evaluate(ADOQryCorsiPersone->fieldByName(QStringLiteral("idpers")).asString(),
                                          ADOTabCorso->fieldByName(QStringLiteral("idcorso")).asString());
    // Read again once the dialog closes, with the same participant found again by idpers.
    ADOQryCorsiPersone->reread();
}

void TFormCorso::BtnAggiungiConoscenzaClick()
{
    Dialogs::showModal(FormSelezionaConoscenza);
    // Every knowledge item chosen is linked to the course FidCorso.
    if (!IdConoscenzeSelezionateList.isEmpty())
        AggiungiConoscenzaCorso(FidCorso(), IdConoscenzeSelezionateList);
}

void TFormCorso::AggiungiConoscenzaCorso(const QString &idcorso, const QStringList &idconosc)
{
    // Works as for people, with the knowledge link table and its idconosc column.
    addLinkRows({ADOTabCorsiConoscenze, QStringLiteral("idcorso"), QStringLiteral("idconosc"),
                 QStringLiteral("Conoscenza "), ADOQryCorsiConoscenze},
                idcorso, idconosc);
}

void TFormCorso::BtnTogliConoscenzaClick()
{
    removeLinkRow({QStringLiteral("Togliere la conoscenza selezionata dal corso?"), QStringLiteral("corsiconoscenze"),
                   QStringLiteral("idcorso"), QStringLiteral("idconosc"), ADOQryCorsiConoscenze, ADOQryElim},
                  FidCorso());
}

void TFormCorso::BtnValutazioneClick()
{
    // The item is evaluated for the participant current on the other page:
    // without both there is no pair to evaluate.
    for (TADOQuery *list : {ADOQryCorsiConoscenze, ADOQryCorsiPersone}) {
        if (!list->active() || list->isEmpty())
            return;
    }
    // The participant's surname and name are passed along with the pair for the dialog to show.
    FormValutazione->evaluate(ADOQryCorsiPersone->fieldByName(QStringLiteral("idpers")).asString(),
                              ADOQryCorsiConoscenze->fieldByName(QStringLiteral("idconosc")).asString(),
                              ADOQryCorsiPersone->fieldByName(QStringLiteral("Cognome")).asString(),
                              ADOQryCorsiPersone->fieldByName(QStringLiteral("Nome")).asString());
    // Only the knowledge list is read again; the participants' list is left as it is.
    ADOQryCorsiConoscenze->reread();
}
