/*
 * Builds the knowledge catalogue list on top of ListWindow. The settings name the code field, the
 * record window and its caption, and the statements run on deletion with :codice bound to the
 * current code. The constructor creates the list query and three guard queries, each taking
 * :idconosc, and registers them as guards with a label and the field that names a blocker. Record
 * windows are made through createRecordWindow, and a further button opens the courses list
 * filtered on the current item. Closing shuts the list query and then defers to ListWindow.
 */
#include "TFormConoscenze.h"

#include "records/Components.h"

#include "ui_TFormConoscenze.h"

#include "TFormConoscenza.h"
#include "courses/TFormCorsi.h"
#include "records/Frame.h"
#include "data/TFormDS.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/ui/TDBAdvGrid.h"

namespace {

ListWindowSpec knowledgeListSettings()
{
    ListWindowSpec settings;
    settings.codeField = QStringLiteral("idconosc");
    // Must equal the object name passed to RecordWindow by TFormConoscenza.
    settings.recordWindowName = QStringLiteral("FormConoscenza");
    // Same caption form as TFormConoscenza's captionOf, so an item's open record window can be
    // matched by its caption.
    settings.recordCaptionOf = [](TDataSet &list) {
        return QStringLiteral("Scheda Conoscenza: ") + list.fieldByName(QStringLiteral("idconosc")).asString();
    };
    settings.deleteConfirmation = QStringLiteral("Eliminare definitivamente la conoscenza selezionata?");
    // The item and every row that names it. The guard lets the deletion go
    // ahead only when no role and no course uses the item, so the last two
    // find nothing; they are run all the same, in case the guard and the
    // deletion ever drift apart.
    settings.deletionStatements = {
        QStringLiteral("DELETE FROM CONOSCENZE WHERE IDCONOSC=:codice"),
        QStringLiteral("DELETE FROM CONOSCENZEPERSONE WHERE IDCONOSC=:codice"),
        QStringLiteral("DELETE FROM MANSIONICONOSCENZE WHERE IDCONOSC=:codice"),
        QStringLiteral("DELETE FROM CORSICONOSCENZE WHERE IDCONOSC=:codice"),
    };
    return settings;
}

} // namespace

TFormConoscenze::TFormConoscenze(QObject *AOwner)
    : ListWindow(AOwner, QStringLiteral("FormConoscenze"), knowledgeListSettings()), ui(new Ui::TFormConoscenze)
{
    ui->setupUi(this);

    // The whole table, with no filter or order.
    ADOQryConoscenze = newQuery(this, QStringLiteral("ADOQryConoscenze"), {QStringLiteral("Select * from conoscenze")});
    DSConoscenze = new TDataSource(this, ADOQryConoscenze);
    DSConoscenze->setObjectName(QStringLiteral("DSConoscenze"));
    // Only the people who have the item count: every person has a row for
    // every item, most of them with presente = 0.
    ADOQryConPersone = newQuery(this, QStringLiteral("ADOQryConPersone"),
                                {QStringLiteral("SELECT idPers FROM conoscenzepersone"),
                                 QStringLiteral("WHERE idconosc=:idconosc and Presente=1")});
    // Every role link blocks the deletion; there is no present flag here.
    ADOQryConMansioni = newQuery(this, QStringLiteral("ADOQryConMansioni"),
                                 {QStringLiteral("SELECT idmansione FROM mansioniconoscenze"),
                                  QStringLiteral("WHERE idconosc=:idconosc")});
    ADOQryConCorsi = newQuery(this, QStringLiteral("ADOQryConCorsi"),
                              {QStringLiteral("SELECT idcorso FROM corsiconoscenze"),
                               QStringLiteral("WHERE idconosc=:idconosc")});
    setListQuery(ADOQryConoscenze);
    // Each guard gives the query to run, the label put before a blocker and the field whose value
    // names it.
    setGuards({
        {ADOQryConPersone, QStringLiteral("Persona: "), QStringLiteral("idpers")},
        {ADOQryConMansioni, QStringLiteral("Mansione: "), QStringLiteral("idmansione")},
        {ADOQryConCorsi, QStringLiteral("Corso: "), QStringLiteral("idcorso")},
    });
    // The delete button is handed to the base as well as connected below.
    setDeleteButton(ui->BtnEliminaConoscenza);

    ui->DBAdvGrid1->setDataSource(DSConoscenze);
    ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));

    connect(ui->BtnInserimento, &QPushButton::clicked, this, [this] { guarded([this] { BtnInserimentoClick(); }); });
    connect(ui->BtnVisualizza, &QPushButton::clicked, this, [this] { guarded([this] { BtnVisualizzaClick(); }); });
    connect(ui->DBAdvGrid1, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { DBAdvGrid1DblClick(); }); });
    connect(ui->BtnEliminaConoscenza, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnEliminaConoscenzaClick(); }); });
    connect(ui->BtnClose, &QPushButton::clicked, this, [this] { guarded([this] { BtnCloseClick(); }); });
    connect(ui->BtnVisualizzaCorsiRelativi, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnVisualizzaCorsiRelativiClick(); }); });

    // Opened last, once the grid and every handler are in place.
    ADOQryConoscenze->open();
}

TFormConoscenze::~TFormConoscenze() = default;

TForm *TFormConoscenze::createRecordWindow(const QString &code, bool isNew)
{
    // The list is the owner of each record window it creates.
    return new TFormConoscenza(this, code, isNew);
}

void TFormConoscenze::BtnVisualizzaCorsiRelativiClick()
{
    // Read when called, so the code is that of the list's current row at the time the caption or
    // the window is built.
    auto item = [this] { return ADOQryConoscenze->fieldByName(QStringLiteral("idconosc")).asString(); };
    // The first lambda gives the caption, e.g. item "K1" gives "Corsi per conoscenza: K1"; the
    // second builds the courses window in the per-knowledge mode only when one is needed.
    openWindowOfRow(
        ADOQryConoscenze, QStringLiteral("FormCorsi"), [item] { return QStringLiteral("Corsi per conoscenza: ") + item(); },
        // Owned by this list, so it closes with it.
        [this, item] { return new TFormCorsi(this, TFormCorsi::CorsiPerConoscenza, item()); });
}

void TFormConoscenze::FormClose(CloseAction &action)
{
    // The list query is closed before the base handler runs.
    ADOQryConoscenze->close();
    ListWindow::FormClose(action);
}
