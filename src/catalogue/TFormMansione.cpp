/*
 * Builds the record window of one job role on top of RecordWindow. The settings give the key
 * field, the captions, the list window and query, and which pages show for an existing role and
 * after the first store. The constructor creates the role table, the query of the knowledge the
 * role requires, the link table, a statement query and the query of the role's holders, binds the
 * controls, and hands the main table, key edit, pages and detail queries to the base before
 * opening the record. Knowledge is added through the shared knowledge picker and addLinkRows, and
 * removed through removeLinkRow; a holder opens in the person window.
 */
#include "TFormMansione.h"

#include "ui_TFormMansione.h"

#include "TFormSelezionaConoscenza.h"
#include "data/RecordOwners.h"
#include "people/TFormPersona.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/ui/TDBAdvGrid.h"
#include "records/Components.h"
#include "records/Frame.h"
#include "records/LinkRows.h"

namespace {

// Values 0, 1 and 2, used below as the positions of the pages of the window.
enum Page { DatiMansione, ConoscenzeMansione, PersoneMansione };

RecordWindowSpec roleRecordSettings()
{
    RecordWindowSpec settings;
    settings.newCaption = QStringLiteral("Inserimento Nuova Mansione");
    settings.captionOf = [](TDataSet &table) {
        return QStringLiteral("Scheda Mansione: ") + table.fieldByName(QStringLiteral("idmansione")).asString();
    };
    settings.missingCodeMessage = QStringLiteral("Necessario inserire un id per la mansione");
    settings.keyField = QStringLiteral("idmansione");
    settings.listWindowName = QStringLiteral("FormMansioni");
    settings.listQueryName = QStringLiteral("ADOQryMansioni");
    settings.keepNewCaptionAfterFirstPost = true;
    // The data page is not listed here; only the knowledge and people pages are named as shown for
    // an existing role.
    settings.pagesShownForExisting = {ConoscenzeMansione, PersoneMansione};
    // A role just stored has no holders yet: people get their roles in the
    // person window, so that page waits for the role to be opened again.
    settings.pagesShownAfterFirstPost = {ConoscenzeMansione};
    // After the first store the knowledge page comes to the front, so the new role's knowledge can
    // be added next.
    settings.frontPageAfterFirstPost = ConoscenzeMansione;
    return settings;
}

} // namespace

TFormMansione::TFormMansione(QObject *AOwner, const QString &idMansione, bool bNuovo)
    : RecordWindow(AOwner, QStringLiteral("FormMansione"), roleRecordSettings()), ui(new Ui::TFormMansione)
{
    ui->setupUi(this);

    ADOTabMansioni = newTable(this, QStringLiteral("ADOTabMansioni"), QStringLiteral("mansioni"));
    DSMansioni = newSource(this, QStringLiteral("DSMansioni"), ADOTabMansioni);
    // :idmans is the role code; each row is a whole knowledge row that the role links to.
    ADOQryMansioniConoscenze = newQuery(this, QStringLiteral("ADOQryMansioniConoscenze"), {
        QStringLiteral("select conoscenze.* from mansioniconoscenze inner join conoscenze "),
        QStringLiteral("where mansioniconoscenze.idconosc = conoscenze.idconosc "),
        QStringLiteral("AND mansioniconoscenze.idmansione =:idmans"),
    });
    DSMansioniConoscenze = newSource(this, QStringLiteral("DSMansioniConoscenze"), ADOQryMansioniConoscenze);
    ADOTabConoscenzaMansione = newTable(this, QStringLiteral("ADOTabConoscenzaMansione"),
                                        QStringLiteral("mansioniconoscenze"));
    belongsToJobRole(ADOTabConoscenzaMansione);
    linksToKnowledge(ADOTabConoscenzaMansione);
    // No text is given here; the query is handed to removeLinkRow together with the table and
    // field names.
    ADOQryElim = newQuery(this, QStringLiteral("ADOQryElim"), {});
    // :idmansione is the role code; holders are sorted by surname, then by name.
    ADOQryPersoneMansione = newQuery(this, QStringLiteral("ADOQryPersoneMansione"), {
        QStringLiteral("SELECT Persone.idpers, Persone.Cognome, Persone.Nome FROM MansioniPersone "),
        QStringLiteral("INNER JOIN Persone on (MansioniPersone.idpers=Persone.idpers)"),
        QStringLiteral("WHERE idmansione =:idmansione"),
        QStringLiteral("ORDER BY Cognome, Nome"),
    });
    DSPersoneMansione = newSource(this, QStringLiteral("DSPersoneMansione"), ADOQryPersoneMansione);

    for (TDBAdvEdit *edit : {ui->EditIdMansione, ui->EditDescrizioneMansione})
        edit->setDataSource(DSMansioni);
    for (TDBAdvMemo *memo : {ui->MemoObiettivi, ui->MemoResponsabilità, ui->MemoCompiti})
        memo->setDataSource(DSMansioni);
    ui->DBAdvGrid1->setDataSource(DSMansioniConoscenze);
    ui->GridM->setDataSource(DSPersoneMansione);

    ui->BtnOk->setIcon(buttonIcon(ButtonImage::Ok));
    ui->BtnAnnulla->setIcon(buttonIcon(ButtonImage::Cancel));
    ui->BtnOk->setDefault(true);
    setCancelButton(ui->BtnAnnulla);
    connect(ui->BtnOk, &QPushButton::clicked, this, [this] { guarded([this] { BtnOkClick(); }); });
    connect(ui->BtnAnnulla, &QPushButton::clicked, this, [this] { guarded([this] { BtnAnnullaClick(); }); });
    connect(ui->BtnAggiungiConoscenza, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnAggiungiConoscenzaClick(); }); });
    connect(ui->BtnEliminaConoscenza, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnEliminaConoscenzaClick(); }); });
    connect(ui->BtnVisualizzaPersona, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnVisualizzaPersonaClick(); }); });
    connect(ui->GridM, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { GridMDblClick(); }); });

    m_mainTable = ADOTabMansioni;
    m_keyEdit = ui->EditIdMansione;
    m_pages = ui->PC;
    // Both queries are detail queries of an existing role, but only the knowledge one after the
    // first store, matching pagesShownAfterFirstPost.
    m_detailQueries = {ADOQryMansioniConoscenze, ADOQryPersoneMansione};
    m_detailQueriesAfterFirstPost = {ADOQryMansioniConoscenze};
    // Both detail queries are listed to be closed with the window.
    m_datasetsClosedOnClose = {ADOQryMansioniConoscenze, ADOQryPersoneMansione};

    openRecord(idMansione, bNuovo);
}

TFormMansione::~TFormMansione() = default;

void TFormMansione::BtnAggiungiConoscenzaClick()
{
    // The picker is the shared global dialog; its choice is read from the global list once the
    // modal call returns.
    Dialogs::showModal(FormSelezionaConoscenza);
    if (!IdConoscenzeSelezionateList.isEmpty())
        AggiungiConoscenzaMansione(ui->EditIdMansione->text(), IdConoscenzeSelezionateList);
}

void TFormMansione::AggiungiConoscenzaMansione(const QString &idmansione, const QStringList &idconosc)
{
    // The parts are the link table, the role and knowledge field names, the label put before a
    // code in the message, and the query that shows the links.
    addLinkRows({ADOTabConoscenzaMansione, QStringLiteral("idmansione"), QStringLiteral("idconosc"),
                 QStringLiteral("Conoscenza "), ADOQryMansioniConoscenze},
                idmansione, idconosc);
}

void TFormMansione::BtnEliminaConoscenzaClick()
{
    // The parts are the question, the link table and its two fields, the grid's query whose
    // current row gives the item, and ADOQryElim to run the statement.
    removeLinkRow({QStringLiteral("Eliminare la conoscenza selezionata dalla mansione?"),
                   QStringLiteral("mansioniconoscenze"), QStringLiteral("idmansione"), QStringLiteral("idconosc"),
                   ADOQryMansioniConoscenze, ADOQryElim},
                  ui->EditIdMansione->text());
}

void TFormMansione::BtnVisualizzaPersonaClick()
{
    // The holder is read from this query's current row when the caption or the window is built.
    TADOQuery *holders = ADOQryPersoneMansione;
    auto field = [holders](const char *name) { return holders->fieldByName(QLatin1String(name)).asString(); };
    // The caption joins code, surname and name with spaces, e.g. idpers "12", Cognome "X", Nome
    // "Y" give "Scheda : 12 X Y".
    openWindowOfRow(
        holders, QStringLiteral("FormPersona"),
        [field] { return QStringLiteral("Scheda : ") + field("idpers") + QLatin1Char(' ') + field("Cognome")
                             + QLatin1Char(' ') + field("Nome"); },
        // Owned by this window, so it closes with it.
        [this, field] { return new TFormPersona(this, field("idpers"), false); });
}
