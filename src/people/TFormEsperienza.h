#pragma once

#include "records/DetailWindow.h"

#include <memory>

class TADOTable;
class TDataSource;

namespace Ui {
class TFormEsperienza;
}

// One row of a person's previous experience. A new row starts with today's
// date in both date pickers.
class TFormEsperienza : public DetailWindow
{
    Q_OBJECT
public:
    // A new row of the person idpers (bNuovo; idEsperienza is then not
    // read), or the row idEsperienza; cognome and nome are the person's.
    TFormEsperienza(QObject *AOwner, qlonglong idEsperienza, bool bNuovo, const QString &idpers,
                    const QString &cognome, const QString &nome);
    ~TFormEsperienza() override;

    TADOTable *ADOTabEsperienze;
    TDataSource *DSEsperienze;

private:
    std::unique_ptr<Ui::TFormEsperienza> ui;
};
