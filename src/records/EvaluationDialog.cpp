#include "EvaluationDialog.h"

#include "Frame.h"
#include "platform/ui/EmbeddedImage.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/Dialogs.h"

#include <QPushButton>

EvaluationDialog::EvaluationDialog(QObject *owner, const QString &componentName)
    : TForm(owner, componentName, Kind::Dialog)
{
}

void EvaluationDialog::bindData(TADOQuery *pair, TADOTable *row)
{
    m_pair = pair;
    m_row = row;
    connect(m_row, &TDataSet::rowsReset, this, &EvaluationDialog::followRow);
    m_pair->setParameter(0, QString(""));
    m_pair->setParameter(1, QString(""));
    m_pair->open();
}

void EvaluationDialog::bindControls(const QList<QWidget *> &editors, QPushButton *ok, QPushButton *cancel)
{
    m_editors = editors;
    followRow();

    ok->setIcon(buttonIcon(ButtonImage::Ok));
    cancel->setIcon(buttonIcon(ButtonImage::Cancel));
    ok->setDefault(true);
    setCancelButton(cancel);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { BtnOkClick(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { guarded([this] { BtnAnnullaClick(); }); });
}

void EvaluationDialog::showPair(const QString &first, const QString &second)
{
    m_pair->close();
    m_pair->setParameter(0, first);
    m_pair->setParameter(1, second);
    m_pair->open();
    m_row->open();
    Dialogs::showModal(this);
}

// The editors take input only while there is a row to write to: a user
// change on an empty dataset would otherwise end in an error box.
void EvaluationDialog::followRow()
{
    const bool editable = m_row->active() && !m_row->isEmpty();
    for (QWidget *editor : std::as_const(m_editors))
        editor->setEnabled(editable);
}

void EvaluationDialog::BtnOkClick()
{
    if (m_row->isEditing())
        m_row->post();
    Close();
}

void EvaluationDialog::BtnAnnullaClick()
{
    m_row->cancel();
    Close();
}

void EvaluationDialog::FormShow()
{
    centreOnMainFrame(this);
}

void EvaluationDialog::FormClose(CloseAction &)
{
    // Whatever closed the dialog, a change not confirmed with "OK" goes.
    m_pair->close();
    m_row->close();
}
