#include "DetailWindow.h"

#include "EditTexts.h"
#include "Frame.h"
#include "data/TFormDS.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/FocusOrder.h"

DetailWindow::DetailWindow(QObject *owner, const QString &componentName, DetailWindowSpec spec,
                           const QString &idpers, const QString &cognome, const QString &nome)
    : TForm(owner, componentName, Kind::MdiChild),
      FCaption(QStringLiteral("Scheda : ") + idpers + QLatin1Char(' ') + cognome + QLatin1Char(' ') + nome),
      m_idpers(idpers),
      m_spec(std::move(spec))
{
}

void DetailWindow::openRow(qlonglong id, bool isNew)
{
    m_table->open();
    if (isNew) {
        m_table->append();
        m_table->fieldByName(QStringLiteral("idpers")).setValue(m_idpers);
        setCaption(m_spec.newCaption);
        return;
    }
    if (!m_table->locate(QStringLiteral("id"), id))
        throw RecordNotFoundError(QStringLiteral("La riga %1 non esiste più").arg(id));
    m_table->edit();
    setCaption(m_spec.existingCaption);
}

void DetailWindow::BtnOkClick()
{
    if (!VerificaCampi())
        return;
    if (m_table->state() == DataSetState::Insert)
        copyEditTexts(*this, m_table, m_copiedEditsSource);
    if (m_table->isEditing())
        m_table->post();
    Close();
}

void DetailWindow::BtnAnnullaClick()
{
    m_table->cancel();
    Close();
}

void DetailWindow::FormClose(CloseAction &action)
{
    action = CloseAction::Free;
    m_table->close();
    if (TForm *person = FormDS->GetChildFormSpec(mainFrame(), m_spec.personWindowName, FCaption))
        FormDS->RefreshQueryInForm(person, m_spec.detailQueryName);
}

QWidget *DetailWindow::firstFocus() const
{
    return firstEditableField(this);
}
