// Giving every person a knowledge row for every knowledge item.
#include "data/TFormDS.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestPropagation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void nothingToDoIsNoError();
    void everyPairOnceWithPresenteZero();
    void existingRowsAreNeverChanged();
    void oneItemReachesEveryPerson();
    void onePersonGetsEveryItem();
    void codesWithQuotesAndPercentTravelExactly();
    void aFailureKeepsTheRowsStoredSoFar();
    void noRowsForAPersonWhoIsGone();
    void dataSourceThatCannotOpenFailsCreation();
    void refreshQueryInFormKeepsTheRow();

private:
    QString pairs() const;

    TestDatabase *m_db = nullptr;
    TFormDS *m_ds = nullptr;
};

void TestPropagation::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_ds = new TFormDS;
}

void TestPropagation::cleanupTestCase()
{
    delete m_ds;
    delete m_db;
}

void TestPropagation::init()
{
    for (const char *t : {"persone", "conoscenze", "conoscenzepersone"})
        m_ds->ADOCon->execute(QString("delete from %1").arg(t));
}

QString TestPropagation::pairs() const
{
    // Sorted here: the two databases order texts by different collations.
    QStringList rows = m_db->sql("select idpers || '/' || idconosc || '=' || coalesce(presente, 'null') "
                                 "from conoscenzepersone")
                           .split('\n', Qt::SkipEmptyParts);
    rows.sort();
    return rows.join(' ');
}

void TestPropagation::nothingToDoIsNoError()
{
    m_ds->VerificaEAggiornaConoscenze();
    m_ds->ADOCon->execute("insert into persone (idpers) values ('P1')");
    m_ds->VerificaEAggiornaConoscenze();
    m_ds->AggiungiConoscenzePersona("P1");
    QCOMPARE(pairs(), QString());
}

void TestPropagation::everyPairOnceWithPresenteZero()
{
    m_ds->ADOCon->execute("insert into persone (idpers, attivo) values ('P1', 1), ('P2', 0), ('P3', NULL)");
    m_ds->ADOCon->execute("insert into conoscenze (idconosc) values ('K1'), ('K2')");
    m_ds->VerificaEAggiornaConoscenze();
    QCOMPARE(pairs(), QString("P1/K1=0 P1/K2=0 P2/K1=0 P2/K2=0 P3/K1=0 P3/K2=0"));
    m_ds->VerificaEAggiornaConoscenze();
    QCOMPARE(m_db->sqlite("select count(*) from conoscenzepersone"), QString("6"));
    QVERIFY(!m_ds->ADOQryPersone->active());
    QVERIFY(!m_ds->ADOQryConoscenze->active());
    QVERIFY(!m_ds->ADOTabConoscenzePersone->active());
}

void TestPropagation::existingRowsAreNeverChanged()
{
    m_ds->ADOCon->execute("insert into persone (idpers) values ('P1')");
    m_ds->ADOCon->execute("insert into conoscenze (idconosc) values ('K1'), ('K2')");
    m_ds->ADOCon->execute("insert into conoscenzepersone (idpers, idconosc, presente, giudizio, scadenza, commenti) "
                          "values ('P1', 'K1', 1, 'Ottimo', '2027-01-31', 'nota')");
    m_ds->VerificaEAggiornaConoscenze();
    QCOMPARE(m_db->sqlite("select presente||giudizio||scadenza||commenti from conoscenzepersone where idconosc='K1'"),
             QString("1Ottimo2027-01-31nota"));
    QCOMPARE(m_db->sqlite("select coalesce(giudizio,'null')||coalesce(scadenza,'null') from conoscenzepersone where idconosc='K2'"),
             QString("nullnull"));
}

void TestPropagation::oneItemReachesEveryPerson()
{
    m_ds->ADOCon->execute("insert into persone (idpers, attivo) values ('P1', 1), ('P2', 0)");
    m_ds->ADOCon->execute("insert into conoscenze (idconosc) values ('K1'), ('K2')");
    m_ds->ADOCon->execute("insert into conoscenzepersone (idpers, idconosc, presente) values ('P1', 'K2', 1)");
    m_ds->AggiungiConoscenzaPersone("K2");
    QCOMPARE(pairs(), QString("P1/K2=1 P2/K2=0"));
}

void TestPropagation::onePersonGetsEveryItem()
{
    m_ds->ADOCon->execute("insert into persone (idpers) values ('P1'), ('P2')");
    m_ds->ADOCon->execute("insert into conoscenze (idconosc) values ('K1'), ('K2'), ('K3')");
    m_ds->AggiungiConoscenzePersona("P2");
    QCOMPARE(pairs(), QString("P2/K1=0 P2/K2=0 P2/K3=0"));
}

void TestPropagation::codesWithQuotesAndPercentTravelExactly()
{
    // "%" in a code is a plain character to the existence test: 'A%' must
    // not count as a row of 'AB'.
    m_ds->ADOCon->execute("insert into persone (idpers) values ('O''Neil'), ('A%'), ('AB')");
    m_ds->ADOCon->execute("insert into conoscenze (idconosc) values ('K''1'), ('50%')");
    m_ds->ADOCon->execute("insert into conoscenzepersone (idpers, idconosc, presente) values ('AB', '50%', 1)");
    m_ds->VerificaEAggiornaConoscenze();
    QCOMPARE(pairs(), QString("A%/50%=0 A%/K'1=0 AB/50%=1 AB/K'1=0 O'Neil/50%=0 O'Neil/K'1=0"));
}

// Her knowledge rows are added after she was deleted at another desk: none
// is stored, to be inherited by the next person given her code.
void TestPropagation::noRowsForAPersonWhoIsGone()
{
    m_ds->ADOCon->execute("insert into persone (idpers) values ('P1')");
    m_ds->ADOCon->execute("insert into conoscenze (idconosc) values ('K1'), ('K2')");
    QVERIFY_THROWS_EXCEPTION(RecordNotFoundError, m_ds->AggiungiConoscenzePersona("P2"));
    QCOMPARE(pairs(), QString());
    m_ds->AggiungiConoscenzePersona("P1");
    QCOMPARE(pairs(), QString("P1/K1=0 P1/K2=0"));
}

void TestPropagation::aFailureKeepsTheRowsStoredSoFar()
{
    m_ds->ADOCon->execute("insert into persone (idpers) values ('P1'), ('P2')");
    m_ds->ADOCon->execute("insert into conoscenze (idconosc) values ('K1'), ('K2')");
    // Refuse the row of one pair, as a failing database would.
    m_ds->ADOCon->execute(
        m_db->refusal("refuse", "INSERT", "conoscenzepersone", "NEW.idpers = 'P2' AND NEW.idconosc = 'K1'"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_ds->VerificaEAggiornaConoscenze());
    m_ds->ADOCon->execute(m_db->dropRefusal("refuse"));
    QCOMPARE(pairs(), QString("P1/K1=0 P1/K2=0"));
    m_ds->VerificaEAggiornaConoscenze(); // the next run starts again from the first rows
    QCOMPARE(pairs(), QString("P1/K1=0 P1/K2=0 P2/K1=0 P2/K2=0"));
}

void TestPropagation::dataSourceThatCannotOpenFailsCreation()
{
    try {
        TFormDS other(nullptr, "NoSuchDataSource");
        QFAIL("creation should fail");
    } catch (const DatabaseError &e) {
        QVERIFY(!e.message().isEmpty());
    }
}

void TestPropagation::refreshQueryInFormKeepsTheRow()
{
    m_ds->ADOCon->execute("insert into persone (idpers) values ('A'), ('B'), ('C'), ('D'), ('E')");
    QObject window;
    auto *q = new TADOQuery(&window);
    q->setObjectName("ADOQryPersone");
    q->setConnection(m_ds->ADOCon);
    q->setSql({"select idpers from persone order by idpers"});
    q->open();
    q->moveTo(2);
    m_ds->ADOCon->execute("insert into persone (idpers) values ('0')");
    m_ds->RefreshQueryInForm(&window, "ADOQryPersone");
    QCOMPARE(q->recordCount(), 6);
    QCOMPARE(q->fieldByName("idpers").asString(), QString("C"));
    m_ds->ADOCon->execute("insert into persone (idpers) values ('1')");
    m_ds->RefreshQueryInForm(&window, "adoqrypersone"); // names are exact
    m_ds->RefreshQueryInForm(&window, "Missing");
    QCOMPARE(q->recordCount(), 6);
    q->close();
    m_ds->RefreshQueryInForm(&window, "ADOQryPersone");
    QCOMPARE(q->fieldByName("idpers").asString(), QString("0"));
}

QTEST_GUILESS_MAIN(TestPropagation)
#include "tst_propagation.moc"
