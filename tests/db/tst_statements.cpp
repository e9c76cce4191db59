// The statement forms the program writes, run through the real ODBC driver
// against the embedded database.
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/Transaction.h"
#include "support/EmbeddedDatabaseMemory.h"
#include "support/TestDatabase.h"

#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

using Params = QVariantMap;
Q_DECLARE_METATYPE(Params)

class TestStatements : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void select_data();
    void select();
    void unsetParameterIsAnError();
    void duplicatePairIsRefused_data();
    void duplicatePairIsRefused();
    void rollbackUndoesSeveralDeletes();
    void commitKeepsThem();
    void transactionsStayWholeAfterTheDatabaseEndedOne_data();
    void transactionsStayWholeAfterTheDatabaseEndedOne();
    void rollbackWithNoMemoryLeftIsDoneBeforeAnythingElse();
    void quoteInsideLiteralAndParameter();
    void nothingBelowTakesTextForAPlaceholder_data();
    void nothingBelowTakesTextForAPlaceholder();
    void busyDatabaseSaysSoInItalian();
    void faultsSayWhatHappenedAndWhatToDo_data();
    void faultsSayWhatHappenedAndWhatToDo();
    void textLongerThanItsColumnIsNeverCut();
    void columnsChangedByAnotherProgram_data();
    void columnsChangedByAnotherProgram();
    void writeRefusedWhenTheDatabaseFileIsGone_data();
    void writeRefusedWhenTheDatabaseFileIsGone();
    void lostConnectionReadsAgainAtOnce();
    void lostConnectionWriteIsToldAndNotStored();
    void writeLostInFlightMayHaveBeenStored();
    void sessionsEndedByTheServerAfterIdle_data();
    void sessionsEndedByTheServerAfterIdle();

private:
    QStringList firstColumn(const QStringList &sql, const Params &params);
    void endConnection(TADOConnection &con);
    void leaveIdleUntilTheServerEndsTheirSessions(const QList<TADOConnection *> &desks);

    TestDatabase *m_db = nullptr;
    TADOConnection *m_con = nullptr;
};

void TestStatements::initTestCase()
{
    // Many servers start their sessions in a mode that cuts a text longer
    // than its column; the test server's own default is strict.
    if (qEnvironmentVariable("VELMORIA_TEST_DB") == QLatin1String("mariadb")) {
        TestDatabase::addToNewDataSources("InitStmt", "SET SESSION sql_mode = ''");
        TestDatabase::addDataSourceOverTcp("VelmoriaRete");
        TestDatabase::addDataSourceOverTcp("VelmoriaRouter", TestDatabase::Route::ThroughForwarder);
    }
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

void TestStatements::init()
{
    // A connection opened again while Qt still holds the old one stops
    // every query on it.
    QTest::failOnWarning(QRegularExpression("still in use"));
}

static void openVelmoria(TADOConnection &con)
{
    con.setDataSourceName(QStringLiteral("Velmoria"));
    con.open();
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

void TestStatements::transactionsStayWholeAfterTheDatabaseEndedOne_data()
{
    QTest::addColumn<int>("undoes");
    QTest::newRow("a rule undoing its statement") << int(TestDatabase::Undoes::Statement);
    if (!m_db->isMariaDb())
        QTest::newRow("a rule undoing the whole transaction") << int(TestDatabase::Undoes::Transaction);
}

// A refusal in the middle of a transaction: nothing of it is stored, and
// whatever the database did about it (SQLite ends the whole transaction by
// itself after a full disk, an I/O error or a rule's RAISE(ROLLBACK)), the
// connection is as before: the next transaction stores all of its rows
// once and says nothing, and one refused midway stores none of them.
void TestStatements::transactionsStayWholeAfterTheDatabaseEndedOne()
{
    QFETCH(int, undoes);
    // What the transaction that inserts `codes` failed with, empty when it
    // stored them.
    const auto insertAll = [this](const QStringList &codes) {
        try {
            runInTransaction(m_con, [&] {
                for (const QString &code : codes)
                    m_con->execute(QStringLiteral("INSERT INTO conoscenze (idconosc) VALUES ('%1')").arg(code));
            });
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QString();
    };
    const auto stored = [this] {
        return m_db->sql("SELECT COUNT(*) FROM conoscenze WHERE idconosc LIKE 'T%'");
    };
    m_con->execute(m_db->refusal("blocca_t2", "INSERT", "conoscenze", "NEW.idconosc = 'T2'", "rifiutata",
                                 TestDatabase::Undoes(undoes)));
    QVERIFY(insertAll({"T1", "T2", "T3"}).contains("rifiutata"));
    QVERIFY(!m_con->inTransaction());
    QCOMPARE(stored(), QString("0"));

    m_con->execute(m_db->dropRefusal("blocca_t2"));
    QCOMPARE(insertAll({"T1", "T2", "T3"}), QString());
    QCOMPARE(stored(), QString("3"));

    m_con->execute(m_db->refusal("blocca_t5", "INSERT", "conoscenze", "NEW.idconosc = 'T5'"));
    QVERIFY(insertAll({"T4", "T5", "T6"}).contains("rifiutata"));
    QCOMPARE(stored(), QString("3"));
    m_con->execute(m_db->dropRefusal("blocca_t5"));
    m_con->execute("DELETE FROM conoscenze WHERE idconosc LIKE 'T%'");
}

// The embedded database has no memory left in the middle of a transaction:
// it can run nothing, not even the roll-back, and the transaction holds the
// database. The user is told to close the program; meanwhile the connection
// runs nothing. Once there is memory again, its next statement first ends
// the transaction: nothing of it is stored, other desks write again, and
// the next transaction stores all of its rows once.
void TestStatements::rollbackWithNoMemoryLeftIsDoneBeforeAnythingElse()
{
    if (m_db->isMariaDb())
        QSKIP("memory is made to run out in the embedded database only");
    TADOConnection con;
    openVelmoria(con);
    EmbeddedDatabaseMemory memory;
    if (!memory.error().isEmpty())
        QSKIP(qPrintable(memory.error()));
    const auto told = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QString();
    };
    const QString restart = "L'operazione non si è potuta annullare e il database resta bloccato da questo "
                            "programma: nulla è stato salvato. Chiudere il programma e avviarlo di nuovo.\n";
    con.beginTrans();
    con.execute("INSERT INTO conoscenze (idconosc) VALUES ('N1')");
    memory.runOut();
    const QString rollbackTold = told([&] { con.rollbackTrans(); });
    QVERIFY2(rollbackTold.startsWith(restart), qPrintable(rollbackTold));
    QVERIFY(!con.inTransaction());
    QVERIFY(told([&] { con.execute("INSERT INTO conoscenze (idconosc) VALUES ('N2')"); }).startsWith(restart));
    memory.giveBack();

    QCOMPARE(con.scalar("SELECT count(*) FROM conoscenze WHERE idconosc LIKE 'N%'").toString(), QString("0"));
    QCOMPARE(m_db->sql("INSERT INTO conoscenze (idconosc) VALUES ('N3'); "
                       "SELECT count(*) FROM conoscenze WHERE idconosc LIKE 'N%'"),
             QString("1"));
    runInTransaction(&con, [&] {
        con.execute("INSERT INTO conoscenze (idconosc) VALUES ('N4')");
        con.execute("INSERT INTO conoscenze (idconosc) VALUES ('N5')");
    });
    QCOMPARE(m_db->sql("SELECT group_concat(idconosc) FROM conoscenze WHERE idconosc LIKE 'N%'"),
             QString("N3,N4,N5"));
    m_con->execute("DELETE FROM conoscenze WHERE idconosc LIKE 'N%'");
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
// is told in Italian that the database is busy, that nothing was stored, and
// that the same work may be tried again, with the driver's own text after it.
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
    QVERIFY2(message.startsWith(QStringLiteral("Il database è occupato da un altro utente o programma: nulla è "
                                               "stato salvato. Riprovare fra qualche istante.\n")),
             qPrintable(message));
    QVERIFY2(message.contains(m_db->isMariaDb() ? "Lock wait timeout" : "database is locked"), qPrintable(message));
    // Once the other desk let go, the same statement goes through.
    m_con->execute("update persone set nome = 'Questa' where idpers = 'P2'");
    QCOMPARE(m_db->sql("select nome from persone where idpers = 'P2'"), QString("Questa"));
}

void TestStatements::faultsSayWhatHappenedAndWhatToDo_data()
{
    QTest::addColumn<QStringList>("setUp");
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("rows");       // counts the rows the write would add; empty to skip
    QTest::addColumn<QString>("sentence");   // what the user reads first
    QTest::addColumn<QString>("driverText"); // and after it
    const QString readOnly = "Il database è di sola lettura: nulla è stato salvato. Rendere scrivibili il file del "
                             "database e la sua cartella (per un server: chiedere all'amministratore di riattivare "
                             "le scritture), poi riprovare.\n";
    const QString full = "Il disco del database è pieno: nulla è stato salvato. Liberare spazio sul disco che "
                         "contiene il database (o sul server), poi riprovare.\n";
    const QString newGroup = "insert into gruppiconoscenze (gruppo) values ('nuovo')";
    const QString groups = "select count(*) from gruppiconoscenze";
    if (!m_db->isMariaDb()) {
        QTest::newRow("read-only") << QStringList{"PRAGMA query_only = 1"} << newGroup << groups << readOnly
                                   << "attempt to write a readonly database";
        QTest::newRow("full") << QStringList{"PRAGMA max_page_count = 1"}
                              << "insert into gruppiconoscenze (gruppo) values (hex(randomblob(100000)))" << groups
                              << full << "database or disk is full";
        return;
    }
    QTest::newRow("read-only") << QStringList{"SET SESSION TRANSACTION READ ONLY"} << newGroup << groups << readOnly
                               << "Cannot execute statement in a READ ONLY transaction";
    QTest::newRow("full") << QStringList{"SET SESSION max_heap_table_size = 16384",
                                         "CREATE TEMPORARY TABLE piena (t VARCHAR(200)) ENGINE=MEMORY"}
                          << "INSERT INTO piena SELECT REPEAT('x', 200) FROM seq_1_to_1000" << QString() << full
                          << "The table 'piena' is full";
    QTest::newRow("text too long")
        << QStringList{} << "insert into persone (idpers, telefonocasa) values ('L', '0543 123456 / 333 1234567 (ufficio)')"
        << "select count(*) from persone where idpers = 'L'"
        << "Il testo del campo \"telefonocasa\" è troppo lungo: il campo può contenere al massimo 30 caratteri, e "
           "nulla è stato salvato. Accorciarlo e confermare di nuovo.\n"
        << "Data too long for column 'telefonocasa' at row 1";
    // The question of what the column holds fails: the refusal is told
    // without it.
    QTest::newRow("text too long, its size not to be had")
        << QStringList{"SET SESSION max_join_size = 1"}
        << "insert into persone (idpers, telefonocasa) values ('L', '0543 123456 / 333 1234567 (ufficio)')"
        << "select count(*) from persone where idpers = 'L'"
        << "Il testo del campo \"telefonocasa\" è troppo lungo per il database: nulla è stato salvato. Accorciarlo "
           "e confermare di nuovo.\n"
        << "Data too long for column 'telefonocasa' at row 1";
    // A text type holds bytes, not characters.
    QTest::newRow("memo too long")
        << QStringList{"CREATE TABLE IF NOT EXISTS appunti (testo TEXT)"}
        << "INSERT INTO appunti (testo) VALUES (REPEAT('a', 70000))" << "select count(*) from appunti"
        << "Il testo del campo \"testo\" è troppo lungo: il campo può contenere al massimo 65535 byte (una lettera "
           "accentata ne occupa due), e nulla è stato salvato. Accorciarlo e confermare di nuovo.\n"
        << "Data too long for column 'testo' at row 1";
}

// The database refuses a write: the user reads in Italian what happened and
// what to do, with the driver's own text after it.
void TestStatements::faultsSayWhatHappenedAndWhatToDo()
{
    QFETCH(QStringList, setUp);
    QFETCH(QString, write);
    QFETCH(QString, rows);
    QFETCH(QString, sentence);
    QFETCH(QString, driverText);
    TADOConnection con;
    openVelmoria(con);
    for (const QString &statement : setUp)
        con.execute(statement);
    const QString before = rows.isEmpty() ? QString() : m_db->sql(rows);
    QString message;
    try {
        con.execute(write);
    } catch (const DatabaseError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(sentence), qPrintable(message));
    QVERIFY2(message.mid(sentence.size()).contains(driverText), qPrintable(message));
    if (!rows.isEmpty())
        QCOMPARE(m_db->sql(rows), before);
}

// On a server whose sessions start in a mode that cuts a long text, the
// program's own session refuses it instead; SQLite keeps every text whole.
void TestStatements::textLongerThanItsColumnIsNeverCut()
{
    const QString phone = QStringLiteral("0543 123456 / 333 1234567 (ufficio)");
    ParameterValues values;
    values.set("t", phone);
    const QString insert = "insert into persone (idpers, telefonocasa) values ('LUNGO', :t)";
    if (!m_db->isMariaDb()) {
        m_con->execute(insert, values);
        QCOMPARE(m_db->sql("select telefonocasa from persone where idpers = 'LUNGO'"), phone);
        return;
    }
    {
        // A session of the data source, not of the program, does cut it.
        QSqlDatabase raw = QSqlDatabase::addDatabase("QODBC", "raw");
        raw.setDatabaseName("Velmoria");
        QVERIFY(raw.open());
        QSqlQuery mode("SELECT @@SESSION.sql_mode", raw);
        QVERIFY(mode.next());
        QCOMPARE(mode.value(0).toString(), QString());
    }
    QSqlDatabase::removeDatabase("raw");
    QVERIFY(m_con->scalar("SELECT @@SESSION.sql_mode").toString().contains("STRICT_ALL_TABLES"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_con->execute(insert, values));
    QCOMPARE(m_db->sql("select count(*) from persone where idpers = 'LUNGO'"), QString("0"));
}

void TestStatements::columnsChangedByAnotherProgram_data()
{
    QTest::addColumn<bool>("wholeTable");
    QTest::newRow("query") << false;
    QTest::newRow("table") << true;
}

// Another program adds and drops columns of a table while a dataset on it
// stays prepared: each next open has the columns the table has then, every
// value under its own name.
void TestStatements::columnsChangedByAnotherProgram()
{
    QFETCH(bool, wholeTable);
    m_db->sql("create table registro (id varchar(10) not null primary key, prima varchar(20), seconda varchar(20))");
    const auto dropTable = qScopeGuard([this] { m_db->sql("drop table registro"); });
    m_db->sql("insert into registro values ('R1', 'uno', 'due')");
    std::unique_ptr<TDataSet> ds;
    if (wholeTable) {
        auto *table = new TADOTable;
        table->setTableName("registro");
        ds.reset(table);
    } else {
        auto *query = new TADOQuery;
        query->setSql({"select * from registro where id = 'R1'"});
        ds.reset(query);
    }
    ds->setConnection(m_con);
    auto reopened = [&ds] {
        ds->close();
        ds->open();
        QStringList row;
        for (int i = 0; i < ds->fieldCount(); ++i)
            row << ds->fieldName(i) + "=" + ds->field(i).asString();
        return row.join(' ');
    };
    QCOMPARE(reopened(), QString("id=R1 prima=uno seconda=due"));
    m_db->sql("alter table registro add column terza varchar(20)");
    m_db->sql("update registro set terza = 'tre'");
    QCOMPARE(reopened(), QString("id=R1 prima=uno seconda=due terza=tre"));
    m_db->sql("alter table registro drop column prima");
    QCOMPARE(reopened(), QString("id=R1 seconda=due terza=tre"));
    // As many columns as before, but not the same ones.
    m_db->sql("alter table registro add column quarta varchar(20)");
    m_db->sql("alter table registro drop column seconda");
    m_db->sql("update registro set quarta = 'quattro'");
    QCOMPARE(reopened(), QString("id=R1 terza=tre quarta=quattro"));
}

void TestStatements::writeRefusedWhenTheDatabaseFileIsGone_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("removed") << false << false;
    QTest::newRow("replaced by another file") << true << false;
    QTest::newRow("removed while a transaction is open") << false << true;
}

static QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// SQLite writes on into a database file that was removed or replaced, and
// everything written is lost when the program ends: refused instead, and
// once the file is back in place writes go through again.
void TestStatements::writeRefusedWhenTheDatabaseFileIsGone()
{
    if (m_db->isMariaDb())
        QSKIP("a server's database is no file of the program's");
    QFETCH(bool, replaced);
    QFETCH(bool, inTransaction);
    TADOConnection con;
    openVelmoria(con);
    con.execute("insert into gruppiconoscenze (gruppo) values ('prima')");
    if (inTransaction) {
        con.beginTrans();
        con.execute("insert into gruppiconoscenze (gruppo) values ('dentro')");
    }
    const QString file = m_db->databaseFile();
    const QString kept = file + ".kept";
    QVERIFY(QFile::rename(file, kept));
    // Copied by another process: closing a file of the database here would
    // drop the locks this process holds on it.
    if (replaced)
        QCOMPARE(QProcess::execute("cp", {kept, file}), 0);
    const QByteArray replacement = replaced ? fileBytes(file) : QByteArray();

    QString message;
    try {
        if (inTransaction)
            con.commitTrans();
        else
            con.execute("insert into gruppiconoscenze (gruppo) values ('dopo')");
    } catch (const DatabaseError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith("Il file del database " + file + " non c'è più: è stato eliminato o sostituito "
                                "mentre il programma era aperto, e nulla è stato salvato."),
             qPrintable(message));
    if (inTransaction)
        con.rollbackTrans();
    if (replaced) {
        QCOMPARE(fileBytes(file), replacement);
        QVERIFY(QFile::remove(file));
    } else {
        // The next start says that the file is missing.
        TADOConnection next;
        next.setDataSourceName(QStringLiteral("Velmoria"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, next.open());
    }

    QVERIFY(QFile::rename(kept, file));
    con.execute("insert into gruppiconoscenze (gruppo) values ('di nuovo')");
    QCOMPARE(m_db->sql("select group_concat(gruppo, ',') from (select gruppo from gruppiconoscenze "
                       "where gruppo in ('prima', 'dentro', 'dopo', 'di nuovo') order by gruppo)"),
             QString("di nuovo,prima"));
    con.execute("delete from gruppiconoscenze where gruppo in ('prima', 'di nuovo')");
}

// Ends the program's session from a second client, as a server does with a
// session left idle past its wait_timeout.
void TestStatements::endConnection(TADOConnection &con)
{
    m_db->sql("KILL " + con.scalar("SELECT CONNECTION_ID()").toString());
}

// A read finds the connection lost: it is opened again, and the read (by a
// statement prepared on the old connection) gives its rows at once.
void TestStatements::lostConnectionReadsAgainAtOnce()
{
    if (!m_db->isMariaDb())
        QSKIP("only a connection to a server can be lost");
    TADOConnection con;
    openVelmoria(con);
    TADOQuery query;
    query.setConnection(&con);
    query.setSql({"select cognome from persone where idpers = :p"});
    query.setParameter("p", "P3");
    query.open();
    const QString first = con.scalar("SELECT CONNECTION_ID()").toString();
    endConnection(con);
    query.close();
    query.open();
    QCOMPARE(query.fieldByName("cognome").asString(), QString("Verdi"));
    QVERIFY(con.scalar("SELECT CONNECTION_ID()").toString() != first);
    // The new session refuses long texts as the first one did.
    QVERIFY(con.scalar("SELECT @@SESSION.sql_mode").toString().contains("STRICT_ALL_TABLES"));
}

// A write finds the connection lost: the user is told, nothing is stored,
// and the same write done again stores it once.
void TestStatements::lostConnectionWriteIsToldAndNotStored()
{
    if (!m_db->isMariaDb())
        QSKIP("only a connection to a server can be lost");
    TADOConnection con;
    openVelmoria(con);
    // Each session ends just before the statement, sooner than an idle
    // connection is asked whether it is alive: the statement finds the loss.
    con.setLivenessCheckAfterIdle(std::chrono::hours(1));
    auto lostMessage = [](const std::function<void()> &work) {
        try {
            work();
        } catch (const ConnectionLostError &e) {
            return e.message();
        }
        return QString();
    };
    auto stored = [this](const char *gruppo) {
        return m_db->sql(QString("select count(*) from gruppiconoscenze where gruppo = '%1'").arg(gruppo)).toInt();
    };
    // How the user repeats it (the window's button) is said where the box shows it.
    const QString told = "La connessione al database si era interrotta (il server chiude le sessioni rimaste inattive "
                         "a lungo, o è stato riavviato): nulla è stato salvato. La connessione è stata riaperta: "
                         "ripetere l'operazione.\n";
    auto insert = [&con](const char *gruppo) {
        con.execute(QString("insert into gruppiconoscenze (gruppo) values ('%1')").arg(gruppo));
    };

    endConnection(con);
    QString message = lostMessage([&] { insert("uno"); });
    QVERIFY2(message.startsWith(told) && message.contains("Server has gone away"), qPrintable(message));
    QCOMPARE(stored("uno"), 0);
    insert("uno");
    QCOMPARE(stored("uno"), 1);

    // Within a transaction: what it did before goes with the connection.
    con.beginTrans();
    insert("due");
    endConnection(con);
    QVERIFY(lostMessage([&] { insert("tre"); }).startsWith(told));
    QVERIFY(lostMessage([&] { insert("quattro"); }).contains("nulla è stato salvato"));
    con.rollbackTrans();
    QVERIFY(!con.inTransaction());
    endConnection(con);
    con.beginTrans(); // nothing done yet: it starts on a new connection
    insert("due");
    endConnection(con);
    QVERIFY(lostMessage([&] { con.commitTrans(); }).startsWith(told));
    QVERIFY(!con.inTransaction());
    QCOMPARE(stored("due") + stored("tre") + stored("quattro"), 0);

    // A dataset's row: still pending after the refusal, stored by the next post.
    TADOTable table;
    table.setConnection(&con);
    table.setTableName("gruppiconoscenze");
    table.open();
    table.append();
    table.fieldByName("gruppo").setValue("cinque");
    table.post();
    table.append();
    table.fieldByName("gruppo").setValue("sei");
    endConnection(con);
    QVERIFY(lostMessage([&] { table.post(); }).startsWith(told));
    QCOMPARE(table.state(), DataSetState::Insert);
    QCOMPARE(stored("sei"), 0);
    table.post();
    QCOMPARE(stored("cinque") + stored("sei"), 2);
}

// The session ends while the server runs a write: the user is told that it
// may have been stored, and the write is not run again.
void TestStatements::writeLostInFlightMayHaveBeenStored()
{
    if (!m_db->isMariaDb())
        QSKIP("only a connection to a server can be lost");
    TADOConnection con;
    openVelmoria(con);
    const QString id = con.scalar("SELECT CONNECTION_ID()").toString();
    // A second client ends the session once the write is running.
    const QString client = "mariadb --no-defaults --socket=" + m_db->mariaDbSocket() + " --user=root -N -e ";
    const QString running = "\"SELECT COUNT(*) FROM information_schema.processlist WHERE id = " + id
        + " AND info LIKE 'insert%'\"";
    QVERIFY(QProcess::startDetached("bash", {"-c", "for i in $(seq 100); do [ \"$(" + client + running
                                                        + ")\" = 1 ] && exec " + client + "\"KILL " + id
                                                        + "\"; sleep 0.1; done"}));
    QString message;
    try {
        con.execute("insert into gruppiconoscenze (gruppo) select 'in volo' from (select sleep(20)) as attesa");
    } catch (const ConnectionLostError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith("La connessione al database si è interrotta mentre il database eseguiva "
                                "l'operazione: non si può sapere se è stata salvata. La connessione è stata "
                                "riaperta: controllare i dati prima di ripetere l'operazione.\n"),
             qPrintable(message));
    QCOMPARE(m_db->sql("select count(*) from gruppiconoscenze where gruppo = 'in volo'"), QString("0"));
    QVERIFY(con.scalar("SELECT CONNECTION_ID()").toString() != id);
}

// The server ends each session once it has stood idle past its wait_timeout
// (eight hours by default; one second here).
void TestStatements::leaveIdleUntilTheServerEndsTheirSessions(const QList<TADOConnection *> &desks)
{
    QStringList ids;
    for (TADOConnection *desk : desks) {
        ids << desk->scalar("SELECT CONNECTION_ID()").toString();
        desk->execute("SET SESSION wait_timeout = 1");
    }
    const QString alive = "SELECT COUNT(*) FROM information_schema.processlist WHERE id IN (" + ids.join(',') + ")";
    QTRY_COMPARE_WITH_TIMEOUT(m_db->sql(alive), QString("0"), 10000);
}

void TestStatements::sessionsEndedByTheServerAfterIdle_data()
{
    QTest::addColumn<QString>("dataSource");
    QTest::newRow("over the network") << "VelmoriaRete";
    // The close reaches the desk as such: its next statement is sent before
    // the loss shows, and a write would seem perhaps stored.
    QTest::newRow("through a router") << "VelmoriaRouter";
}

// Desks that reach the server over the network, as in an office, stand idle
// until the server ends their sessions. The loss is found before anything
// is written: each command works at its first try, and each write is stored
// once.
void TestStatements::sessionsEndedByTheServerAfterIdle()
{
    if (!m_db->isMariaDb())
        QSKIP("only a connection to a server can be lost");
    QFETCH(QString, dataSource);
    m_con->execute("delete from gruppiconoscenze where gruppo like 'inattivo %'");
    m_con->execute("insert into gruppiconoscenze (gruppo) values ('inattivo da cambiare')");
    TADOConnection writing, reading, changing, adding, inTransaction;
    const QList<TADOConnection *> desks = {&writing, &reading, &changing, &adding, &inTransaction};
    for (TADOConnection *desk : desks) {
        desk->setDataSourceName(dataSource);
        desk->open();
    }
    QVERIFY(writing.scalar("SELECT host FROM information_schema.processlist WHERE id = CONNECTION_ID()")
                .toString()
                .startsWith("127.0.0.1:"));
    // What each desk holds open while it stands idle: statements prepared on
    // the session the server ends.
    TADOQuery query;
    query.setConnection(&reading);
    query.setSql({"select cognome from persone where idpers = :p"});
    query.setParameter("p", "P3");
    query.open();
    TADOTable changed;
    changed.setConnection(&changing);
    changed.setTableName("gruppiconoscenze");
    changed.open();
    QVERIFY(changed.locate("gruppo", "inattivo da cambiare"));
    changed.edit();
    changed.fieldByName("gruppo").setValue("inattivo cambiato");
    TADOTable added;
    added.setConnection(&adding);
    added.setTableName("gruppiconoscenze");
    added.open();
    added.append();
    added.fieldByName("gruppo").setValue("inattivo aggiunto");

    leaveIdleUntilTheServerEndsTheirSessions(desks);
    writing.execute("insert into gruppiconoscenze (gruppo) values ('inattivo scritto')");
    query.close();
    query.open();
    QCOMPARE(query.fieldByName("cognome").asString(), QString("Verdi"));
    changed.post();
    added.post();
    inTransaction.beginTrans();
    inTransaction.execute("insert into gruppiconoscenze (gruppo) values ('inattivo in transazione')");
    inTransaction.commitTrans();

    QCOMPARE(m_db->sql("select group_concat(gruppo, ',') from (select gruppo from gruppiconoscenze "
                       "where gruppo like 'inattivo %' order by gruppo)"),
             QString("inattivo aggiunto,inattivo cambiato,inattivo in transazione,inattivo scritto"));
    m_con->execute("delete from gruppiconoscenze where gruppo like 'inattivo %'");
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
