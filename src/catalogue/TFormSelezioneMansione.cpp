/*
 * Defines the job-role picker, a PickerDialog that writes what is picked into the two globals
 * declared with it. The list query covers the whole job-role table and is handed to the base; the
 * widgets are built only when first needed, and GridM makes sure they exist before it returns the
 * grid.
 */
#include "TFormSelezioneMansione.h"

#include "ui_TFormSelezioneMansione.h"

#include "platform/db/TADOQuery.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/ui/TDBAdvGrid.h"

QStringList IdMansioniSelezionateList;
QString IdMansioniSelezionate;
// Starts null, the same as the knowledge picker's global.
TFormSelezioneMansione *FormSelezioneMansione = nullptr;

TFormSelezioneMansione::TFormSelezioneMansione(QObject *AOwner)
    : PickerDialog(AOwner, QStringLiteral("FormSelezioneMansione"),
                   PickedCodes{&IdMansioniSelezionateList, &IdMansioniSelezionate}),
      ui(new Ui::TFormSelezioneMansione)
{
    ADOQryMansioni = newListQuery(this, QStringLiteral("ADOQryMansioni"), QStringLiteral("Select * from mansioni"));
    DSMansioni = new TDataSource(this, ADOQryMansioni);
    DSMansioni->setObjectName(QStringLiteral("DSMansioni"));
    setListQuery(ADOQryMansioni);
    // Runs later, not in the constructor; it builds the widgets and ties the grid and the two
    // buttons to the base.
    buildWidgetsWhenNeeded([this] {
        ui->setupUi(this);
        ui->GridM->setDataSource(DSMansioni);
        ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));
        bindParts(ui->GridM, ui->BtnSeleziona, ui->BtnClose);
    });
}

TFormSelezioneMansione::~TFormSelezioneMansione() = default;

TDBAdvGrid *TFormSelezioneMansione::GridM()
{
    // Builds the widgets first if not done yet, so the grid pointer is never read before setupUi.
    ensureWidgets();
    return ui->GridM;
}
