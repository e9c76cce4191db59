/*
 * Adds and removes link rows between a record's code and picked codes. addLinkRows reloads the
 * link table, appends one row per chosen code, cancels and reports each failure, then re-reads the
 * page's list. removeLinkRow builds a DELETE in the shared statement query and reopens the list.
 */
#include "LinkRows.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/ui/Dialogs.h"

void addLinkRows(const LinkTable &link, const QString &code, const QStringList &chosenCodes)
{
    // Closing before opening gives a fresh read even when the table was left open.
    link.table->close();
    link.table->open();
    for (const QString &chosen : chosenCodes) {
        try {
            link.table->append();
            link.table->fieldByName(link.recordColumn).setValue(code);
            link.table->fieldByName(link.pickedColumn).setValue(chosen);
            link.table->post();
        } catch (const DuplicateKeyError &) {
            // Each handler cancels the failed insert, so the next code starts from a new append.
            link.table->cancel();
            Dialogs::showMessage(link.label + chosen + QStringLiteral(" già presente!"));
        } catch (const LinkedRowNotFoundError &e) {
            // Only this code's item is gone: the others are still tried.
            link.table->cancel();
            Dialogs::showError(e.message());
        } catch (const RecordNotFoundError &e) {
            // The record is gone: no code can be stored under it.
            link.table->cancel();
            Dialogs::showError(e.message());
            break;
        } catch (const std::exception &e) {
            link.table->cancel();
            Dialogs::showException(e);
        }
    }
    link.table->close();
    // The list is re-read once after the loop, not after each code.
    link.detailQuery->reread();
}

void removeLinkRow(const LinkRemoval &removal, const QString &code)
{
    if (!Dialogs::confirm(removal.confirmation))
        return;
    // With the list not active no linked value is read, and an empty QString is passed.
    const QString linked = removal.detailQuery->active()
        ? removal.detailQuery->fieldByName(removal.linkedColumn).asString()
        : QString();
    TADOQuery *statement = removal.statement;
    statement->close();
    statement->clearSql();
    // Table and column names are spliced into the text, while both values go as parameters:
    // mansionipersone, idpers and idmansione give "DELETE FROM mansionipersone WHERE idpers
    // =:codice AND idmansione=:collegato".
    statement->addSql(QStringLiteral("DELETE FROM %1 WHERE %2 =:codice AND %3=:collegato")
                          .arg(removal.table, removal.recordColumn, removal.linkedColumn));
    statement->setParameter(QStringLiteral("codice"), code);
    statement->setParameter(QStringLiteral("collegato"), linked);
    statement->execSQL();
    statement->close();
    removal.detailQuery->close();
    removal.detailQuery->open();
}
