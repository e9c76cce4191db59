/*
 * Window for one education row of a person. The constructor builds an istruzione table and its
 * data source, binds them with the name edit and the Ok and Annulla buttons, then opens the row.
 * VerificaCampi holds the form back while the year is empty.
 */
#include "TFormIstruzione.h"

#include "ui_TFormIstruzione.h"

#include "platform/ui/Dialogs.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "records/Components.h"

namespace {

DetailWindowSpec educationWindowSetup()
{
    // The last two strings match the object names TFormPersona gives itself and its education
    // query.
    return {QStringLiteral("Inserimento Nuova Istruzione"), QStringLiteral("Scheda Istruzione: "),
            QStringLiteral("FormPersona"), QStringLiteral("ADOQryIstruzionePersone")};
}

} // namespace

TFormIstruzione::TFormIstruzione(QObject *AOwner, qlonglong idIstruzione, bool bNuovo, const QString &idpers,
                                 const QString &cognome, const QString &nome)
    : DetailWindow(AOwner, QStringLiteral("FormIstruzione"), educationWindowSetup(), idpers, cognome, nome),
      ui(new Ui::TFormIstruzione)
{
    ui->setupUi(this);
    ADOTabIstruzione = newTable(this, QStringLiteral("ADOTabIstruzione"), QStringLiteral("istruzione"));
    DSIstruzione = newSource(this, QStringLiteral("DSIstruzione"), ADOTabIstruzione);
    bindParts(ADOTabIstruzione, DSIstruzione, ui->EditCognomeNome, ui->BtnOk, ui->BtnAnnulla);
    openRow(idIstruzione, bNuovo);
}

TFormIstruzione::~TFormIstruzione() = default;

bool TFormIstruzione::VerificaCampi()
{
    // A year made only of blanks is not empty and passes.
    if (!ui->EditAnno->text().isEmpty())
        return true;
    Dialogs::showError(QStringLiteral("Necessario inserire un anno"));
    ui->EditAnno->setFocus();
    return false;
}
