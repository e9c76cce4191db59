#pragma once

#include "records/DetailWindow.h"

#include <memory>

class TADOTable;
class TDataSource;

namespace Ui {
class TFormIstruzione;
}

// One row of a person's education; a row is stored only with a year.
class TFormIstruzione : public DetailWindow
{
    Q_OBJECT
public:
    // A new row of the person idpers (bNuovo; idIstruzione is then not
    // read), or the row idIstruzione; cognome and nome are the person's.
    TFormIstruzione(QObject *AOwner, qlonglong idIstruzione, bool bNuovo, const QString &idpers,
                    const QString &cognome, const QString &nome);
    ~TFormIstruzione() override;

    // The year must not be empty (any other text passes); on false the user
    // has been told and the cursor is in the year.
    bool VerificaCampi() override;

    TADOTable *ADOTabIstruzione;
    TDataSource *DSIstruzione;

private:
    std::unique_ptr<Ui::TFormIstruzione> ui;
};
