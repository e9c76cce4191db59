/*
 * Runs the report chosen in the radio group. The first four items call the matching FormStampe
 * method at once, passing empty codes to the two per-code reports so that they cover everyone. The
 * last two items open the course and knowledge filter dialogs modally, and those dialogs gather
 * the filters. Both buttons run through guarded, and closing the window frees it.
 */
#include "TFormStampeGlobali.h"

#include "ui_TFormStampeGlobali.h"

#include "TFormSelezioneStampaConoscenze.h"
#include "TFormSelezioneStampaCorsi.h"
#include "TFormStampe.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EmbeddedImage.h"

TFormStampeGlobali::TFormStampeGlobali(QObject *owner)
    : TForm(owner, QStringLiteral("FormStampeGlobali"), Kind::MdiChild), ui(new Ui::TFormStampeGlobali)
{
    ui->setupUi(this);
    // Starts on the first report, so printing right away runs that one.
    ui->RG->setItemIndex(0);
    ui->BtnStampa->setIcon(buttonIcon(ButtonImage::Print));
    ui->BitBtn1->setIcon(buttonIcon(ButtonImage::Close));
    connect(ui->BtnStampa, &QPushButton::clicked, this, [this] { guarded([this] { BtnStampaClick(); }); });
    connect(ui->BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
}

TFormStampeGlobali::~TFormStampeGlobali() = default;

void TFormStampeGlobali::BtnStampaClick()
{
    switch (ui->RG->itemIndex()) {
    case 0:
        FormStampe->StampaPersoneSenzaConoscenzaRichiesta();
        break;
    case 1:
        FormStampe->StampaPersoneMansioniConoscenze(QString());
        break;
    case 2:
        FormStampe->StampaMansioniConoscenze(QString());
        break;
    case 3:
        FormStampe->StampaConoscenze();
        break;
    case 4:
        Dialogs::showModal(FormSelezioneStampaCorsi);
        break;
    case 5:
        Dialogs::showModal(FormSelezioneStampaConoscenze);
        break;
    default:
        // Nothing chosen, nothing to print.
        break;
    }
}

void TFormStampeGlobali::FormClose(CloseAction &action)
{
    action = CloseAction::Free;
}
