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

    ADOQryConoscenze = component<TADOQuery>(this, "ADOQryConoscenze", ADOCon);
    ADOQryConoscenze->setSql({QStringLiteral("SELECT idconosc FROM conoscenze")});

    ADOQryConoscenzePersone = component<TADOQuery>(this, "ADOQryConoscenzePersone", ADOCon);
    ADOQryConoscenzePersone->setSql({QStringLiteral("SELECT idpers FROM conoscenzepersone"),
                                     QStringLiteral("WHERE idpers =:idpers AND idconosc =:idconosc")});

    ADOTabConoscenzePersone = component<TADOTable>(this, "ADOTabConoscenzePersone", ADOCon);
    ADOTabConoscenzePersone->setTableName(QStringLiteral("conoscenzepersone"));
    // Propagation only inserts through it: reading the whole table first
    // would make its memory grow with the table.
    ADOTabConoscenzePersone->setAppendOnly(true);
    belongsToPerson(ADOTabConoscenzePersone);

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
    } catch (...) {
        ADOTabConoscenzePersone->cancel();
        throw;
    }
}

void TFormDS::forListedPerson(const std::function<void()> &addRows)
{
    try {
        addRows();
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
    for (ADOQryPersone->first(); !ADOQryPersone->eof(); ADOQryPersone->next()) {
        const QString idpers = ADOQryPersone->fieldByName(QStringLiteral("idpers")).asString();
        forListedPerson([&] {
            for (ADOQryConoscenze->first(); !ADOQryConoscenze->eof(); ADOQryConoscenze->next())
                addPairIfMissing(idpers, ADOQryConoscenze->fieldByName(QStringLiteral("idconosc")).asString());
        });
    }
    ADOQryPersone->close();
    ADOQryConoscenze->close();
    ADOTabConoscenzePersone->close();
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
