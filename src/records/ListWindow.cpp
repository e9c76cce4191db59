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

// Rows name the record: the deletion is undone, and the user reads why once
// nothing of it holds the database any more.
struct DeletionBlocked
{
};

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

void ListWindow::setGuards(const QList<DeletionGuard> &guards)
{
    m_guards = guards;
    // A row that another desk has stored and not yet committed is waited
    // for and counted, never passed over.
    for (const DeletionGuard &guard : std::as_const(m_guards))
        guard.query->setLockingRead(true);
}

bool ListWindow::deletionAllowed(const QString &code, QString &listing)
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
        listing = message;
    return allowed;
}

void ListWindow::runDeletionStatement(const QString &statement, const QString &code)
{
    ADOQryElimina->close();
    ADOQryElimina->clearSql();
    ADOQryElimina->addSql(statement);
    ADOQryElimina->setParameter(QLatin1String(CodeParameter), code);
    ADOQryElimina->execSQL();
}

void ListWindow::deleteCurrentRecord()
{
    if (!Dialogs::confirm(m_spec.deleteConfirmation))
        return;
    const QString code = m_listQuery->fieldByName(m_spec.codeField).asString();
    QString listing;
    try {
        runInTransaction(FormDS->ADOCon, [&] {
            // The record's own row first, and nothing read before it: the
            // embedded database lets this write in once no other desk is
            // writing, and then holds every other writer off; a server
            // holds the row, which another desk's new row naming it waits
            // for. So what the guard reads next stays true until the commit.
            const QStringList &statements = m_spec.deletionStatements;
            runDeletionStatement(statements.first(), code);
            if (!deletionAllowed(code, listing))
                throw DeletionBlocked();
            for (qsizetype i = 1; i < statements.size(); ++i)
                runDeletionStatement(statements[i], code);
            ADOQryElimina->close();
        });
    } catch (const DeletionBlocked &) {
        Dialogs::showError(listing);
        return;
    } catch (const std::exception &e) {
        // What failed is repeated with this list's own delete command.
        Dialogs::showError(QStringLiteral("Errore durante eliminazione! ")
                           + (m_deleteButton ? messageRepeating(e, commandName(m_deleteButton))
                                             : Dialogs::errorText(e)));
        return;
    }
    m_listQuery->close();
    m_listQuery->open();
}
