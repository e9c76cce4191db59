#pragma once

#include "platform/ui/TForm.h"

#include <memory>

namespace Ui {
class TFormStampeGlobali;
}

// The global-reports window: lists the six reports and runs the chosen
// one, or opens its filter dialog. It stays open while the reports come
// and go; closing it frees it.
class TFormStampeGlobali : public TForm
{
    Q_OBJECT
public:
    explicit TFormStampeGlobali(QObject *owner);
    ~TFormStampeGlobali() override;

    void BtnStampaClick();
    void BitBtn1Click() { Close(); }

protected:
    void FormClose(CloseAction &action) override;

private:
    std::unique_ptr<Ui::TFormStampeGlobali> ui;
};
