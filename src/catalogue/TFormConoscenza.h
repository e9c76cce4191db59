#pragma once

#include "records/RecordWindow.h"

#include <memory>

class TADOTable;
class TDataSource;

namespace Ui {
class TFormConoscenza;
}

// The record window of one knowledge item: code, description, notes and
// group. It closes after every confirmation; a new item is given to every
// person, as a knowledge they do not have yet.
class TFormConoscenza : public RecordWindow
{
    Q_OBJECT
public:
    // A new item (bNuovo; the code is then not read) or the item
    // idConoscenza; an item no longer in the table makes the creation fail.
    TFormConoscenza(QObject *AOwner, const QString &idConoscenza, bool bNuovo);
    ~TFormConoscenza() override;

    QString Fidconoscenza() const { return code(); }

    TADOTable *ADOTabConoscenza;
    TDataSource *DSConoscenza;
    TADOTable *ADOTabGruppi;
    TDataSource *DSGRuppi;

protected:
    void beforeFirstPost() override;
    void afterFirstPost() override;

private:
    std::unique_ptr<Ui::TFormConoscenza> ui;
};
