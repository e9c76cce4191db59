#pragma once

#include "platform/ui/TForm.h"

#include <memory>

namespace Ui {
class TFormSelezioneStampaConoscenze;
}

// The expiring-knowledge reports: a day, and whether to list the items by
// job role or by person. Created once at start-up; the day and the kind
// chosen stay from one showing to the next.
class TFormSelezioneStampaConoscenze : public TForm
{
    Q_OBJECT
public:
    explicit TFormSelezioneStampaConoscenze(QObject *owner = nullptr);
    ~TFormSelezioneStampaConoscenze() override;

    void BtnStampaClick();
    void BtnCloseClick() { Close(); }

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFormSelezioneStampaConoscenze> ui;
};

extern TFormSelezioneStampaConoscenze *FormSelezioneStampaConoscenze;
