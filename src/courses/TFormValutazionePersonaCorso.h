#pragma once

#include "platform/ui/TForm.h"

#include <memory>

class TADOQuery;
class TADOTable;
class TDataSource;

namespace Ui {
class TFormValutazionePersonaCorso;
}

// The modal dialog in which one participant is evaluated in one course: the
// evaluation of the participant, the teacher's and comments. Created once
// at start-up and reused; the caller names the pair, the dialog stores the
// change on "OK" and drops it however else it closes. It edits only the row
// that links the person to the course and never adds one: without that row
// there is nothing to edit.
class TFormValutazionePersonaCorso : public TForm
{
    Q_OBJECT
public:
    explicit TFormValutazionePersonaCorso(QObject *AOwner);
    ~TFormValutazionePersonaCorso() override;

    // Reads the pair and shows the dialog modally. The caller then re-reads
    // its own list.
    void evaluate(const QString &idpers, const QString &idcorso);

    void BtnOkClick();
    void BtnAnnullaClick();

    TADOQuery *AdoQryValutazionePersonaCorso;
    TDataSource *DsQryVal;
    TADOTable *ADOTabCorsiPersone;
    TDataSource *DSCorsiPersone;

protected:
    void FormShow() override;
    void FormClose(CloseAction &action) override;

private:
    void followRow();

    std::unique_ptr<Ui::TFormValutazionePersonaCorso> ui;
};

extern TFormValutazionePersonaCorso *FormValutazionePersonaCorso;
