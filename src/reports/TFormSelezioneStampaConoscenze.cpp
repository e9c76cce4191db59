/*
 * A dialog that picks a day and one of two expiring-knowledge reports, and passes that day to
 * FormStampe's report for the chosen option. Its widgets are built only when first needed.
 */
#include "TFormSelezioneStampaConoscenze.h"

#include "ui_TFormSelezioneStampaConoscenze.h"

#include "TFormStampe.h"
#include "app/TFormPrincipale.h"
#include "platform/ui/EmbeddedImage.h"

// The destructor clears this pointer only when it still points at this instance.
TFormSelezioneStampaConoscenze *FormSelezioneStampaConoscenze = nullptr;

TFormSelezioneStampaConoscenze::TFormSelezioneStampaConoscenze(QObject *owner)
    : TForm(owner, QStringLiteral("FormSelezioneStampaConoscenze"), Kind::Dialog), ui(new Ui::TFormSelezioneStampaConoscenze)
{
    // The day the program started, kept until the user picks another.
    const QDate today = QDate::currentDate();
    buildWidgetsWhenNeeded([this, today] {
        ui->setupUi(this);
        // Option 0, the report by job role, is the one selected at first.
        ui->RGTip->setItemIndex(0);
        ui->BtnStampa->setIcon(buttonIcon(ButtonImage::Print));
        ui->BtnClose->setIcon(buttonIcon(ButtonImage::Close));
        setCancelButton(ui->BtnClose);
        // Both handlers run inside guarded().
        connect(ui->BtnStampa, &QPushButton::clicked, this, [this] { guarded([this] { BtnStampaClick(); }); });
        connect(ui->BtnClose, &QPushButton::clicked, this, [this] { guarded([this] { BtnCloseClick(); }); });
        ui->DataIni->setDate(today);
    });
}

TFormSelezioneStampaConoscenze::~TFormSelezioneStampaConoscenze()
{
    if (FormSelezioneStampaConoscenze == this)
        FormSelezioneStampaConoscenze = nullptr;
}

void TFormSelezioneStampaConoscenze::FormShow()
{
    // Centred over the main window when that window is visible; otherwise the dialog keeps its
    // position.
    if (FormPrincipale && FormPrincipale->isVisible())
        move(FormPrincipale->frameGeometry().center() - rect().center());
}

void TFormSelezioneStampaConoscenze::BtnStampaClick()
{
    // Index 0 lists the items by job role and index 1 by person; any other index prints nothing.
    if (ui->RGTip->itemIndex() == 0)
        FormStampe->StampaConoscenzeMansioniInScadenza(ui->DataIni->date());
    else if (ui->RGTip->itemIndex() == 1)
        FormStampe->StampaPersoneConoscenzeInScadenza(ui->DataIni->date());
}
