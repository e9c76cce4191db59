#include "TFormMansioni.h"

#include "records/Components.h"

#include "ui_TFormMansioni.h"

#include "TFormMansione.h"
#include "data/TFormDS.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/ui/TDBAdvGrid.h"

namespace {

ListWindowSpec roleListSettings()
{
    ListWindowSpec settings;
    settings.codeField = QStringLiteral("idmansione");
    settings.recordWindowName = QStringLiteral("FormMansione");
    settings.recordCaptionOf = [](TDataSet &list) {
        return QStringLiteral("Scheda Mansione: ") + list.fieldByName(QStringLiteral("idmansione")).asString();
    };
    settings.deleteConfirmation = QStringLiteral("Eliminare definitivamente la mansione selezionata?");
    // The role, its holders and the knowledge it requires. The guard lets
    // the deletion go ahead only when nobody holds the role, so the second
    // statement finds nothing; it is run all the same, so that no link to a
    // deleted role can stay behind should the two ever drift apart.
    settings.deletionStatements = {
        QStringLiteral("DELETE FROM MANSIONI WHERE IDMANSIONE=:codice"),
        QStringLiteral("DELETE FROM MANSIONIPERSONE WHERE IDMANSIONE=:codice"),
        QStringLiteral("DELETE FROM MANSIONICONOSCENZE WHERE IDMANSIONE=:codice"),
    };
    return settings;
}

} // namespace

TFormMansioni::TFormMansioni(QObject *AOwner)
    : ListWindow(AOwner, QStringLiteral("FormMansioni"), roleListSettings()), ui(new Ui::TFormMansioni)
{
    ui->setupUi(this);

    ADOQryMansioni = newQuery(this, QStringLiteral("ADOQryMansioni"), {QStringLiteral("Select * from mansioni")});
    DSMansioni = new TDataSource(this, ADOQryMansioni);
    DSMansioni->setObjectName(QStringLiteral("DSMansioni"));
    // Every holder blocks the deletion, whether active or not.
    ADOQryManPersone = newQuery(this, QStringLiteral("ADOQryManPersone"),
                                {QStringLiteral("SELECT idPers FROM mansionipersone"),
                                 QStringLiteral("WHERE idmansione=:idmansione ")});
    setListQuery(ADOQryMansioni);
    setGuards({{ADOQryManPersone, QStringLiteral("Persona: "), QStringLiteral("idpers")}});
    setDeleteButton(ui->BtnEliminaMansione);

    ui->DBAdvGrid1->setDataSource(DSMansioni);
    ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));

    connect(ui->BtnInserimento, &QPushButton::clicked, this, [this] { guarded([this] { BtnInserimentoClick(); }); });
    connect(ui->BtnVisualizza, &QPushButton::clicked, this, [this] { guarded([this] { BtnVisualizzaClick(); }); });
    connect(ui->DBAdvGrid1, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { DBAdvGrid1DblClick(); }); });
    connect(ui->BtnEliminaMansione, &QPushButton::clicked, this,
            [this] { guarded([this] { BtnEliminaMansioneClick(); }); });
    connect(ui->BtnClose, &QPushButton::clicked, this, [this] { guarded([this] { BtnCloseClick(); }); });

    ADOQryMansioni->open();
}

TFormMansioni::~TFormMansioni() = default;

TForm *TFormMansioni::createRecordWindow(const QString &code, bool isNew)
{
    return new TFormMansione(this, code, isNew);
}

void TFormMansioni::FormClose(CloseAction &action)
{
    ADOQryMansioni->close();
    ListWindow::FormClose(action);
}
