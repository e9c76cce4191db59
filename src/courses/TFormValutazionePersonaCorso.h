#pragma once

#include "records/EvaluationDialog.h"

#include <memory>

class TADOQuery;
class TADOTable;
class TDataSource;

namespace Ui {
class TFormValutazionePersonaCorso;
}

// The modal dialog in which one participant is evaluated in one course: the
// evaluation of the participant, the teacher's and comments, below the
// person's names and the course's title.
class TFormValutazionePersonaCorso : public EvaluationDialog
{
    Q_OBJECT
public:
    explicit TFormValutazionePersonaCorso(QObject *AOwner);
    ~TFormValutazionePersonaCorso() override;

    // Reads the pair and shows the dialog modally. The caller then re-reads
    // its own list.
    void evaluate(const QString &idpers, const QString &idcorso) { showPair(idpers, idcorso); }

    TADOQuery *AdoQryValutazionePersonaCorso;
    TDataSource *DsQryVal;
    TADOTable *ADOTabCorsiPersone;
    TDataSource *DSCorsiPersone;

private:
    void buildWidgets();

    std::unique_ptr<Ui::TFormValutazionePersonaCorso> ui;
};

extern TFormValutazionePersonaCorso *FormValutazionePersonaCorso;
