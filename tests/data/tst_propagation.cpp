// Giving every person a knowledge row for every knowledge item.
#include "data/RecordOwners.h"
#include "data/TFormDS.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "support/SessionSettings.h"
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
    void anotherDeskWhileANewItemReachesEveryone_data();
    void anotherDeskWhileANewItemReachesEveryone();
    void theUpdateGoesOnWhileAnotherDeskWorks_data();
    void theUpdateGoesOnWhileAnotherDeskWorks();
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
    for (const char *t : {"persone", "conoscenze", "conoscenzepersone", "mansioni", "mansionipersone", "corsi",
                          "corsipersone"})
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

// Another desk stores a row that names `person`, as its person window does
// with a role and its course window with a participant.
static void storeRowNaming(TADOConnection *desk, const QString &table, const QString &person)
{
    const bool role = table == "mansionipersone";
    TADOTable rows;
    rows.setConnection(desk);
    rows.setTableName(table);
    rows.setAppendOnly(true);
    if (role) {
        belongsToPerson(&rows);
        linksToJobRole(&rows);
    } else {
        belongsToCourse(&rows);
        linksToPerson(&rows);
    }
    rows.open();
    rows.append();
    rows.fieldByName("idpers").setValue(person);
    rows.fieldByName(role ? "idmansione" : "idcorso").setValue(role ? "M1" : "C1");
    rows.post();
}

// A new item reaches everyone in one transaction, which keeps every person
// from being deleted until it commits. Meanwhile another desk that stores a
// row naming one of them goes on at once; one that deletes her is refused
// when the server's lock wait is over.
void TestPropagation::anotherDeskWhileANewItemReachesEveryone_data()
{
    QTest::addColumn<QString>("table"); // where the other desk stores a row naming P1; empty when it deletes her
    QTest::newRow("deletes her") << QString();
    QTest::newRow("gives her a role") << "mansionipersone";
    QTest::newRow("puts her on a course") << "corsipersone";
}

void TestPropagation::anotherDeskWhileANewItemReachesEveryone()
{
    if (!m_db->isMariaDb())
        QSKIP("SQLite's first write holds the whole database: no rows are locked one by one");
    QFETCH(QString, table);
    m_ds->ADOCon->execute("insert into persone (idpers) values ('P1'), ('P2')");
    m_ds->ADOCon->execute("insert into conoscenze (idconosc) values ('K1')");
    m_ds->ADOCon->execute("insert into mansioni (idmansione) values ('M1')");
    m_ds->ADOCon->execute("insert into corsi (idcorso) values ('C1')");
    TADOConnection otherDesk;
    otherDesk.setDataSourceName("Velmoria");
    otherDesk.open();

    m_ds->ADOCon->beginTrans(); // as the OK of the new item holds it open
    m_ds->AggiungiConoscenzaPersone("K1");
    otherDesk.beginTrans();
    QString refusal;
    try {
        if (table.isEmpty())
            otherDesk.execute("delete from persone where idpers = 'P1'");
        else
            storeRowNaming(&otherDesk, table, "P1");
    } catch (const LockedError &e) {
        refusal = e.message();
    }
    otherDesk.commitTrans();
    m_ds->ADOCon->commitTrans();

    QCOMPARE(pairs(), QString("P1/K1=0 P2/K1=0"));
    if (table.isEmpty()) {
        QVERIFY2(refusal.startsWith("Il database è occupato da un altro utente o programma"), qPrintable(refusal));
    } else {
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QCOMPARE(m_db->sql(QString("select idpers from %1").arg(table)), QString("P1"));
    }
}

// Another desk's work is committed while the update stands at its first
// row, its lists read: it still ends normally, with a row for every pair
// of a person and an item that are there when the row is written.
void TestPropagation::theUpdateGoesOnWhileAnotherDeskWorks_data()
{
    QTest::addColumn<QString>("work"); // the other desk's
    QTest::addColumn<QString>("stored");
    const QString everyPair = "P1/K1=0 P1/K2=0 P2/K1=0 P2/K2=0 P3/K1=0 P3/K2=0";
    QTest::newRow("deletes an item") << "DELETE FROM conoscenze WHERE idconosc = 'K2';\n"
                                        "DELETE FROM conoscenzepersone WHERE idconosc = 'K2';"
                                     << "P1/K1=0 P2/K1=0 P3/K1=0";
    QTest::newRow("deletes a person") << "DELETE FROM persone WHERE idpers = 'P2';\n"
                                         "DELETE FROM conoscenzepersone WHERE idpers = 'P2';"
                                      << "P1/K1=0 P1/K2=0 P3/K1=0 P3/K2=0";
    QTest::newRow("runs the update too") << "INSERT INTO conoscenzepersone (idpers, idconosc, presente) VALUES "
                                            "('P1', 'K1', 0), ('P1', 'K2', 0), ('P2', 'K1', 0), "
                                            "('P2', 'K2', 0), ('P3', 'K1', 0), ('P3', 'K2', 0);"
                                         << everyPair;
}

void TestPropagation::theUpdateGoesOnWhileAnotherDeskWorks()
{
    QFETCH(QString, work);
    QFETCH(QString, stored);
    m_ds->ADOCon->execute("insert into persone (idpers) values ('P1'), ('P2'), ('P3')");
    m_ds->ADOCon->execute("insert into conoscenze (idconosc) values ('K1'), ('K2')");
    const PatientSession program(m_ds->ADOCon, *m_db);
    const auto otherDesk = m_db->commitOnceSessionWaits(work, program.id());
    try {
        m_ds->VerificaEAggiornaConoscenze();
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(e.message()));
    }
    const QString missed = otherDesk->finish();
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
    QCOMPARE(pairs(), stored);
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
