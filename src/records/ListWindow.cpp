#include "ListWindow.h"

#include "Frame.h"
#include "data/TFormDS.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Dialogs.h"

namespace {

// The code travels as a bound parameter, so no character of it can change
// a deletion statement.
const char *const CodeParameter = "codice";

} // namespace

ListWindow::ListWindow(QObject *owner, const QString &componentName, ListWindowSpec spec)
    : TForm(owner, componentName, Kind::MdiChild), m_spec(std::move(spec))
{
    ADOQryElimina = new TADOQuery(this);
    ADOQryElimina->setObjectName(QStringLiteral("ADOQryElimina"));
    ADOQryElimina->setConnection(FormDS->ADOCon);
}

void ListWindow::setListQuery(TADOQuery *query)
{
    m_listQuery = query;
    m_listQuery->setKeyFields({m_spec.codeField});
}

void ListWindow::BtnInserimentoClick()
{
    try {
        createRecordWindow(QString(), true)->Show();
    } catch (...) {
        // A record window that cannot be opened is dropped without a message.
    }
}

void ListWindow::BtnVisualizzaClick()
{
    openWindowOfRow(
        m_listQuery, m_spec.recordWindowName, [this] { return m_spec.recordCaptionOf(*m_listQuery); },
        [this] { return createRecordWindow(m_listQuery->fieldByName(m_spec.codeField).asString(), false); });
}

bool ListWindow::deletionAllowed(const QString &code)
{
    bool allowed = true;
    QString message = QStringLiteral("NON posso Eliminare perchè presente in") + QLatin1Char('\r');
    for (const DeletionGuard &guard : std::as_const(m_guards)) {
        guard.query->close();
        guard.query->setParameter(0, code);
        guard.query->open();
        for (guard.query->first(); !guard.query->eof(); guard.query->next()) {
            message += guard.label + guard.query->fieldByName(guard.column).asString() + QLatin1Char('\r');
            allowed = false;
        }
        guard.query->close();
    }
    if (!allowed)
        Dialogs::showError(message);
    return allowed;
}

void ListWindow::deleteCurrentRecord()
{
    if (!Dialogs::confirm(m_spec.deleteConfirmation))
        return;
    const QString code = m_listQuery->fieldByName(m_spec.codeField).asString();
    if (!deletionAllowed(code))
        return;
    try {
        runInTransaction(FormDS->ADOCon, [&] {
            for (const QString &statement : std::as_const(m_spec.deletionStatements)) {
                ADOQryElimina->close();
                ADOQryElimina->clearSql();
                ADOQryElimina->addSql(statement);
                ADOQryElimina->setParameter(QLatin1String(CodeParameter), code);
                ADOQryElimina->execSQL();
            }
            ADOQryElimina->close();
        });
    } catch (const std::exception &e) {
        Dialogs::showError(QStringLiteral("Errore durante eliminazione! ") + QString::fromUtf8(e.what()));
        return;
    }
    m_listQuery->close();
    m_listQuery->open();
}
