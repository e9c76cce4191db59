/*
 * Shared behaviour of the person detail windows. A subclass calls bindParts first, which wires the
 * table, the data-aware controls and the buttons; openRow then appends a row carrying the person
 * code or locates and edits an existing one. OK and Annulla both end in Close, whose handler
 * closes the table and has the person window re-read its list. Subclasses add checks through
 * VerificaCampi and may replace storeRow.
 */
#include "DetailWindow.h"

#include "EditTexts.h"
#include "Frame.h"
#include "data/RecordOwners.h"
#include "data/TFormDS.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/FocusOrder.h"
#include "platform/ui/TAdvDBDateTimePicker.h"
#include "platform/ui/TDBAdvEdit.h"
#include "platform/ui/TDBAdvMemo.h"

#include <QLineEdit>
#include <QPushButton>

QString detailRowCaption(const QString &prefix, const QString &cognome, const QString &nome, const QString &id)
{
    // Example: prefix "Scheda Lavoro: ", Rossi, Mario and id 12 give "Scheda Lavoro: Rossi Mario
    // (12) ", trailing space included.
    return prefix + cognome + QLatin1Char(' ') + nome + QStringLiteral(" (") + id + QStringLiteral(") ");
}

namespace {

template <typename Control>
void bindNamedControls(QWidget *window, TDataSource *source)
{
    // Every descendant of that type is visited, not only direct children; a control that names no
    // field stays unbound.
    for (Control *control : window->findChildren<Control *>()) {
        if (!control->dataField().isEmpty())
            control->setDataSource(source);
    }
}

} // namespace

DetailWindow::DetailWindow(QObject *owner, const QString &componentName, DetailWindowSpec spec,
                           const QString &idpers, const QString &cognome, const QString &nome)
    : TForm(owner, componentName, Kind::MdiChild),
      FCaption(QStringLiteral("Scheda : ") + idpers + QLatin1Char(' ') + cognome + QLatin1Char(' ') + nome),
      m_idpers(idpers),
      m_spec(std::move(spec)),
      m_cognome(cognome),
      m_nome(nome)
{
}

void DetailWindow::bindParts(TADOTable *table, TDataSource *source, QLineEdit *personName, QPushButton *ok,
                             QPushButton *cancel)
{
    m_table = table;
    belongsToPerson(m_table);
    m_copiedEditsSource = source;
    bindNamedControls<TDBAdvEdit>(this, source);
    bindNamedControls<TDBAdvMemo>(this, source);
    bindNamedControls<TAdvDBDateTimePicker>(this, source);
    personName->setText(m_cognome + QLatin1Char(' ') + m_nome);
    personName->setEnabled(false);
    ok->setDefault(true);
    setCancelButton(cancel);
    // Each handler runs through guarded, so a database error ends in the error box rather than
    // leaving the slot.
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { BtnOkClick(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { guarded([this] { BtnAnnullaClick(); }); });
}

void DetailWindow::openRow(qlonglong id, bool isNew)
{
    m_table->open();
    if (isNew) {
        m_table->append();
        // The new row gets only the person code; its id is left for the database to assign, so
        // m_id stays 0.
        m_table->fieldByName(QStringLiteral("idpers")).setValue(m_idpers);
        setCaption(m_spec.newCaption);
        return;
    }
    m_id = id;
    // A failed locate throws before edit is reached, so the window's creation fails instead of
    // showing another row.
    if (!m_table->locate(QStringLiteral("id"), id))
        throw RecordNotFoundError(QStringLiteral("La riga %1 non esiste più").arg(id));
    setCaption(detailRowCaption(m_spec.existingCaptionPrefix, m_cognome, m_nome, QString::number(id)));
    m_table->edit();
}

void DetailWindow::BtnOkClick()
{
    if (!VerificaCampi())
        return;
    // Only for an insert are the edits' texts written to their fields, and only from edits bound
    // to this window's source.
    if (m_table->state() == DataSetState::Insert)
        copyEditTexts(*this, m_table, m_copiedEditsSource);
    // post is skipped when the table is no longer being edited.
    if (m_table->isEditing())
        storeRow();
    Close();
}

void DetailWindow::storeRow()
{
    m_table->post();
}

void DetailWindow::BtnAnnullaClick()
{
    m_table->cancel();
    Close();
}

void DetailWindow::FormClose(CloseAction &action)
{
    // Free has the window deleted after every close, whichever way it was closed.
    action = CloseAction::Free;
    m_table->close();
    // The person window is looked up by its window name and the caption this window kept; when it
    // is open, its detail list is refreshed so the stored change shows there.
    if (TForm *person = FormDS->GetChildFormSpec(mainFrame(), m_spec.personWindowName, FCaption))
        FormDS->RefreshQueryInForm(person, m_spec.detailQueryName);
}

QWidget *DetailWindow::firstFocus() const
{
    return firstEditableField(this);
}
