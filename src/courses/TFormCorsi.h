#pragma once

#include "records/ListWindow.h"

#include <memory>

class TADOQuery;
class TDataSource;

namespace Ui {
class TFormCorsi;
}

// The list of every course, or of the courses that concern one knowledge
// item: opens the course window, new or on the current course, deletes a
// course with its participants and knowledge links, and duplicates one
// under a new code. Openers find it by its caption, so the list of every
// course and one list per knowledge item can be open together.
class TFormCorsi : public ListWindow
{
    Q_OBJECT
public:
    enum Tipo { TuttiICorsi = 0, CorsiPerConoscenza = 1 };

    // tipo 0: every course; tipo 1: the courses of the knowledge item
    // idconoscenza; any other value leaves the list closed and empty.
    TFormCorsi(QObject *AOwner, int tipo, const QString &idconoscenza);
    ~TFormCorsi() override;

    void BtnEliminaCorsoClick() { deleteCurrentRecord(); }
    void DBAdvGrid1DblClick() { BtnVisualizzaClick(); }
    // Copies the current course, its participants (without their
    // evaluations) and its knowledge items under a code asked of the user,
    // in one transaction, then opens the copy.
    void BtnDuplicacorsoClick();

    TADOQuery *ADOQryCorsi;
    TDataSource *DSCorsi;

protected:
    TForm *createRecordWindow(const QString &code, bool isNew) override;
    void FormClose(CloseAction &action) override;

private:
    std::unique_ptr<Ui::TFormCorsi> ui;
};
