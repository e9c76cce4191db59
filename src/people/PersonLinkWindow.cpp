#include "PersonLinkWindow.h"

#include "TFormSelezionePersona.h"
#include "data/TFormDS.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TDBAdvEdit.h"
#include "records/Components.h"
#include "records/Transaction.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Single selection for the time of one use of the picker, however the use
// ends, so the next caller finds the picker as it was.
class SingleSelection
{
public:
    SingleSelection() { FormSelezionePersona->setSingleSelection(true); }
    ~SingleSelection() { FormSelezionePersona->setSingleSelection(false); }
    SingleSelection(const SingleSelection &) = delete;
    SingleSelection &operator=(const SingleSelection &) = delete;
};

} // namespace

PersonLinkWindow::PersonLinkWindow(QObject *owner, const QString &componentName, PersonLinkSpec spec,
                                   const QString &idpers, const QString &cognome, const QString &nome)
    : DetailWindow(owner, componentName, spec.window, idpers, cognome, nome), m_linkSpec(std::move(spec))
{
    m_link = newTable(this, m_linkSpec.linkTableName, m_linkSpec.linkTable);
    m_linkSource = newSource(this, m_linkSpec.linkSourceName, m_link);
    m_reciprocal = newTable(this, m_linkSpec.reciprocalTableName, m_linkSpec.reciprocalTable);
}

void PersonLinkWindow::openLink(qlonglong id, bool isNew, TDBAdvEdit *otherSurname, TDBAdvEdit *otherName,
                                QPushButton *choose, const QString &cognomesup, const QString &nomesup)
{
    m_otherSurname = otherSurname;
    m_otherName = otherName;
    m_choose = choose;
    FbNuovo = isNew;
    // Shown, never typed: the other person comes from the picker only. The
    // label stays in the normal colour.
    for (TDBAdvEdit *shown : {otherSurname, otherName})
        shown->lineEdit()->setEnabled(false);
    otherSurname->setText(cognomesup);
    otherName->setText(nomesup);
    connect(choose, &QPushButton::clicked, this, [this] { guarded([this] { chooseOtherPerson(); }); });
    choose->setEnabled(isNew);
    openRow(id, isNew);
}

void PersonLinkWindow::chooseOtherPerson()
{
    {
        SingleSelection single;
        Dialogs::showModal(FormSelezionePersona);
    }
    if (IdPersoneSelezionateList.isEmpty())
        return;
    m_link->fieldByName(m_linkSpec.otherColumn).setValue(IdPersoneSelezionateList.constLast());
    m_otherSurname->setText(CognomeSelezionato);
    m_otherName->setText(NomeSelezionato);
}

bool PersonLinkWindow::VerificaCampi()
{
    if (!m_otherSurname->text().isEmpty())
        return true;
    Dialogs::showError(m_linkSpec.missingOtherMessage);
    if (m_choose->isEnabled())
        m_choose->setFocus();
    return false;
}

void PersonLinkWindow::storeRow()
{
    if (!FbNuovo) {
        DetailWindow::storeRow();
        return;
    }
    // The reciprocal row goes first: should either row be refused, the
    // rollback leaves the link still pending, so OK can be tried again.
    runInTransaction(FormDS->ADOCon, [this] {
        writeReciprocalRow();
        m_link->post();
    });
}

void PersonLinkWindow::writeReciprocalRow()
{
    m_reciprocal->close();
    m_reciprocal->open();
    try {
        m_reciprocal->append();
        m_reciprocal->fieldByName(QStringLiteral("idpers")).setValue(m_link->fieldByName(m_linkSpec.otherColumn).asString());
        m_reciprocal->fieldByName(m_linkSpec.reciprocalColumn).setValue(m_idpers);
        m_reciprocal->fieldByName(QStringLiteral("relazione")).setValue(QString(""));
        m_reciprocal->fieldByName(QStringLiteral("commenti")).setValue(QString(""));
        m_reciprocal->post();
    } catch (...) {
        m_reciprocal->cancel();
        m_reciprocal->close();
        throw;
    }
    m_reciprocal->close();
}
