#pragma once

#include "platform/ui/TForm.h"

#include <memory>

class TADOQuery;
class TADOTable;
class TDataSource;

namespace Ui {
class TFormGruppiConoscenze;
}

// The knowledge groups, the names among which an item's group is chosen.
// Groups are added and deleted here directly, each change stored at once;
// a group that a knowledge item uses is not deleted.
class TFormGruppiConoscenze : public TForm
{
    Q_OBJECT
public:
    explicit TFormGruppiConoscenze(QObject *AOwner);
    ~TFormGruppiConoscenze() override;

    void BtnInserimentoClick();
    void BtnEliminaClick();
    void BtnCloseClick() { Close(); }

    TADOTable *ADOTabGruppiConoscenze;
    TDataSource *DSGruppiConoscenze;
    TADOQuery *ADOQryVerifGruppo;

protected:
    void FormClose(CloseAction &action) override;

private:
    std::unique_ptr<Ui::TFormGruppiConoscenze> ui;
};
