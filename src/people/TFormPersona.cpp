/*
 * Builds the record window of one person. The persone table holds the person's row, and one query
 * per attached page reads the rows whose person code matches. A data source sits over each
 * dataset, with edits and grids bound to them and clicks routed through handlers. The constructor
 * creates every dataset, then binds controls, grids, buttons and detail pages, then hands the main
 * table, key edit, pages and query lists to RecordWindow, and calls openRecord last. The work,
 * experience, education, supervisor and subordinate pages share one table of DetailPage entries
 * reached through the Page enum.
 */
#include "TFormPersona.h"

#include "ui_TFormPersona.h"

#include "TFormEsperienza.h"
#include "TFormIstruzione.h"
#include "TFormLavoro.h"
#include "TFormSottoposto.h"
#include "TFormSupervisore.h"
#include "catalogue/TFormSelezioneMansione.h"
#include "courses/TFormCorso.h"
#include "data/RecordOwners.h"
#include "data/TFormDS.h"
#include "people/TFormValutazione.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvGrid.h"
#include "platform/ui/TDBAdvMemo.h"
#include "platform/ui/TDBCheckBox.h"
#include "platform/ui/TDBComboBox.h"
#include "platform/ui/TPageControl.h"
#include "records/Components.h"
#include "records/Frame.h"
#include "records/LinkRows.h"

#include <QCoreApplication>
#include <QTabBar>

namespace {

// Values serve as page numbers in the setup lists, and from Lavori on as offsets into
// m_detailPages through detailPage: Lavori (3) is entry 0 and Sottoposti (7) is entry 4. Inserting
// a value before Sottoposti shifts those offsets.
enum Page { DatiAnagrafici, Mansioni, Conoscenze, Lavori, Esperienze, Istruzione, Supervisori, Sottoposti, Corsi };

// The caption by which openers and detail windows find the window of a
// person: code, surname and name of the row, single blanks between them.
QString personCaption(TDataSet &person)
{
    // The lowercase field names are read from the person's row. For example, idpers P01, cognome
    // Rossi and nome Anna give "Scheda : P01 Rossi Anna". Note the blank before the colon.
    return QStringLiteral("Scheda : ") + person.fieldByName(QStringLiteral("idpers")).asString() + QLatin1Char(' ')
        + person.fieldByName(QStringLiteral("cognome")).asString() + QLatin1Char(' ')
        + person.fieldByName(QStringLiteral("nome")).asString();
}

RecordWindowSpec personWindowSetup()
{
    RecordWindowSpec setup;
    setup.newCaption = QStringLiteral("Inserimento Nuova Persona");
    setup.captionOf = personCaption;
    setup.missingCodeMessage = QStringLiteral("Necessario inserire un id per la persona");
    setup.keyField = QStringLiteral("idpers");
    setup.listWindowName = QStringLiteral("FormPersone");
    setup.listQueryName = QStringLiteral("ADOQryPersone");
    // Eight of the nine pages are listed here: all but DatiAnagrafici.
    setup.pagesShownForExisting = {Mansioni, Conoscenze, Lavori, Esperienze, Istruzione, Supervisori, Sottoposti, Corsi};
    // A person just stored takes part in no course yet: that page waits for
    // the person to be opened again.
    setup.pagesShownAfterFirstPost = {Mansioni, Conoscenze, Lavori, Esperienze, Istruzione, Supervisori, Sottoposti};
    // After the first store, the window turns to the job roles page.
    setup.frontPageAfterFirstPost = Mansioni;
    return setup;
}

// Fills a GridColumn from its arguments. Every call in this file passes a width, so the -1 default
// is never used here.
GridColumn column(const QString &field, const QString &header = QString(), int width = -1,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    GridColumn c;
    c.fieldName = field;
    c.header = header;
    c.width = width;
    c.alignment = alignment;
    return c;
}

GridColumn checkColumn(const QString &field, const QString &header, int width)
{
    // Centred and drawn as a check box. In this file only the knowledge grid's presente column
    // uses it.
    GridColumn c = column(field, header, width, Qt::AlignCenter);
    c.checkBox = true;
    return c;
}

} // namespace

TFormPersona::TFormPersona(QObject *AOwner, const QString &idPersona, bool bNuovo)
    : RecordWindow(AOwner, QStringLiteral("FormPersona"), personWindowSetup()), ui(new Ui::TFormPersona)
{
    // The widgets under ui exist only after setupUi, so this must come before any ui-> access
    // below.
    ui->setupUi(this);

    ADOTabPersone = newTable(this, QStringLiteral("ADOTabPersone"), QStringLiteral("persone"));
    DSPersone = newSource(this, QStringLiteral("DSPersone"), ADOTabPersone);

    // Job roles are read through the join, so the grid gets the descriptions from mansioni. Rows
    // are added and removed through the link table below.
    ADOQryMansioniPersone = newQuery(this, QStringLiteral("ADOQryMansioniPersone"), {
        QStringLiteral("select mansioni.* from mansionipersone inner join mansioni"),
        QStringLiteral("where mansionipersone.idmansione = mansioni.idmansione"),
        QStringLiteral("AND mansionipersone.idpers =:idpers"),
    });
    DSMansioniPersone = newSource(this, QStringLiteral("DSMansioniPersone"), ADOQryMansioniPersone);
    ADOTabMansioniPersone = newTable(this, QStringLiteral("ADOTabMansioniPersone"), QStringLiteral("mansionipersone"));
    belongsToPerson(ADOTabMansioniPersone);
    linksToJobRole(ADOTabMansioniPersone);
    // This query starts without SQL. It is only handed to deleteDetailRow and removeLinkRow, which
    // share it across every page.
    ADOQryElim = newQuery(this, QStringLiteral("ADOQryElim"), {});

    // The aliases give the grid's column names (idconosc, presente, giudizio, scadenza,
    // descrizione, gruppo). idpers is selected as well because BtnValutazioneClick reads the
    // person's code from this query's current row.
    ADOQryConoscenzePersone = newQuery(this, QStringLiteral("ADOQryConoscenzePersone"), {
        QStringLiteral("select conoscenzepersone.idconosc as idconosc,conoscenzepersone.presente as presente, "
                       "conoscenzepersone.giudizio as giudizio,"),
        QStringLiteral("conoscenzepersone.scadenza as scadenza, conoscenze.descrizioneconoscenza as descrizione, "
                       "conoscenze.gruppoconoscenza as gruppo, conoscenzepersone.idpers as idpers"),
        QStringLiteral(" from conoscenzepersone inner join conoscenze"),
        QStringLiteral("where conoscenzepersone.idconosc = conoscenze.idconosc"),
        QStringLiteral("AND conoscenzepersone.idpers =:idpers"),
    });
    DSConoscenzePersone = newSource(this, QStringLiteral("DSConoscenzePersone"), ADOQryConoscenzePersone);
    // An evaluation changes the row's values: the grid finds it again by its
    // item after the re-read.
    ADOQryConoscenzePersone->setKeyFields({QStringLiteral("idconosc")});

    // Work rows are sorted by start date, then by end date.
    ADOQryLavoriPersone = newQuery(this, QStringLiteral("ADOQryLavoriPersone"), {
        QStringLiteral("SELECT lavori.* FROM  lavori WHERE  lavori.idpers =:idpers"),
        QStringLiteral("ORDER BY datainizio, datafine"),
    });
    DSLavoriPersone = newSource(this, QStringLiteral("DSLavoriPersone"), ADOQryLavoriPersone);

    // Experience rows are sorted by their dal and al dates.
    ADOQryEsperienzePersone = newQuery(this, QStringLiteral("ADOQryEsperienzePersone"), {
        QStringLiteral("SELECT esperienze.* FROM  esperienze WHERE  esperienze.idpers =:idpers"),
        QStringLiteral("ORDER BY dal, al"),
    });
    DSEsperienzePersone = newSource(this, QStringLiteral("DSEsperienzePersone"), ADOQryEsperienzePersone);

    // Education rows are sorted by year.
    ADOQryIstruzionePersone = newQuery(this, QStringLiteral("ADOQryIstruzionePersone"), {
        QStringLiteral("SELECT istruzione.* FROM  istruzione  WHERE  istruzione.idpers =:idpers"),
        QStringLiteral("ORDER BY anno"),
    });
    DSIstruzionePersone = newSource(this, QStringLiteral("DSIstruzionePersone"), ADOQryIstruzionePersone);

    // The join runs on idsupervisore, so Cognome and Nome belong to the supervisor, not to this
    // person. The list is sorted by those names.
    ADOQrySupervisoriPersone = newQuery(this, QStringLiteral("ADOQrySupervisoriPersone"), {
        QStringLiteral("SELECT supervisori.id as id,"),
        QStringLiteral("     supervisori.idpers as idpers,"),
        QStringLiteral("     supervisori.idsupervisore as idsupervisore,"),
        QStringLiteral("     supervisori.relazione as relazione,"),
        QStringLiteral("     supervisori.commenti as commenti,"),
        QStringLiteral("    Persone.Cognome as Cognome, "),
        QStringLiteral("    Persone.Nome as Nome"),
        QStringLiteral("FROM  supervisori INNER JOIN Persone on (Persone.idpers=supervisori.idsupervisore)  "),
        QStringLiteral("WHERE  supervisori.idpers =:idpers"),
        QStringLiteral("ORDER BY Persone.Cognome, Persone.Nome"),
    });
    DSSupervisoriPersone = newSource(this, QStringLiteral("DSSupervisoriPersone"), ADOQrySupervisoriPersone);

    // Mirror of the supervisors query. Here the join runs on idsottoposto, so the names shown are
    // the subordinate's.
    ADOQrySottopostiPersone = newQuery(this, QStringLiteral("ADOQrySottopostiPersone"), {
        QStringLiteral("SELECT sottoposti.id as id"),
        QStringLiteral("     , sottoposti.idpers as idpers"),
        QStringLiteral("     , sottoposti.idsottoposto as idsottoposto"),
        QStringLiteral("     , sottoposti.relazione as relazione"),
        QStringLiteral("     , sottoposti.commenti as commenti"),
        QStringLiteral("    , Persone.Cognome as Cognome"),
        QStringLiteral("    , Persone.Nome as Nome "),
        QStringLiteral("FROM  sottoposti INNER JOIN Persone on (Persone.idpers=sottoposti.idsottoposto)  "),
        QStringLiteral("WHERE  sottoposti .idpers =:idpers"),
        QStringLiteral("ORDER BY Persone.Cognome, Persone.Nome"),
    });
    DsSottopostiPersone = newSource(this, QStringLiteral("DsSottopostiPersone"), ADOQrySottopostiPersone);

    // This parameter is named :idpersona, while the other seven queries use :idpers.
    ADOQryCorsiPersone = newQuery(this, QStringLiteral("ADOQryCorsiPersone"), {
        QStringLiteral("SELECT corsi.* FROM corsi INNER JOIN corsipersone "),
        QStringLiteral("ON (corsipersone.idcorso=corsi.idcorso)"),
        QStringLiteral("WHERE corsipersone.idpers =:idpersona"),
        QStringLiteral("order by corsi.datainizioprev,corsi.idcorso"),
    });
    DSCorsiPersone = newSource(this, QStringLiteral("DSCorsiPersone"), ADOQryCorsiPersone);

    // bindDetailPages sets key fields on the queries built above, so all bindings must follow the
    // dataset creation.
    bindControls();
    bindGrids();
    bindButtons();
    bindDetailPages();

    // These members go to RecordWindow, which drives opening, storing and the page list from them.
    m_mainTable = ADOTabPersone;
    m_keyEdit = ui->EditIdPersona;
    m_pages = ui->PC;
    // The order follows the pages from Mansioni to Corsi.
    m_detailQueries = {ADOQryMansioniPersone, ADOQryConoscenzePersone, ADOQryLavoriPersone,
                       ADOQryEsperienzePersone, ADOQryIstruzionePersone, ADOQrySupervisoriPersone,
                       ADOQrySottopostiPersone, ADOQryCorsiPersone};
    // This takes the first seven queries, which leaves out ADOQryCorsiPersone, just as
    // pagesShownAfterFirstPost leaves out Corsi. Reordering m_detailQueries would change which
    // query is dropped.
    m_detailQueriesAfterFirstPost = m_detailQueries.mid(0, 7);
    // Same eight queries as m_detailQueries. ADOTabPersone, ADOTabMansioniPersone and ADOQryElim
    // are not in this list.
    m_datasetsClosedOnClose = {ADOQryMansioniPersone, ADOQryConoscenzePersone, ADOQryLavoriPersone,
                               ADOQryEsperienzePersone, ADOQryIstruzionePersone, ADOQrySupervisoriPersone,
                               ADOQrySottopostiPersone, ADOQryCorsiPersone};

    // openRecord runs last, once every dataset, binding and RecordWindow member is in place.
    openRecord(idPersona, bNuovo);
}

TFormPersona::~TFormPersona() = default;

void TFormPersona::bindControls()
{
    // Every data control on the first page reads and writes the person's row through DSPersone. A
    // control left out of this function stays unbound.
    const QList<TDBAdvEdit *> edits = {
        ui->EditIdPersona, ui->EditCognome, ui->EditNome, ui->EditNazionalita, ui->EditLuogodinascita,
        ui->EditCodiceFiscale, ui->EditInidirizzo, ui->EditCitta, ui->EditProvincia, ui->EditCap, ui->EditStato,
        ui->EditTelefonoCasa, ui->EditTelefonoMobile, ui->EditTelefonoLavoro, ui->EditEmailLavoro,
        ui->EditEmailPersonale,
    };
    for (TDBAdvEdit *edit : edits)
        edit->setDataSource(DSPersone);
    ui->ComboGenere->setDataSource(DSPersone);
    ui->ComboStatoCivile->setDataSource(DSPersone);
    ui->DateDatadiNascita->setDataSource(DSPersone);
    ui->MemoNote->setDataSource(DSPersone);
    ui->MemoCommenti->setDataSource(DSPersone);
    ui->CBAttivo->setDataSource(DSPersone);
}

void TFormPersona::bindGrids()
{
    // Column fields come from mansioni.*, which the roles query selects.
    ui->GridM->setColumns({
        column(QStringLiteral("idmansione"), QStringLiteral("Id. Mansione"), 120),
        column(QStringLiteral("descrizionemansione"), QStringLiteral("Descrizione Mansione"), 360),
    });
    ui->GridM->setDataSource(DSMansioniPersone);

    // The field names match the aliases of ADOQryConoscenzePersone.
    ui->GridC->setColumns({
        column(QStringLiteral("idconosc"), QStringLiteral("Id. Conoscenza"), 105),
        checkColumn(QStringLiteral("presente"), QStringLiteral("Presente"), 60),
        column(QStringLiteral("giudizio"), QStringLiteral("Giudizio"), 95),
        column(QStringLiteral("scadenza"), QStringLiteral("Scadenza"), 78),
        column(QStringLiteral("descrizione"), QStringLiteral("Descrizione"), 150),
        column(QStringLiteral("gruppo"), QStringLiteral("Gruppo"), 88),
    });
    ui->GridC->setDataSource(DSConoscenzePersone);

    // Columns with an empty header take no text from here.
    ui->DBAdvGrid1->setColumns({
        column(QStringLiteral("datainizio"), QString(), 80),
        column(QStringLiteral("datafine"), QString(), 80),
        column(QStringLiteral("titolo"), QString(), 130),
        column(QStringLiteral("contratto"), QString(), 90),
        column(QStringLiteral("tipologialavoro"), QStringLiteral("Tipologia Lavoro"), 110),
        column(QStringLiteral("luogo"), QString(), 90),
        column(QStringLiteral("unita"), QString(), 80),
        column(QStringLiteral("commenti"), QString(), 160),
    });
    ui->DBAdvGrid1->setDataSource(DSLavoriPersone);

    ui->DBAdvGrid2->setColumns({
        column(QStringLiteral("dal"), QString(), 80),
        column(QStringLiteral("al"), QString(), 80),
        column(QStringLiteral("titolo"), QString(), 150),
        column(QStringLiteral("azienda"), QString(), 150),
        column(QStringLiteral("commenti"), QString(), 200),
    });
    ui->DBAdvGrid2->setDataSource(DSEsperienzePersone);

    ui->DBAdvGrid3->setColumns({
        column(QStringLiteral("livello"), QString(), 100),
        column(QStringLiteral("istituto"), QString(), 150),
        column(QStringLiteral("specializzazione"), QString(), 130),
        column(QStringLiteral("anno"), QString(), 55, Qt::AlignRight | Qt::AlignVCenter),
        column(QStringLiteral("votazione"), QString(), 70),
        column(QStringLiteral("commenti"), QString(), 160),
    });
    ui->DBAdvGrid3->setDataSource(DSIstruzionePersone);

    // Cognome and Nome use the capitalised aliases of the supervisors query, so they show the
    // supervisor.
    ui->GridSupervisori->setColumns({
        column(QStringLiteral("idsupervisore"), QStringLiteral("Id. Supervisore"), 110),
        column(QStringLiteral("Cognome"), QStringLiteral("Cognome"), 120),
        column(QStringLiteral("Nome"), QStringLiteral("Nome"), 110),
        column(QStringLiteral("relazione"), QStringLiteral("Relazione"), 120),
        column(QStringLiteral("commenti"), QStringLiteral("Commenti"), 180),
    });
    ui->GridSupervisori->setDataSource(DSSupervisoriPersone);

    ui->GridSottoposti->setColumns({
        column(QStringLiteral("idsottoposto"), QStringLiteral("Id. Sottoposto"), 110),
        column(QStringLiteral("Cognome"), QStringLiteral("Cognome"), 120),
        column(QStringLiteral("Nome"), QStringLiteral("Nome"), 110),
        column(QStringLiteral("relazione"), QStringLiteral("Relazione"), 120),
        column(QStringLiteral("commenti"), QStringLiteral("Commenti"), 180),
    });
    ui->GridSottoposti->setDataSource(DsSottopostiPersone);

    // Course columns read fields of corsi.*, which ADOQryCorsiPersone selects.
    ui->DBAdvGrid4->setColumns({
        column(QStringLiteral("idcorso"), QStringLiteral("Id"), 70),
        column(QStringLiteral("titolo"), QStringLiteral("Titolo"), 150),
        column(QStringLiteral("docente"), QStringLiteral("Docente"), 100),
        column(QStringLiteral("ente"), QStringLiteral("Ente"), 100),
        column(QStringLiteral("costo"), QStringLiteral("Costo"), 60),
        column(QStringLiteral("stato"), QStringLiteral("Stato"), 90),
        column(QStringLiteral("durata"), QStringLiteral("Durata"), 60),
        column(QStringLiteral("datainizioprev"), QStringLiteral("Data Inizio Prev."), 100),
        column(QStringLiteral("datafineprev"), QStringLiteral("Data Fine Prev."), 100),
        column(QStringLiteral("datainizioeff"), QStringLiteral("Data Inizio Eff."), 100),
        column(QStringLiteral("datafineeff"), QStringLiteral("Data Fine Eff."), 100),
        column(QStringLiteral("descrizione"), QStringLiteral("Descrizione"), 160),
        column(QStringLiteral("tipologia"), QStringLiteral("Tipologia"), 100),
    });
    ui->DBAdvGrid4->setDataSource(DSCorsiPersone);
}

void TFormPersona::bindButtons()
{
    // Every handler connected in this file, here and in bindDetailPages, runs inside guarded.
    connect(ui->BtnOk, &QPushButton::clicked, this, [this] { guarded([this] { BtnOkClick(); }); });
    connect(ui->BtnAnnulla, &QPushButton::clicked, this, [this] { guarded([this] { BtnAnnullaClick(); }); });
    // Enter presses Ok, and Annulla is registered as the cancel button.
    ui->BtnOk->setDefault(true);
    setCancelButton(ui->BtnAnnulla);

    connect(ui->BtnAggiungiMansione, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnAggiungiMansioneClick(); }); });
    connect(ui->BtnEliminaMansione, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnEliminaMansioneClick(); }); });
    connect(ui->BtnValutazione, &QPushButton::clicked, this, [this] { guarded([this] { BtnValutazioneClick(); }); });
    // A double-click on the knowledge grid does the same as the evaluation button.
    connect(ui->GridC, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { GridCDblClick(); }); });
    connect(ui->BtnVisualizzaCorso, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnVisualizzaCorsoClick(); }); });
    connect(ui->DBAdvGrid4, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { DBAdvGrid4DblClick(); }); });
}

void TFormPersona::setNewRowValues()
{
    // The value 1 is written into the new person's attivo field.
    ADOTabPersone->fieldByName(QStringLiteral("attivo")).setValue(1);
}

void TFormPersona::afterFirstPost()
{
    // The person's code is passed as code() returns it.
    FormDS->AggiungiConoscenzePersona(code());
}

namespace {

// A work, experience or education window.
template <typename Window>
auto recordWindow(TFormPersona *owner)
{
    // The last two strings are ignored: only supervisor and subordinate windows take the other
    // person's names. The person window is the owner of each window made here.
    return [owner](qlonglong id, bool isNew, const PersonNames &person, const QString &, const QString &) -> TForm * {
        return new Window(owner, id, isNew, person.idpers, person.cognome, person.nome);
    };
}

// A supervisor or subordinate window.
template <typename Window>
auto linkWindow(TFormPersona *owner)
{
    // Passes the other person's surname and name through to the window, after the person's own
    // code and names.
    return [owner](qlonglong id, bool isNew, const PersonNames &person, const QString &otherSurname,
                   const QString &otherName) -> TForm * {
        return new Window(owner, id, isNew, person.idpers, person.cognome, person.nome, otherSurname, otherName);
    };
}

} // namespace

void TFormPersona::bindDetailPages()
{
    // The order must be Lavori, Esperienze, Istruzione, Supervisori, Sottoposti, because
    // detailPage indexes by page minus Lavori. Each entry gives a window name, a caption prefix, a
    // delete question, a table and a query. Plain records leave the next three strings empty. The
    // supervisor entry pairs idsupervisore with sottoposti and idsottoposto, and the subordinate
    // entry pairs the reverse.
    m_detailPages = {
        {QStringLiteral("FormLavoro"), QStringLiteral("Scheda Lavoro: "),
         QStringLiteral("Eliminare il lavoro selezionato?"), QStringLiteral("lavori"), ADOQryLavoriPersone, {}, {}, {},
         recordWindow<TFormLavoro>(this)},
        {QStringLiteral("FormEsperienza"), QStringLiteral("Scheda Esperienza: "),
         QStringLiteral("Eliminare epserienza selezionata?"), QStringLiteral("esperienze"), ADOQryEsperienzePersone,
         {}, {}, {}, recordWindow<TFormEsperienza>(this)},
        {QStringLiteral("FormIstruzione"), QStringLiteral("Scheda Istruzione: "),
         QStringLiteral("Eliminare istruzione selezionata?"), QStringLiteral("istruzione"), ADOQryIstruzionePersone,
         {}, {}, {}, recordWindow<TFormIstruzione>(this)},
        {QStringLiteral("FormSupervisore"), QStringLiteral("Scheda Supervisore: "),
         QStringLiteral("Eliminare supervisore selezionato?"), QStringLiteral("supervisori"), ADOQrySupervisoriPersone,
         QStringLiteral("idsupervisore"), QStringLiteral("sottoposti"), QStringLiteral("idsottoposto"),
         linkWindow<TFormSupervisore>(this)},
        {QStringLiteral("FormSottoposto"), QStringLiteral("Scheda Sottoposto: "),
         QStringLiteral("Eliminare sottoposto selezionato?"), QStringLiteral("sottoposti"), ADOQrySottopostiPersone,
         QStringLiteral("idsottoposto"), QStringLiteral("supervisori"), QStringLiteral("idsupervisore"),
         linkWindow<TFormSottoposto>(this)},
    };
    // A detail window changes its row's values, the order of the page among
    // them: the page finds the row again by its id when it is read again.
    for (const DetailPage &page : m_detailPages)
        page.query->setKeyFields({QStringLiteral("id")});

    using Handler = void (TFormPersona::*)();
    // Each button is paired with a member function pointer. The loop below connects them all in
    // the same way.
    const QList<QPair<QPushButton *, Handler>> buttons = {
        {ui->BtnAggiungiLavoro, &TFormPersona::BtnAggiungiLavoroClick},
        {ui->BtnEliminaLavoro, &TFormPersona::BtnEliminaLavoroClick},
        {ui->BtnModificaLavoro, &TFormPersona::BtnModificaLavoroClick},
        {ui->BtnAggiungiEsperienza, &TFormPersona::BtnAggiungiEsperienzaClick},
        {ui->BtnEliminaEsperienza, &TFormPersona::BtnEliminaEsperienzaClick},
        {ui->BtnModificaEsperienza, &TFormPersona::BtnModificaEsperienzaClick},
        {ui->BtnAggiungiIstruzione, &TFormPersona::BtnAggiungiIstruzioneClick},
        {ui->BtnEliminaIstruzione, &TFormPersona::BtnEliminaIstruzioneClick},
        {ui->BtnModificaIstruzione, &TFormPersona::BtnModificaIstruzioneClick},
        {ui->BtnAggiungiSupervisore, &TFormPersona::BtnAggiungiSupervisoreClick},
        {ui->BtnEliminaSupervisore, &TFormPersona::BtnEliminaSupervisoreClick},
        {ui->BtnModificaSupervisore, &TFormPersona::BtnModificaSupervisoreClick},
        {ui->BtnAggiungiSottoposto, &TFormPersona::BtnAggiungiSottopostoClick},
        {ui->BtnEliminaSottoposto, &TFormPersona::BtnEliminaSottopostoClick},
        {ui->BtnModificaSottoposto, &TFormPersona::BtnModificaSottopostoClick},
    };
    // The structured binding unpacks each QPair. handler is captured by value, so each lambda
    // keeps its own pointer.
    for (const auto &[button, handler] : buttons)
        connect(button, &QPushButton::clicked, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
    // A double-click on each page's grid calls that page's modify handler.
    const QList<QPair<TDBAdvGrid *, Handler>> grids = {
        {ui->DBAdvGrid1, &TFormPersona::DBAdvGrid1DblClick},
        {ui->DBAdvGrid2, &TFormPersona::DBAdvGrid2DblClick},
        {ui->DBAdvGrid3, &TFormPersona::DBAdvGrid3DblClick},
        {ui->GridSupervisori, &TFormPersona::GridSupervisoriDblClick},
        {ui->GridSottoposti, &TFormPersona::GridSottopostiDblClick},
    };
    for (const auto &[grid, handler] : grids)
        connect(grid, &TDBAdvGrid::dblClick, this,
                [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
}

PersonNames TFormPersona::personNames()
{
    // Read at each call from the person's row as it stands.
    return {ADOTabPersone->fieldByName(QStringLiteral("idpers")).asString(),
            ADOTabPersone->fieldByName(QStringLiteral("Cognome")).asString(),
            ADOTabPersone->fieldByName(QStringLiteral("Nome")).asString()};
}

// Example: Istruzione (5) minus Lavori (3) gives entry 2. DatiAnagrafici, Mansioni, Conoscenze or
// Corsi would give an index outside the five entries, and std::vector::at throws
// std::out_of_range.
const DetailPage &TFormPersona::detailPage(int page) const { return m_detailPages.at(page - Lavori); }

// Each of the fifteen handlers below fetches its page's entry. Add and modify also pass the
// person's code and names for the detail window, and delete passes the shared ADOQryElim.
void TFormPersona::BtnAggiungiLavoroClick() { addDetailRow(detailPage(Lavori), personNames()); }
void TFormPersona::BtnEliminaLavoroClick() { deleteDetailRow(detailPage(Lavori), ADOQryElim); }
void TFormPersona::BtnModificaLavoroClick() { openDetailRow(detailPage(Lavori), personNames()); }
void TFormPersona::BtnAggiungiEsperienzaClick() { addDetailRow(detailPage(Esperienze), personNames()); }
void TFormPersona::BtnEliminaEsperienzaClick() { deleteDetailRow(detailPage(Esperienze), ADOQryElim); }
void TFormPersona::BtnModificaEsperienzaClick() { openDetailRow(detailPage(Esperienze), personNames()); }
void TFormPersona::BtnAggiungiIstruzioneClick() { addDetailRow(detailPage(Istruzione), personNames()); }
void TFormPersona::BtnEliminaIstruzioneClick() { deleteDetailRow(detailPage(Istruzione), ADOQryElim); }
void TFormPersona::BtnModificaIstruzioneClick() { openDetailRow(detailPage(Istruzione), personNames()); }
void TFormPersona::BtnAggiungiSupervisoreClick() { addDetailRow(detailPage(Supervisori), personNames()); }
void TFormPersona::BtnEliminaSupervisoreClick() { deleteDetailRow(detailPage(Supervisori), ADOQryElim); }
void TFormPersona::BtnModificaSupervisoreClick() { openDetailRow(detailPage(Supervisori), personNames()); }
void TFormPersona::BtnAggiungiSottopostoClick() { addDetailRow(detailPage(Sottoposti), personNames()); }
void TFormPersona::BtnEliminaSottopostoClick() { deleteDetailRow(detailPage(Sottoposti), ADOQryElim); }
void TFormPersona::BtnModificaSottopostoClick() { openDetailRow(detailPage(Sottoposti), personNames()); }

void TFormPersona::BtnAggiungiMansioneClick()
{
    // The list is checked after the modal picker returns. When it is empty, nothing is linked. The
    // person's code is taken from the key edit's text.
    Dialogs::showModal(FormSelezioneMansione);
    if (!IdMansioniSelezionateList.isEmpty())
        AggiungiMansionePersona(ui->EditIdPersona->text(), IdMansioniSelezionateList);
}

void TFormPersona::AggiungiMansionePersona(const QString &idpersona, const QStringList &idmansione)
{
    // The arguments give the link table, its person and role fields, a text prefix, and the query
    // behind the roles grid, followed by the person and the chosen codes.
    addLinkRows({ADOTabMansioniPersone, QStringLiteral("idpers"), QStringLiteral("idmansione"),
                 QStringLiteral("Mansione "), ADOQryMansioniPersone},
                idpersona, idmansione);
}

void TFormPersona::BtnEliminaMansioneClick()
{
    // The arguments give the question asked, the link table by name, its two key fields, the roles
    // query and the shared delete query. The person code again comes from the key edit.
    removeLinkRow({QStringLiteral("Togliere la mansione selezionata dalla persona?"),
                   QStringLiteral("mansionipersone"), QStringLiteral("idpers"), QStringLiteral("idmansione"),
                   ADOQryMansioniPersone, ADOQryElim},
                  ui->EditIdPersona->text());
}

void TFormPersona::BtnValutazioneClick()
{
    // A person without knowledge rows has nothing to evaluate, and the
    // dialog must not be left to make up a row without codes.
    if (!ADOQryConoscenzePersone->active() || ADOQryConoscenzePersone->isEmpty())
        return;
    // The person's code comes from the knowledge row, and the surname and name come from the
    // person's row.
    FormValutazione->evaluate(ADOQryConoscenzePersone->fieldByName(QStringLiteral("idpers")).asString(),
                              ADOQryConoscenzePersone->fieldByName(QStringLiteral("idconosc")).asString(),
                              ADOTabPersone->fieldByName(QStringLiteral("cognome")).asString(),
                              ADOTabPersone->fieldByName(QStringLiteral("nome")).asString());
    // The query is re-read after the dialog returns, so the grid shows the values the evaluation
    // changed.
    ADOQryConoscenzePersone->reread();
}

void TFormPersona::BtnVisualizzaCorsoClick()
{
    // idcorso is read at each call, so the caption and the new window both use the row that is
    // current when they are called.
    auto course = [this] { return ADOQryCorsiPersone->fieldByName(QStringLiteral("idcorso")).asString(); };
    // The arguments are the courses query, the window name, how to build its caption and how to
    // create the window.
    openWindowOfRow(
        ADOQryCorsiPersone, QStringLiteral("FormCorso"), [course] { return QStringLiteral("Scheda Corso: ") + course(); },
        // Owned by this window, so it closes with it.
        [this, course] { return new TFormCorso(this, course(), false); });
}
