/*
 * Window for one work row of a person: a lavori table and its data source are bound with the name
 * edit and the Ok and Annulla buttons before the row is opened.
 */
#include "TFormLavoro.h"

#include "ui_TFormLavoro.h"

#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "records/Components.h"

#include <QDate>

namespace {

DetailWindowSpec workWindowSetup()
{
    return {QStringLiteral("Inserimento Nuovo Lavoro"), QStringLiteral("Scheda Lavoro: "),
            QStringLiteral("FormPersona"), QStringLiteral("ADOQryLavoriPersone")};
}

} // namespace

TFormLavoro::TFormLavoro(QObject *AOwner, qlonglong idLavoro, bool bNuovo, const QString &idpers,
                         const QString &cognome, const QString &nome)
    : DetailWindow(AOwner, QStringLiteral("FormLavoro"), workWindowSetup(), idpers, cognome, nome),
      ui(new Ui::TFormLavoro)
{
    ui->setupUi(this);
    ADOTabLavori = newTable(this, QStringLiteral("ADOTabLavori"), QStringLiteral("lavori"));
    DSLavori = newSource(this, QStringLiteral("DSLavori"), ADOTabLavori);
    bindParts(ADOTabLavori, DSLavori, ui->EditCognomeNome, ui->BtnOk, ui->BtnAnnulla);
    openRow(idLavoro, bNuovo);
    // This runs only for a new row and only after openRow. The two separate currentDate calls put
    // today's date in both pickers.
    if (bNuovo) {
        ui->DateDataInizio->setDate(QDate::currentDate());
        ui->DateDataFine->setDate(QDate::currentDate());
    }
}

TFormLavoro::~TFormLavoro() = default;
