#pragma once

#include "records/DetailWindow.h"

#include <memory>

class TADOTable;
class TDataSource;

namespace Ui {
class TFormLavoro;
}

// One row of a person's work history. A new row starts with today's date
// in both date pickers.
class TFormLavoro : public DetailWindow
{
    Q_OBJECT
public:
    // A new row of the person idpers (bNuovo; idLavoro is then not read), or
    // the row idLavoro; cognome and nome are the person's.
    TFormLavoro(QObject *AOwner, qlonglong idLavoro, bool bNuovo, const QString &idpers, const QString &cognome,
                const QString &nome);
    ~TFormLavoro() override;

    TADOTable *ADOTabLavori;
    TDataSource *DSLavori;

private:
    std::unique_ptr<Ui::TFormLavoro> ui;
};
