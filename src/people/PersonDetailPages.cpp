/*
 * Functions behind the person window's pages of detail rows: add a row, open or raise the current
 * row's window, delete the current row. Each takes a DetailPage naming the page's list, table and
 * window. For a link page, the deletion also removes the other person's reciprocal row, in one
 * transaction on FormDS's connection.
 */
#include "PersonDetailPages.h"

#include "data/TFormDS.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TForm.h"
#include "records/DetailWindow.h"
#include "records/Frame.h"
#include "platform/db/Transaction.h"

namespace {

// An inactive list counts as empty, so no field of it is read.
bool hasRows(const TADOQuery *list) { return list->active() && !list->isEmpty(); }

// The statement's SQL is replaced on each call, so one statement serves the link table and then
// the reciprocal table.
void deleteById(TADOQuery *statement, const QString &table, const QVariant &id)
{
    statement->close();
    statement->clearSql();
    statement->addSql(QStringLiteral("DELETE FROM %1 WHERE id =:id").arg(table));
    statement->setParameter(QStringLiteral("id"), id);
    statement->execSQL();
}

// The reciprocal row that storing the link wrote: in the other table, the
// other person's row naming this person. Should the same two people be
// linked twice, one such row goes with each link.
void deleteReciprocalRow(const DetailPage &page, TADOQuery *statement, const QString &person, const QString &other)
{
    ParameterValues codes;
    codes.set(QStringLiteral("altro"), other);
    codes.set(QStringLiteral("persona"), person);
    // MIN(id) picks a single matching row. With two links between the same people, deleting one
    // link leaves one reciprocal row for the other link. A null result deletes nothing.
    const QVariant id = FormDS->ADOCon->scalar(
        QStringLiteral("SELECT MIN(id) FROM %1 WHERE idpers =:altro AND %2 =:persona")
            .arg(page.reciprocalTable, page.reciprocalColumn),
        codes);
    if (!id.isNull())
        deleteById(statement, page.reciprocalTable, id);
}

} // namespace

void addDetailRow(const DetailPage &page, const PersonNames &person)
{
    try {
        page.create(0, true, person, QString(), QString())->Show();
    } catch (...) {
        // A detail window that cannot be opened is dropped without a message.
    }
}

void openDetailRow(const DetailPage &page, const PersonNames &person)
{
    try {
        TADOQuery *list = page.query;
        // With an empty list, the caption gets an empty id, and the search for an open window
        // still runs before the empty-list return.
        const QString id = hasRows(list) ? list->fieldByName(QStringLiteral("id")).asString() : QString();
        const QString caption = detailRowCaption(page.captionPrefix, person.cognome, person.nome, id);
        if (FormDS->IsMdiChildAlreadyOpened(mainFrame(), page.windowName, caption))
            return;
        if (!hasRows(list))
            return;
        QString otherSurname;
        QString otherName;
        if (page.isLink()) {
            otherSurname = list->fieldByName(QStringLiteral("Cognome")).asString();
            otherName = list->fieldByName(QStringLiteral("Nome")).asString();
        }
        page.create(list->fieldByName(QStringLiteral("id")).asInteger(), false, person, otherSurname, otherName)
            ->Show();
    } catch (...) {
        // As above.
    }
}

void deleteDetailRow(const DetailPage &page, TADOQuery *statement)
{
    TADOQuery *list = page.query;
    if (!hasRows(list))
        return;
    if (!Dialogs::confirm(page.confirmation))
        return;
    // These values are read before the transaction, while the list still stands on the row being
    // deleted.
    const qlonglong id = list->fieldByName(QStringLiteral("id")).asInteger();
    const QString person = list->fieldByName(QStringLiteral("idpers")).asString();
    const QString other = page.isLink() ? list->fieldByName(page.otherColumn).asString() : QString();
    runInTransaction(FormDS->ADOCon, [&] {
        deleteById(statement, page.table, id);
        if (page.isLink())
            deleteReciprocalRow(page, statement, person, other);
    });
    // This step is reached only when the transaction returns normally; a throw leaves the list
    // unread and as it was.
    statement->close();
    list->close();
    list->open();
}
