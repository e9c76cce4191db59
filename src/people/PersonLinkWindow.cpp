#include "PersonLinkWindow.h"

#include "TFormSelezionePersona.h"
#include "data/RecordOwners.h"
#include "data/TFormDS.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TDBAdvEdit.h"
#include "records/Components.h"
#include "platform/db/Transaction.h"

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

// One side of the link in the words of the program: "Supervisore",
// "supervisori", "Supervisori".
struct LinkSide
{
    QString word;
    QString table;
    QString pageName;
};

const LinkSide Supervisors{QStringLiteral("Supervisore"), QStringLiteral("supervisori"), QStringLiteral("Supervisori")};
const LinkSide Subordinates{QStringLiteral("Sottoposto"), QStringLiteral("sottoposti"), QStringLiteral("Sottoposti")};

// The window of the links of one side, whose reciprocal rows are those of
// the other side.
PersonLinkSpec linkSpec(const LinkSide &own, const LinkSide &other)
{
    PersonLinkSpec spec;
    spec.window = {QStringLiteral("Inserimento Nuovo ") + own.word,
                   QStringLiteral("Scheda ") + own.word + QStringLiteral(": "), QStringLiteral("FormPersona"),
                   QStringLiteral("ADOQry") + own.pageName + QStringLiteral("Persone")};
    spec.linkTable = own.table;
    spec.linkTableName = QStringLiteral("ADOTab") + own.word;
    spec.linkSourceName = QStringLiteral("DS") + own.word;
    spec.otherColumn = QStringLiteral("id") + own.word.toLower();
    spec.reciprocalTable = other.table;
    spec.reciprocalTableName = QStringLiteral("ADOTab") + other.pageName;
    spec.reciprocalColumn = QStringLiteral("id") + other.word.toLower();
    spec.missingOtherMessage = QStringLiteral("Necessario inserire un ") + own.word.toLower();
    return spec;
}

} // namespace

PersonLinkSpec supervisorLink() { return linkSpec(Supervisors, Subordinates); }
PersonLinkSpec subordinateLink() { return linkSpec(Subordinates, Supervisors); }

PersonLinkWindow::PersonLinkWindow(QObject *owner, const QString &componentName, PersonLinkSpec spec,
                                   const QString &idpers, const QString &cognome, const QString &nome)
    : DetailWindow(owner, componentName, spec.window, idpers, cognome, nome), m_linkSpec(std::move(spec))
{
    m_link = newTable(this, m_linkSpec.linkTableName, m_linkSpec.linkTable);
    m_linkSource = newSource(this, m_linkSpec.linkSourceName, m_link);
    m_reciprocal = newTable(this, m_linkSpec.reciprocalTableName, m_linkSpec.reciprocalTable);
    // The reciprocal row is the other person's.
    belongsToPerson(m_reciprocal);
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
    // The reciprocal row goes first. Should either row be refused, or the
    // commit fail, the rollback leaves the link still pending, so OK can be
    // tried again.
    postInTransaction(FormDS->ADOCon, m_link, [this] {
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
        const QString other = m_link->fieldByName(m_linkSpec.otherColumn).asString();
        m_reciprocal->fieldByName(QStringLiteral("idpers")).setValue(other);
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
