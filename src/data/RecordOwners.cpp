/*
 * Configures the checks that stop owned and linked rows from being stored once their records are
 * gone. Each function hands the table its own column, the referenced table and that table's key,
 * and a message. Owner messages add that the window must be closed, while link messages only say
 * that nothing was saved. The %1 in each message is left unfilled here.
 */
#include "RecordOwners.h"

#include "platform/db/TADOTable.h"

namespace {

// `deleted` names what is gone: "La persona \"%1\" è stata eliminata".
QString deletedByAnotherUser(const QString &deleted)
{
    return deleted + QStringLiteral(" da un altro utente: non è stato salvato nulla.");
}

// The window's own record is gone: nothing more can be done in it.
QString ownerDeleted(const QString &deleted)
{
    return deletedByAnotherUser(deleted) + QStringLiteral(" Chiudere la finestra.");
}

// Each of these keeps its %1 and becomes the start of an owner or link message.
const QString PersonDeleted = QStringLiteral("La persona \"%1\" è stata eliminata");
const QString CourseDeleted = QStringLiteral("Il corso \"%1\" è stato eliminato");
const QString JobRoleDeleted = QStringLiteral("La mansione \"%1\" è stata eliminata");
const QString KnowledgeDeleted = QStringLiteral("La conoscenza \"%1\" è stata eliminata");

} // namespace

void belongsToPerson(TADOTable *table)
{
    // setOwner serves the record a window belongs to and setLinked below serves items picked into
    // it; only the method and the message differ.
    table->setOwner(QStringLiteral("idpers"), QStringLiteral("persone"), QStringLiteral("idpers"),
                    ownerDeleted(PersonDeleted));
}

void belongsToCourse(TADOTable *table)
{
    table->setOwner(QStringLiteral("idcorso"), QStringLiteral("corsi"), QStringLiteral("idcorso"),
                    ownerDeleted(CourseDeleted));
}

void belongsToJobRole(TADOTable *table)
{
    table->setOwner(QStringLiteral("idmansione"), QStringLiteral("mansioni"), QStringLiteral("idmansione"),
                    ownerDeleted(JobRoleDeleted));
}

void linksToPerson(TADOTable *table)
{
    table->setLinked(QStringLiteral("idpers"), QStringLiteral("persone"), QStringLiteral("idpers"),
                     deletedByAnotherUser(PersonDeleted));
}

void linksToJobRole(TADOTable *table)
{
    table->setLinked(QStringLiteral("idmansione"), QStringLiteral("mansioni"), QStringLiteral("idmansione"),
                     deletedByAnotherUser(JobRoleDeleted));
}

void linksToKnowledge(TADOTable *table)
{
    table->setLinked(QStringLiteral("idconosc"), QStringLiteral("conoscenze"), QStringLiteral("idconosc"),
                     deletedByAnotherUser(KnowledgeDeleted));
}
