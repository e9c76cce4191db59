/*
 * A detail window for one experience row: it builds a table on "esperienze" and its data source,
 * binds them with the form's name field and OK/Cancel buttons to the shared DetailWindow
 * behaviour, and opens the row by id.
 */
#include "TFormEsperienza.h"

#include "ui_TFormEsperienza.h"

#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "records/Components.h"

#include <QDate>

namespace {

DetailWindowSpec experienceWindowSetup()
{
    return {QStringLiteral("Inserimento Nuova Esperienza"), QStringLiteral("Scheda Esperienza: "),
            QStringLiteral("FormPersona"), QStringLiteral("ADOQryEsperienzePersone")};
}

} // namespace

TFormEsperienza::TFormEsperienza(QObject *AOwner, qlonglong idEsperienza, bool bNuovo, const QString &idpers,
                                 const QString &cognome, const QString &nome)
    : DetailWindow(AOwner, QStringLiteral("FormEsperienza"), experienceWindowSetup(), idpers, cognome, nome),
      ui(new Ui::TFormEsperienza)
{
    ui->setupUi(this);
    ADOTabEsperienze = newTable(this, QStringLiteral("ADOTabEsperienze"), QStringLiteral("esperienze"));
    DSEsperienze = newSource(this, QStringLiteral("DSEsperienze"), ADOTabEsperienze);
    bindParts(ADOTabEsperienze, DSEsperienze, ui->EditCognomeNome, ui->BtnOk, ui->BtnAnnulla);
    openRow(idEsperienza, bNuovo);
    // This runs after openRow, so a new row starts with today as both its start and end date,
    // while an existing row keeps its stored dates.
    if (bNuovo) {
        ui->DateDataInizio->setDate(QDate::currentDate());
        ui->DateDataFine->setDate(QDate::currentDate());
    }
}

TFormEsperienza::~TFormEsperienza() = default;
