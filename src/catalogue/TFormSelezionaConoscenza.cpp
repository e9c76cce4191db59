/*
 * Defines the knowledge picker, a PickerDialog that writes what is picked into the two globals
 * declared with it. The list query covers the whole knowledge table and is handed to the base; the
 * widgets are built only when first needed, and GridC makes sure they exist before it returns the
 * grid.
 */
#include "TFormSelezionaConoscenza.h"

#include "ui_TFormSelezionaConoscenza.h"

#include "platform/db/TADOQuery.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/ui/TDBAdvGrid.h"

QStringList IdConoscenzeSelezionateList;
QString IdConoscenzeSelezionate;
// Starts null; the window shows it through Dialogs::showModal, e.g. from the job-role window.
TFormSelezionaConoscenza *FormSelezionaConoscenza = nullptr;

TFormSelezionaConoscenza::TFormSelezionaConoscenza(QObject *AOwner)
    : PickerDialog(AOwner, QStringLiteral("FormSelezionaConoscenza"),
                   PickedCodes{&IdConoscenzeSelezionateList, &IdConoscenzeSelezionate}),
      ui(new Ui::TFormSelezionaConoscenza)
{
    ADOQryConoscenze =
        newListQuery(this, QStringLiteral("ADOQryConoscenze"), QStringLiteral("Select * from conoscenze"));
    DSConoscenze = new TDataSource(this, ADOQryConoscenze);
    DSConoscenze->setObjectName(QStringLiteral("DSConoscenze"));
    setListQuery(ADOQryConoscenze);
    // Runs later, not in the constructor; it builds the widgets and ties the grid and the two
    // buttons to the base.
    buildWidgetsWhenNeeded([this] {
        ui->setupUi(this);
        ui->GridC->setDataSource(DSConoscenze);
        ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));
        bindParts(ui->GridC, ui->BtnSeleziona, ui->BtnClose);
    });
}

TFormSelezionaConoscenza::~TFormSelezionaConoscenza() = default;

TDBAdvGrid *TFormSelezionaConoscenza::GridC()
{
    // Builds the widgets first if not done yet, so the grid pointer is never read before setupUi.
    ensureWidgets();
    return ui->GridC;
}
