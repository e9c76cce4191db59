// The statement forms the program writes, run through the real ODBC driver
// against the embedded database.
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "support/TestDatabase.h"

#include <QtTest>

using Params = QVariantMap;
Q_DECLARE_METATYPE(Params)

class TestStatements : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void select_data();
    void select();
    void unsetParameterIsAnError();
    void duplicatePairIsRefused_data();
    void duplicatePairIsRefused();
    void rollbackUndoesSeveralDeletes();
    void commitKeepsThem();
    void quoteInsideLiteralAndParameter();
    void nothingBelowTakesTextForAPlaceholder_data();
    void nothingBelowTakesTextForAPlaceholder();
    void busyDatabaseSaysSoInItalian();

private:
    QStringList firstColumn(const QStringList &sql, const Params &params);

    TestDatabase *m_db = nullptr;
    TADOConnection *m_con = nullptr;
};

void TestStatements::initTestCase()
{
    m_db = new TestDatabase;
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_con = new TADOConnection;
    m_con->setDataSourceName(QStringLiteral("Velmoria"));
    m_con->open();
    const QStringList fixture = {
        "insert into persone (idpers, cognome, nome, attivo) values ('P1', 'Rossi', 'Anna', 1)",
        "insert into persone (idpers, cognome, nome, attivo) values ('P2', 'Bianchi', 'Bruno', 0)",
        "insert into persone (idpers, cognome, nome, attivo) values ('P3', 'Verdi', 'Carla', NULL)",
        "insert into persone (idpers, cognome, nome, attivo) values ('P4', NULL, 'Dario', 2)",
        "insert into mansioni (idmansione, descrizionemansione) values ('M1', 'Saldatore')",
        "insert into conoscenze (idconosc, descrizioneconoscenza) values ('K1', 'Saldatura')",
        "insert into conoscenze (idconosc, descrizioneconoscenza) values ('K2', 'Sicurezza')",
        "insert into mansionipersone (idpers, idmansione) values ('P1', 'M1')",
        "insert into mansioniconoscenze (idmansione, idconosc) values ('M1', 'K1')",
        "insert into mansioniconoscenze (idmansione, idconosc) values ('M1', 'K2')",
        "insert into conoscenzepersone (idpers, idconosc, presente, scadenza) values ('P1', 'K1', 1, '2026-05-01')",
        "insert into conoscenzepersone (idpers, idconosc, presente, scadenza) values ('P1', 'K2', 0, NULL)",
        "insert into corsi (idcorso, titolo, tipologia) values ('C1', 'Base', 'Sicurezza sul lavoro')",
        "insert into corsi (idcorso, titolo, tipologia) values ('C2', 'Avanzato', NULL)",
    };
    for (const QString &sql : fixture)
        m_con->execute(sql);
}

void TestStatements::cleanupTestCase()
{
    delete m_con;
    delete m_db;
}

QStringList TestStatements::firstColumn(const QStringList &sql, const Params &params)
{
    TADOQuery q;
    q.setConnection(m_con);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParameter(it.key(), it.value());
    q.open();
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.field(0).asString();
    return values;
}

void TestStatements::select_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("names in capitals")
        << QStringList{"SELECT IDPERS FROM PERSONE WHERE IDPERS='P1'"} << Params{} << QStringList{"P1"};
    QTest::newRow("names in mixed case")
        << QStringList{"select Idpers from Persone where idPers='P2'"} << Params{} << QStringList{"P2"};
    QTest::newRow("flag alone as a condition leaves out 0 and null")
        << QStringList{"Select * from persone where attivo order by idpers"} << Params{} << QStringList{"P1", "P4"};
    QTest::newRow("flags compared with numbers")
        << QStringList{"SELECT ConoscenzePersone.IdConosc FROM Persone INNER JOIN ConoscenzePersone ON "
                       "(Persone.idpers=ConoscenzePersone.idpers) WHERE Persone.Attivo>0 AND ConoscenzePersone.Presente = 0"}
        << Params{} << QStringList{"K2"};
    QTest::newRow("inner join without ON, condition in WHERE")
        << QStringList{"select mansioni.* from mansionipersone inner join mansioni",
                       "where mansionipersone.idmansione = mansioni.idmansione",
                       "and mansionipersone.idpers = :idpers"}
        << Params{{"idpers", "P1"}} << QStringList{"M1"};
    QTest::newRow("nested joins four levels deep")
        << QStringList{"SELECT Persone.idpers as IdPers, Conoscenze.IdConosc",
                       "FROM ((((Persone INNER JOIN MansioniPersone ON (Persone.idpers=MansioniPersone.idpers)) ",
                       "INNER JOIN Mansioni ON (MansioniPersone.IdMansione=Mansioni.IdMansione))",
                       "INNER JOIN MansioniConoscenze ON (Mansioni.IdMansione=MansioniConoscenze.IdMansione))",
                       "INNER JOIN Conoscenze ON (MansioniConoscenze.IdConosc=Conoscenze.IdConosc))",
                       "INNER JOIN ConoscenzePersone ON ((ConoscenzePersone.IdConosc=Conoscenze.IdConosc) AND "
                       "(ConoscenzePersone.idpers=Persone.idpers))",
                       "ORDER BY Persone.idpers, Conoscenze.IdConosc"}
        << Params{} << QStringList{"P1", "P1"};
    QTest::newRow("like %% matches every non-null, never null")
        << QStringList{"select idpers from persone where cognome like :c order by idpers"}
        << Params{{"c", "%%"}} << QStringList{"P1", "P2", "P3"};
    QTest::newRow("like:idpers without a blank")
        << QStringList{"SELECT idpers FROM persone where idpers like:idpers order by idpers"}
        << Params{{"idpers", "P%"}} << QStringList{"P1", "P2", "P3", "P4"};
    QTest::newRow("UPPER on a text column")
        << QStringList{"select idcorso from corsi where UPPER(Corsi.tipologia)  like :tipologia order by idcorso"}
        << Params{{"tipologia", "%SICUREZZA%"}} << QStringList{"C1"};
    QTest::newRow("date column against -1 lets every stored date pass")
        << QStringList{"select idconosc from conoscenzepersone where scadenza >= :dal and scadenza <= :al"}
        << Params{{"dal", -1}, {"al", QDate(2051, 1, 1)}} << QStringList{"K1"};
    QTest::newRow("date column against a date")
        << QStringList{"select idconosc from conoscenzepersone where scadenza <= :al"}
        << Params{{"al", QDate(2026, 4, 30)}} << QStringList{};
    QTest::newRow("same parameter used twice")
        << QStringList{"select idpers from persone where idpers = :p or cognome = :p"}
        << Params{{"p", "P2"}} << QStringList{"P2"};
    QTest::newRow("alias with AS in any case, order by two columns")
        << QStringList{"select Mansioni.Compiti As Compiti, mansioni.idmansione as id",
                       "FROM (Mansioni INNER JOIN MansioniConoscenze ON (Mansioni.IdMansione=MansioniConoscenze.IdMansione))",
                       "order by id, MansioniConoscenze.idconosc"}
        << Params{} << QStringList{"", ""};
    QTest::newRow("a line break separates two words")
        << QStringList{"select idpers", "from persone", "where idpers='P3'"} << Params{} << QStringList{"P3"};
}

void TestStatements::select()
{
    QFETCH(QStringList, sql);
    QFETCH(Params, params);
    QTEST(firstColumn(sql, params), "expected");
}

void TestStatements::unsetParameterIsAnError()
{
    TADOQuery q;
    q.setConnection(m_con);
    q.setSql({"select idpers from persone where idpers = :a and cognome = :b"});
    q.setParameter("a", "P1");
    QVERIFY_THROWS_EXCEPTION(NameError, q.open());
    q.setParameter("B", QVariant()); // a null value is a value; the name matches without regard to case
    q.open();
    QCOMPARE(q.recordCount(), 0);
}

void TestStatements::duplicatePairIsRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("job role of a person") << "insert into mansionipersone (idpers, idmansione) values ('P1', 'M1')";
    QTest::newRow("knowledge of a role") << "insert into MANSIONICONOSCENZE (idmansione, idconosc) values ('M1', 'K1')";
    QTest::newRow("person's knowledge row") << "insert into conoscenzepersone (idpers, idconosc, presente) values ('P1', 'K2', 0)";
    QTest::newRow("person code") << "insert into persone (idpers) values ('P1')";
}

void TestStatements::duplicatePairIsRefused()
{
    QFETCH(QString, sql);
    const QString before = m_db->sqlite("select count(*) from mansionipersone") + m_db->sqlite("select count(*) from conoscenzepersone");
    QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, m_con->execute(sql));
    QCOMPARE(m_db->sqlite("select count(*) from mansionipersone") + m_db->sqlite("select count(*) from conoscenzepersone"), before);
}

void TestStatements::rollbackUndoesSeveralDeletes()
{
    m_con->beginTrans();
    QVERIFY(m_con->inTransaction());
    ParameterValues v;
    v.set("p", "P1");
    QCOMPARE(m_con->execute("DELETE FROM PERSONE WHERE IDPERS=:p", v), 1);
    QCOMPARE(m_con->execute("DELETE FROM MANSIONIPERSONE WHERE IDPERS=:p", v), 1);
    QCOMPARE(m_con->execute("DELETE FROM CONOSCENZEPERSONE WHERE IDPERS=:p", v), 2);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_con->execute("DELETE FROM NOSUCHTABLE WHERE IDPERS=:p", v));
    m_con->rollbackTrans();
    QVERIFY(!m_con->inTransaction());
    QCOMPARE(m_db->sqlite("select count(*) from persone where idpers='P1'"), QString("1"));
    QCOMPARE(m_db->sqlite("select count(*) from conoscenzepersone where idpers='P1'"), QString("2"));
    QCOMPARE(m_db->sqlite("select count(*) from mansionipersone where idpers='P1'"), QString("1"));
}

void TestStatements::commitKeepsThem()
{
    m_con->execute("insert into persone (idpers) values ('TMP')");
    m_con->execute("insert into lavori (idpers) values ('TMP')");
    m_con->beginTrans();
    m_con->execute("DELETE FROM PERSONE WHERE IDPERS='TMP'");
    m_con->execute("DELETE FROM LAVORI WHERE IDPERS='TMP'");
    m_con->commitTrans();
    QCOMPARE(m_db->sqlite("select count(*) from persone where idpers='TMP'") + m_db->sqlite("select count(*) from lavori where idpers='TMP'"),
             QString("00"));
}

void TestStatements::quoteInsideLiteralAndParameter()
{
    m_con->execute("insert into persone (idpers, cognome) values ('O''Brien', 'x')");
    QCOMPARE(firstColumn({"select cognome from persone where idpers = :p"}, Params{{"p", "O'Brien"}}), QStringList{"x"});
    QCOMPARE(firstColumn({"select cognome from persone where idpers = 'O''Brien'"}, Params{}), QStringList{"x"});
    QCOMPARE(firstColumn({"select idpers from persone where idpers = :p"}, Params{{"p", "x' OR '1'='1"}}), QStringList{});
}

void TestStatements::nothingBelowTakesTextForAPlaceholder_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("colon word in a block comment") << "select /* dalle 08:30 :ora */ cognome from persone where idpers = :p";
    QTest::newRow("colon word and mark in a line comment") << "select cognome -- :nota, ok?\nfrom persone where idpers = :p";
    QTest::newRow("colon word inside a literal") << "select cognome from persone where idpers = :p and nome <> ':nome alle 08:30'";
    QTest::newRow("question mark inside a literal") << "select cognome from persone where nome <> 'chi?' and idpers = :p";
    QTest::newRow("literal holding the other quote") << "select cognome from persone where nome <> 'a\"b :c' and idpers = :p";
    QTest::newRow("bracketed name") << "select [cognome] from [persone] where [idpers] = :p";
    QTest::newRow("back-quoted name") << "select `cognome` from `persone` where `idpers` = :p";
}

void TestStatements::nothingBelowTakesTextForAPlaceholder()
{
    QFETCH(QString, sql);
    QCOMPARE(firstColumn({sql}, Params{{"p", "P1"}}), QStringList{"Rossi"});
}

// Another desk holds the row being written: after the driver's wait the user
// is told in Italian that the database is busy and may try again, with the
// driver's own text after it.
void TestStatements::busyDatabaseSaysSoInItalian()
{
    TADOConnection other;
    other.setDataSourceName(QStringLiteral("Velmoria"));
    other.open();
    other.beginTrans();
    other.execute("update persone set nome = 'Altra' where idpers = 'P2'");
    QString message;
    try {
        m_con->execute("update persone set nome = 'Questa' where idpers = 'P2'");
    } catch (const LockedError &e) {
        message = e.message();
    }
    other.rollbackTrans();
    QVERIFY2(message.startsWith(QStringLiteral("Il database è occupato da un altro utente o programma: "
                                               "riprovare fra qualche istante.\n")),
             qPrintable(message));
    QVERIFY2(message.contains(m_db->isMariaDb() ? "Lock wait timeout" : "database is locked"), qPrintable(message));
    // Once the other desk let go, the same statement goes through.
    m_con->execute("update persone set nome = 'Questa' where idpers = 'P2'");
    QCOMPARE(m_db->sql("select nome from persone where idpers = 'P2'"), QString("Questa"));
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
