/*
 * Shows every person in a grid and gives ListWindow the parts that are specific to people.
 * peopleListSetup gives the base the code field, the window to open for a row, the caption that
 * window carries, the confirmation text and the deletion statements. The constructor adds the list
 * query, a guard query on course participation and the delete button, then the grid columns and
 * the handlers. The grid reads the list through DSPersone. createRecordWindow is where the base
 * gets a TFormPersona for a code.
 */
#include "TFormPersone.h"

#include "records/Components.h"

#include "ui_TFormPersone.h"

#include "TFormPersona.h"
#include "data/TFormDS.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/ui/TDBAdvGrid.h"

namespace {

// The caption the person window of the current row carries, so an open one
// is found instead of opening a second.
QString personCaption(TDataSet &list)
{
    // For idpers 12, cognome Rossi and nome Anna this gives "Scheda : 12 Rossi Anna"; the three
    // values come from the list's current row.
    return QStringLiteral("Scheda : ") + list.fieldByName(QStringLiteral("idpers")).asString() + QLatin1Char(' ')
        + list.fieldByName(QStringLiteral("cognome")).asString() + QLatin1Char(' ')
        + list.fieldByName(QStringLiteral("nome")).asString();
}

ListWindowSpec peopleListSetup()
{
    ListWindowSpec setup;
    setup.codeField = QStringLiteral("idpers");
    setup.recordWindowName = QStringLiteral("FormPersona");
    setup.recordCaptionOf = personCaption;
    setup.deleteConfirmation = QStringLiteral("Eliminare definitivamente la persona selezionata?");
    // Every table that holds rows of the person as their own; courses are
    // left to the guard, and other people's rows naming the person stay.
    setup.deletionStatements = {
        QStringLiteral("DELETE FROM PERSONE WHERE IDPERS=:codice"),
        QStringLiteral("DELETE FROM MANSIONIPERSONE WHERE IDPERS=:codice"),
        QStringLiteral("DELETE FROM CONOSCENZEPERSONE WHERE IDPERS=:codice"),
        QStringLiteral("DELETE FROM LAVORI WHERE IDPERS=:codice"),
        QStringLiteral("DELETE FROM ESPERIENZE WHERE IDPERS=:codice"),
        QStringLiteral("DELETE FROM ISTRUZIONE WHERE IDPERS=:codice"),
        QStringLiteral("DELETE FROM SUPERVISORI WHERE IDPERS=:codice"),
        QStringLiteral("DELETE FROM SOTTOPOSTI WHERE IDPERS=:codice"),
    };
    return setup;
}

} // namespace

TFormPersone::TFormPersone(QObject *AOwner)
    : ListWindow(AOwner, QStringLiteral("FormPersone"), peopleListSetup()), ui(new Ui::TFormPersone)
{
    ui->setupUi(this);

    // Every person, active or not, ordered by surname and then by name; the four columns selected
    // are the four fields the grid shows below.
    ADOQryPersone = newQuery(this, QStringLiteral("ADOQryPersone"),
                             {QStringLiteral("SELECT idpers, Cognome, Nome, codicefiscale FROM persone order by cognome, nome")});
    DSPersone = new TDataSource(this, ADOQryPersone);
    DSPersone->setObjectName(QStringLiteral("DSPersone"));
    // The :idpers parameter takes a person's code; in the guard entry this query goes with the
    // label "Corso: " and the field idcorso.
    ADOQryPersoneCorsi = newQuery(this, QStringLiteral("ADOQryPersoneCorsi"),
                                  {QStringLiteral("SELECT idCorso FROM corsipersone"),
                                   QStringLiteral("WHERE idpers=:idpers ")});
    setListQuery(ADOQryPersone);
    setGuards({{ADOQryPersoneCorsi, QStringLiteral("Corso: "), QStringLiteral("idcorso")}});
    setDeleteButton(ui->BtnEliminaPersona);

    ui->DBAdvGrid1->addColumn(QStringLiteral("idpers"), QStringLiteral("Id. Persona"), 110);
    ui->DBAdvGrid1->addColumn(QStringLiteral("cognome"), QStringLiteral("Cognome"), 160);
    ui->DBAdvGrid1->addColumn(QStringLiteral("nome"), QStringLiteral("Nome"), 140);
    ui->DBAdvGrid1->addColumn(QStringLiteral("codicefiscale"), QStringLiteral("Codice Fiscale"), 150);
    ui->DBAdvGrid1->setDataSource(DSPersone);

    ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));

    connect(ui->BtnInserimento, &QPushButton::clicked, this, [this] { guarded([this] { BtnInserimentoClick(); }); });
    connect(ui->BtnVisualizza, &QPushButton::clicked, this, [this] { guarded([this] { BtnVisualizzaClick(); }); });
    // A double-click on the grid also ends in BtnVisualizzaClick, through DBAdvGrid1DblClick.
    connect(ui->DBAdvGrid1, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { DBAdvGrid1DblClick(); }); });
    connect(ui->BtnEliminaPersona, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnEliminaPersonaClick(); }); });
    connect(ui->BtnClose, &QPushButton::clicked, this, [this] { guarded([this] { BtnCloseClick(); }); });

    // The list is opened last, once the grid is bound to DSPersone.
    ADOQryPersone->open();
}

TFormPersone::~TFormPersone() = default;

// TFormPersona gets this list window as its owner, with the code and isNew as the base passes
// them.
TForm *TFormPersone::createRecordWindow(const QString &code, bool isNew)
{
    return new TFormPersona(this, code, isNew);
}
