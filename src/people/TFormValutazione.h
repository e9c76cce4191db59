#pragma once

#include "records/EvaluationDialog.h"

#include <memory>

class TADOQuery;
class TADOTable;
class TDataSource;

namespace Ui {
class TFormValutazione;
}

// The modal dialog in which one person's row for one knowledge item is
// evaluated: present or not, judgement, expiry date and comments.
class TFormValutazione : public EvaluationDialog
{
    Q_OBJECT
public:
    explicit TFormValutazione(QObject *AOwner);
    ~TFormValutazione() override;

    // What every caller does: reads the pair, captions the dialog with the
    // person's name and shows it modally. The caller then re-reads its own
    // list.
    void evaluate(const QString &idpers, const QString &idconosc, const QString &cognome, const QString &nome);

    TADOQuery *AdoQryValutazione;
    TDataSource *DsQryVal;
    TADOTable *ADOTabConoscenzePersone;
    TDataSource *DSTabConoscenzePersone;

private:
    void buildWidgets();

    std::unique_ptr<Ui::TFormValutazione> ui;
};

extern TFormValutazione *FormValutazione;
