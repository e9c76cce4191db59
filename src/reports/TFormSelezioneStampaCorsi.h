#pragma once

#include <QDate>

#include "platform/ui/TForm.h"

#include <memory>

class QCheckBox;
class QWidget;
class TADOTable;
class TDataSource;

namespace Ui {
class TFormSelezioneStampaCorsi;
}

// The course report's filters: planned and actual start dates (from, to),
// state and type, each switched on by the check box beside it. Created once
// at start-up; what the user sets stays from one showing to the next.
class TFormSelezioneStampaCorsi : public TForm
{
    Q_OBJECT
public:
    explicit TFormSelezioneStampaCorsi(QObject *owner = nullptr);
    ~TFormSelezioneStampaCorsi() override;

    TADOTable *ADOTabStatoCorsi;
    TDataSource *DSStatoCorsi;

    void CBDiniClick();
    void CBDFinClick();
    void CBEIniClick();
    void CBEfinClick();
    void CBStatoClick();
    void CBTipClick();
    void BtnStampaClick();
    void BtnCloseClick() { Close(); }

protected:
    void FormShow() override;
    void FormClose(CloseAction &action) override;

private:
    void buildWidgets(const QDate &today);
    std::unique_ptr<Ui::TFormSelezioneStampaCorsi> ui;
};

extern TFormSelezioneStampaCorsi *FormSelezioneStampaCorsi;
