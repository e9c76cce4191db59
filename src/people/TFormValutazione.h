#pragma once

#include "platform/ui/TForm.h"

#include <memory>

class TADOQuery;
class TADOTable;
class TDataSource;

namespace Ui {
class TFormValutazione;
}

// The modal dialog in which one person's row for one knowledge item is
// evaluated: present or not, judgement, expiry date and comments. Created
// once at start-up and reused; the caller names the pair, the dialog stores
// the change on "OK" and drops it however else it closes. It edits only the
// row that exists for the pair and never adds one: without a row there is
// nothing to edit.
class TFormValutazione : public TForm
{
    Q_OBJECT
public:
    explicit TFormValutazione(QObject *AOwner);
    ~TFormValutazione() override;

    // What every caller does: reads the pair, captions the dialog with the
    // person's name and shows it modally. The caller then re-reads its own
    // list.
    void evaluate(const QString &idpers, const QString &idconosc, const QString &cognome, const QString &nome);

    void BtnOkClick();
    void BtnAnnullaClick();

    TADOQuery *AdoQryValutazione;
    TDataSource *DsQryVal;
    TADOTable *ADOTabConoscenzePersone;
    TDataSource *DSTabConoscenzePersone;

protected:
    void FormShow() override;
    void FormClose(CloseAction &action) override;

private:
    void followRow();

    std::unique_ptr<Ui::TFormValutazione> ui;
};

extern TFormValutazione *FormValutazione;
