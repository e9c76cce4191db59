#pragma once

#include "platform/ui/TForm.h"

#include <QList>

class QPushButton;
class TADOQuery;
class TADOTable;

// A modal dialog that edits the one row a pair of codes names in a link
// table (a person's knowledge item, a participant's course). Created once at
// start-up and reused: the caller names the pair and shows the dialog, which
// stores the change on "OK" and drops it however else it closes. It edits
// only a row that exists and never adds one: without a row for the pair its
// editors take no input and "OK" stores nothing.
class EvaluationDialog : public TForm
{
    Q_OBJECT
public:
    void BtnOkClick();
    void BtnAnnullaClick();

protected:
    EvaluationDialog(QObject *owner, const QString &componentName);

    // Called with the datasets, when the dialog is made. `pair` reads the
    // pair named by its two parameters; `row` follows it to the row being
    // edited. The query runs once at once, with no pair, so that a statement
    // the database cannot run stops the start-up rather than the first use.
    void bindData(TADOQuery *pair, TADOTable *row);
    // Called once the window's layout is built, which waits until the dialog
    // is first shown.
    void bindControls(const QList<QWidget *> &editors, QPushButton *ok, QPushButton *cancel);
    // Reads the pair and shows the dialog modally.
    void showPair(const QString &first, const QString &second);

    void FormShow() override;
    void FormClose(CloseAction &action) override;

private:
    void followRow();

    TADOQuery *m_pair = nullptr;
    TADOTable *m_row = nullptr;
    QList<QWidget *> m_editors;
};
