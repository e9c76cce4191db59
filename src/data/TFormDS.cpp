#include "TFormDS.h"

#include "RecordOwners.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/Transaction.h"
#include "platform/ui/BusyPointer.h"
#include "platform/ui/MdiChildren.h"
#include "platform/ui/TForm.h"

TFormDS *FormDS = nullptr;

namespace {

template<class T>
T *component(QObject *owner, const char *name, TADOConnection *connection)
{
    auto *c = new T(owner);
    c->setObjectName(QLatin1String(name));
    c->setConnection(connection);
    return c;
}

} // namespace

TFormDS::TFormDS(QObject *owner, const QString &dataSourceName) : QObject(owner)
{
    setObjectName(QStringLiteral("FormDS"));
    ADOCon = new TADOConnection(this);
    ADOCon->setObjectName(QStringLiteral("ADOCon"));
    ADOCon->setDataSourceName(dataSourceName);

    ADOQryPersone = component<TADOQuery>(this, "ADOQryPersone", ADOCon);
    ADOQryPersone->setSql({QStringLiteral("SELECT idpers FROM persone where idpers like:idpers")});
    ADOQryPersone->setParameter(QStringLiteral("idpers"), QStringLiteral("%%"));
    // Both lists are read locked in a transaction (a new item's people, a
    // new person's items): a record of the other kind that another desk has
    // stored but not yet committed is waited for, and none is stored until
    // this commit. A new item and a new person at two desks thus go one
    // after the other, and the second gives the first its rows.
    ADOQryPersone->setLockingRead(true);

    ADOQryConoscenze = component<TADOQuery>(this, "ADOQryConoscenze", ADOCon);
    ADOQryConoscenze->setSql({QStringLiteral("SELECT idconosc FROM conoscenze")});
    ADOQryConoscenze->setLockingRead(true);

    ADOQryConoscenzePersone = component<TADOQuery>(this, "ADOQryConoscenzePersone", ADOCon);
    ADOQryConoscenzePersone->setSql({QStringLiteral("SELECT idpers FROM conoscenzepersone"),
                                     QStringLiteral("WHERE idpers =:idpers AND idconosc =:idconosc")});

    ADOTabConoscenzePersone = component<TADOTable>(this, "ADOTabConoscenzePersone", ADOCon);
    ADOTabConoscenzePersone->setTableName(QStringLiteral("conoscenzepersone"));
    // Propagation only inserts through it: reading the whole table first
    // would make its memory grow with the table.
    ADOTabConoscenzePersone->setAppendOnly(true);
    belongsToPerson(ADOTabConoscenzePersone);
    linksToKnowledge(ADOTabConoscenzePersone);

    ADOCon->open();
}

TFormDS::~TFormDS()
{
    ADOCon->close();
    if (FormDS == this)
        FormDS = nullptr;
}

bool TFormDS::IsMDIChildOpen(QWidget *AFormName, const QString &AMDIChildName)
{
    return MdiChildren::byName(AFormName, AMDIChildName) != nullptr;
}

bool TFormDS::IsMdiChildAlreadyOpened(QWidget *AFormName, const QString &, const QString &AFormCaption)
{
    TForm *child = MdiChildren::byCaption(AFormName, AFormCaption);
    if (!child)
        return false;
    MdiChildren::bringToFront(child);
    return true;
}

TForm *TFormDS::GetChildForm(QWidget *AFormName, const QString &AMDIChildName)
{
    return MdiChildren::byName(AFormName, AMDIChildName);
}

TForm *TFormDS::GetChildFormSpec(QWidget *AFormName, const QString &, const QString &AFormCaption)
{
    return MdiChildren::byCaption(AFormName, AFormCaption);
}

void TFormDS::RefreshQueryInForm(QObject *form, const QString &queryName)
{
    if (!form)
        return;
    const QList<TDataSet *> owned = form->findChildren<TDataSet *>(queryName, Qt::FindDirectChildrenOnly);
    for (auto it = owned.crbegin(); it != owned.crend(); ++it)
        (*it)->reread();
}

void TFormDS::openAllPersons()
{
    ADOQryPersone->close();
    ADOQryPersone->setParameter(QStringLiteral("idpers"), QStringLiteral("%%"));
    ADOQryPersone->open();
}

void TFormDS::addPairIfMissing(const QString &idpers, const QString &idconosc)
{
    ADOQryConoscenzePersone->close();
    ADOQryConoscenzePersone->setParameter(0, idpers);
    ADOQryConoscenzePersone->setParameter(1, idconosc);
    ADOQryConoscenzePersone->open();
    if (!ADOQryConoscenzePersone->isEmpty())
        return;
    ADOTabConoscenzePersone->append();
    try {
        ADOTabConoscenzePersone->fieldByName(QStringLiteral("idpers")).setValue(idpers);
        ADOTabConoscenzePersone->fieldByName(QStringLiteral("idconosc")).setValue(idconosc);
        ADOTabConoscenzePersone->fieldByName(QStringLiteral("presente")).setValue(0);
        ADOTabConoscenzePersone->post();
    } catch (const DuplicateKeyError &) {
        // Another desk stored the pair since the test: the row this would
        // add is there. The database undid the refused statement alone, so
        // a transaction around it goes on.
        ADOTabConoscenzePersone->cancel();
    } catch (...) {
        ADOTabConoscenzePersone->cancel();
        throw;
    }
}

void TFormDS::addPairOfListedItem(const QString &idpers, const QString &idconosc, QSet<QString> &goneItems)
{
    if (goneItems.contains(idconosc))
        return;
    try {
        addPairIfMissing(idpers, idconosc);
    } catch (const LinkedRowNotFoundError &) {
        // Deleted at another desk since the list was read: nobody needs a
        // row for it, and the people after need not try.
        goneItems.insert(idconosc);
    }
}

void TFormDS::forListedPerson(const std::function<void()> &addRows)
{
    try {
        addRows();
    } catch (const LinkedRowNotFoundError &) {
        throw; // the item is gone, not the person
    } catch (const RecordNotFoundError &) {
        // Deleted at another desk since the list was read: she needs no rows.
    }
}

void TFormDS::VerificaEAggiornaConoscenze()
{
    const BusyPointer busy;
    openAllPersons();
    ADOQryConoscenze->close();
    ADOQryConoscenze->open();
    ADOTabConoscenzePersone->close();
    ADOTabConoscenzePersone->open();
    QSet<QString> goneItems;
    for (ADOQryPersone->first(); !ADOQryPersone->eof(); ADOQryPersone->next()) {
        const QString idpers = ADOQryPersone->fieldByName(QStringLiteral("idpers")).asString();
        forListedPerson([&] {
            for (ADOQryConoscenze->first(); !ADOQryConoscenze->eof(); ADOQryConoscenze->next())
                addPairOfListedItem(idpers, ADOQryConoscenze->fieldByName(QStringLiteral("idconosc")).asString(),
                                    goneItems);
        });
    }
    ADOQryPersone->close();
    ADOQryConoscenze->close();
    ADOTabConoscenzePersone->close();
}

void TFormDS::lockPeopleBeforeANewItem()
{
    // Where the first write of a transaction holds the whole database, a
    // read before it would keep that write from waiting for another desk's
    // commit: it would fail at once. There the one writer at a time already
    // puts the two in order.
    if (!ADOCon->dialect().locksRowsItReads())
        return;
    openAllPersons();
    ADOQryPersone->close();
}

void TFormDS::AggiungiConoscenzaPersone(const QString &idconosc)
{
    const BusyPointer busy;
    runInTransaction(ADOCon, [&] {
        openAllPersons();
        ADOTabConoscenzePersone->close();
        ADOTabConoscenzePersone->open();
        for (ADOQryPersone->first(); !ADOQryPersone->eof(); ADOQryPersone->next())
            forListedPerson([&] {
                addPairIfMissing(ADOQryPersone->fieldByName(QStringLiteral("idpers")).asString(), idconosc);
            });
    });
    ADOQryPersone->close();
    ADOTabConoscenzePersone->close();
}

void TFormDS::AggiungiConoscenzePersona(const QString &idpers)
{
    const BusyPointer busy;
    runInTransaction(ADOCon, [&] {
        ADOQryConoscenze->close();
        ADOQryConoscenze->open();
        ADOTabConoscenzePersone->close();
        ADOTabConoscenzePersone->open();
        for (ADOQryConoscenze->first(); !ADOQryConoscenze->eof(); ADOQryConoscenze->next())
            addPairIfMissing(idpers, ADOQryConoscenze->fieldByName(QStringLiteral("idconosc")).asString());
    });
    ADOQryConoscenze->close();
    ADOTabConoscenzePersone->close();
}
