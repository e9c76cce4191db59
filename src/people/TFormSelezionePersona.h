#pragma once

#include "catalogue/PickerDialog.h"

#include <memory>

class TADOQuery;
class TDataSource;

namespace Ui {
class TFormSelezionePersona;
}

// The people chosen by the last use of the person picker, in the order they
// were selected; empty when nothing was chosen.
extern QStringList IdPersoneSelezionateList;
// The same codes joined by ",".
extern QString IdPersoneSelezionate;
// Surname and name of the last person taken by "&Seleziona". "&Chiudi" does
// not touch them: read them only together with a non-empty choice.
extern QString CognomeSelezionato;
extern QString NomeSelezionato;

// Picks people out of the active ones: several at a time, or exactly one
// in the single-selection mode that some callers switch on around their use.
class TFormSelezionePersona : public PickerDialog
{
    Q_OBJECT
public:
    explicit TFormSelezionePersona(QObject *AOwner);
    ~TFormSelezionePersona() override;

    TADOQuery *ADOQryPersone;
    TDataSource *DSPersone;
    TDBAdvGrid *GridM();

    // On: only the grid's current row can be taken, and rows and columns
    // keep their size. Off: several people can be taken again, as before,
    // but rows and columns keep their size from then on: once the picker
    // has served for one person, the mouse no longer sizes them.
    void setSingleSelection(bool on);
    bool singleSelection() const { return m_single; }

protected:
    void rowTaken(int gridRow) override;

private:
    std::unique_ptr<Ui::TFormSelezionePersona> ui;
    bool m_single = false;
    bool m_multiSelectBefore = false;
};

extern TFormSelezionePersona *FormSelezionePersona;
