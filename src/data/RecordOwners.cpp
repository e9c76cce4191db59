#include "RecordOwners.h"

#include "platform/db/TADOTable.h"

void belongsToPerson(TADOTable *table)
{
    table->setOwner(QStringLiteral("idpers"), QStringLiteral("persone"), QStringLiteral("idpers"),
                    QStringLiteral("La persona \"%1\" è stata eliminata da un altro utente: non è stato salvato "
                                   "nulla. Chiudere la finestra."));
}

void belongsToCourse(TADOTable *table)
{
    table->setOwner(QStringLiteral("idcorso"), QStringLiteral("corsi"), QStringLiteral("idcorso"),
                    QStringLiteral("Il corso \"%1\" è stato eliminato da un altro utente: non è stato salvato "
                                   "nulla. Chiudere la finestra."));
}

void belongsToJobRole(TADOTable *table)
{
    table->setOwner(QStringLiteral("idmansione"), QStringLiteral("mansioni"), QStringLiteral("idmansione"),
                    QStringLiteral("La mansione \"%1\" è stata eliminata da un altro utente: non è stato salvato "
                                   "nulla. Chiudere la finestra."));
}
