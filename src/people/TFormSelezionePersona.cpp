/*
 * Lets the user pick active people and leaves the choice in globals. The codes go through the
 * PickedCodes pair handed to PickerDialog, and rowTaken stores the surname and name of the row
 * taken. The query and data source exist from the start, while the widgets are built only when
 * needed. GridM and setSingleSelection force that build.
 */
#include "TFormSelezionePersona.h"

#include "ui_TFormSelezionePersona.h"

#include "platform/db/TADOQuery.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/ui/TDBAdvGrid.h"

QStringList IdPersoneSelezionateList;
QString IdPersoneSelezionate;
QString CognomeSelezionato;
QString NomeSelezionato;
TFormSelezionePersona *FormSelezionePersona = nullptr;

namespace {

// Grid columns of the surname and the name (the name comes first).
constexpr int NameColumn = 2;
constexpr int SurnameColumn = 3;

} // namespace

TFormSelezionePersona::TFormSelezionePersona(QObject *AOwner)
    : PickerDialog(AOwner, QStringLiteral("FormSelezionePersona"),
                   PickedCodes{&IdPersoneSelezionateList, &IdPersoneSelezionate}),
      ui(new Ui::TFormSelezionePersona)
{
    ADOQryPersone =
        newListQuery(this, QStringLiteral("ADOQryPersone"), QStringLiteral("Select * from persone where attivo"));
    DSPersone = new TDataSource(this, ADOQryPersone);
    DSPersone->setObjectName(QStringLiteral("DSPersone"));
    setListQuery(ADOQryPersone);
    buildWidgetsWhenNeeded([this] {
        ui->setupUi(this);
        ui->GridM->setDataSource(DSPersone);
        ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));
        bindParts(ui->GridM, ui->BtnSeleziona, ui->BtnClose);
        // A double-click takes the person at once.
        connect(ui->GridM, &TDBAdvGrid::dblClick, this, [this] { guarded([this] { BtnSelezionaClick(); }); });
    });
}

TFormSelezionePersona::~TFormSelezionePersona() = default;

TDBAdvGrid *TFormSelezionePersona::GridM()
{
    ensureWidgets();
    return ui->GridM;
}

void TFormSelezionePersona::setSingleSelection(bool on)
{
    TDBAdvGrid *grid = GridM();
    // Returning when the mode is unchanged keeps m_multiSelectBefore. Otherwise, switching on
    // twice would store false at the second call, and switching off would then leave single
    // selection in place.
    if (on == m_single)
        return;
    m_single = on;
    if (on) {
        m_multiSelectBefore = grid->multiSelect();
        grid->setMultiSelect(false);
        grid->setResizeRows(false);
        grid->setResizeColumns(false);
    } else {
        grid->setMultiSelect(m_multiSelectBefore);
    }
}

void TFormSelezionePersona::rowTaken(int gridRow)
{
    // The surname comes from column 3 and the name from column 2 of the grid row taken.
    CognomeSelezionato = ui->GridM->cells(SurnameColumn, gridRow);
    NomeSelezionato = ui->GridM->cells(NameColumn, gridRow);
}
