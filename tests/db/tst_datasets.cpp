/*
 * Tests TADOQuery and TADOTable, over a TADOConnection, against the test database. The areas
 * covered are navigation, reread, locate, insert, edit and delete with post and cancel, refusal of
 * rows another desk changed or deleted, owner and linked-row checks, text conversions in the
 * Italian locale, master and detail, and how many statements get prepared. initTestCase sets the
 * locale and opens one connection that all tests share. init then empties three tables and stores
 * persons A to E before each test. Datasets come from query() and table(), closed and parented to
 * the test object. Tests that stand for another desk open a second connection or a separate
 * process, and the tests that need row locks run only on MariaDB.
 */
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "platform/db/TADOTable.h"
#include "platform/db/TDataSource.h"
#include "platform/db/Transaction.h"
#include "support/SessionSettings.h"
#include "support/TestDatabase.h"

#include <QSignalSpy>
#include <QtTest>

class TestDataSets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void navigationAndEof();
    void rereadKeepsTheRow_data();
    void rereadKeepsTheRow();
    void rereadOfClosedOrEmptyStandsOnFirst();
    void locateIsExact();
    void insertPostAndCancel();
    void editPostAndCancel();
    void newIdComesFromTheDatabase();
    void postOfAVanishedRowIsAnError();
    void postUndoneByItsTransactionIsPendingAgain_data();
    void postUndoneByItsTransactionIsPendingAgain();
    void aRowChangedByAnotherDeskIsNotOverwritten_data();
    void aRowChangedByAnotherDeskIsNotOverwritten();
    void oddStoredValuesCanBeChanged_data();
    void oddStoredValuesCanBeChanged();
    void changesOfOtherColumnsAndOddFormsDoNotBlock_data();
    void changesOfOtherColumnsAndOddFormsDoNotBlock();
    void deleteRecord();
    void rowsOfARecordNeedTheRecord();
    void linkRowsNeedBothRows_data();
    void linkRowsNeedBothRows();
    void lockingReadWaitsForAnotherDesksRow_data();
    void lockingReadWaitsForAnotherDesksRow();
    void editOnEmptyDataSetIsRefused();
    void textConversions_data();
    void textConversions();
    void emptyTextAndNullStayApart();
    void floatTexts_data();
    void floatTexts();
    void shownFloatReadsBackTheSame_data();
    void shownFloatReadsBackTheSame();
    void detailFollowsMaster();
    void closingTheConnectionClosesDataSets();
    void reopenRunsThePreparedStatementAgain();
    void tableWritesArePreparedOnce();
    void statementsArePreparedAgainAfterReconnecting();
    void appendOnlyTableReadsNoRows();
    void preparedStatementFollowsAChangedTable();

private:
    // Both helpers return a new, closed dataset on m_con. It is owned by the test object, so it is
    // not deleted between tests.
    TADOQuery *query(const QString &sql);
    TADOTable *table(const QString &name);

    TestDatabase *m_db = nullptr;
    TADOConnection *m_con = nullptr;
};

void TestDataSets::initTestCase()
{
    // As the program sets it at start.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    m_db = new TestDatabase;
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_con = new TADOConnection;
    m_con->setDataSourceName("Velmoria");
    m_con->open();
}

void TestDataSets::cleanupTestCase()
{
    delete m_con;
    delete m_db;
}

void TestDataSets::init()
{
    // Only these three tables are cleared. Tests that use corsi or supervisori empty them
    // themselves. Each person gets cognome "Cognome X" and attivo 1, which several tests compare
    // against.
    for (const char *t : {"persone", "lavori", "conoscenzepersone"})
        m_con->execute(QString("delete from %1").arg(t));
    for (const char *p : {"A", "B", "C", "D", "E"})
        m_con->execute(QString("insert into persone (idpers, cognome, attivo) values ('%1', 'Cognome %1', 1)").arg(p));
}

TADOQuery *TestDataSets::query(const QString &sql)
{
    auto *q = new TADOQuery(this);
    q->setConnection(m_con);
    q->setSql({sql});
    return q;
}

TADOTable *TestDataSets::table(const QString &name)
{
    auto *t = new TADOTable(this);
    t->setConnection(m_con);
    t->setTableName(name);
    return t;
}

void TestDataSets::navigationAndEof()
{
    // Field names are matched without regard to case ("IDPERS"). After the loop, eof is true while
    // recNo stays 4, the zero-based last of five rows, so prior lands on D. An unknown field name
    // throws NameError.
    TADOQuery *q = query("select idpers from persone order by idpers");
    QCOMPARE(q->state(), DataSetState::Inactive);
    q->open();
    QCOMPARE(q->state(), DataSetState::Browse);
    QCOMPARE(q->recordCount(), 5);
    QStringList seen;
    for (q->first(); !q->eof(); q->next())
        seen << q->fieldByName("IDPERS").asString();
    QCOMPARE(seen, QStringList({"A", "B", "C", "D", "E"}));
    QCOMPARE(q->recNo(), 4); // stays on the last row
    q->prior();
    QCOMPARE(q->fieldByName("idpers").asString(), QString("D"));
    QVERIFY_THROWS_EXCEPTION(NameError, q->fieldByName("nope"));

    TADOQuery *empty = query("select idpers from persone where 1=0");
    empty->open();
    QVERIFY(empty->isEmpty());
    QVERIFY(empty->eof() && empty->bof());
    // An empty dataset is at both eof and bof, stands on -1, and reads its fields as null instead
    // of throwing.
    QCOMPARE(empty->recNo(), -1);
    QVERIFY(empty->fieldByName("idpers").isNull());
}

void TestDataSets::rereadKeepsTheRow_data()
{
    // The query stands on C, at position 2, and idpers is its key. If C is still there after a
    // change, reread finds it wherever it moved. If C was deleted, the same position is kept: D
    // now. If that position is past the end, the last row is used: B when C, D and E are gone.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing changed") << QString() << "C";
    QTest::newRow("rows added before it") << "insert into persone (idpers) values ('0'), ('1')" << "C";
    QTest::newRow("row itself deleted: same position") << "delete from persone where idpers='C'" << "D";
    QTest::newRow("it and later rows deleted: last row") << "delete from persone where idpers >= 'C'" << "B";
}

void TestDataSets::rereadKeepsTheRow()
{
    QFETCH(QString, change);
    TADOQuery *q = query("select idpers, cognome from persone order by idpers");
    q->setKeyFields({"idpers"});
    q->open();
    q->moveTo(2);
    if (!change.isEmpty())
        m_con->execute(change);
    q->reread();
    QTEST(q->fieldByName("idpers").asString(), "expected");
}

// reread on a closed query opens it and stands on the first row. On a query that was open and
// empty, it stands on the first row that has since appeared, Z1.
void TestDataSets::rereadOfClosedOrEmptyStandsOnFirst()
{
    TADOQuery *q = query("select idpers from persone order by idpers");
    q->reread();
    QVERIFY(q->active());
    QCOMPARE(q->fieldByName("idpers").asString(), QString("A"));

    TADOQuery *e = query("select idpers from persone where idpers like 'Z%' order by idpers");
    e->open();
    m_con->execute("insert into persone (idpers) values ('Z1'), ('Z2')");
    e->reread();
    QCOMPARE(e->fieldByName("idpers").asString(), QString("Z1"));
}

void TestDataSets::locateIsExact()
{
    // 'a' beside 'A' is one code where the database ignores case.
    m_con->execute("insert into persone (idpers) values ('AB'), ('a0')");
    TADOTable *t = table("persone");
    t->open();
    QVERIFY(t->locate("idpers", "C"));
    const int at = t->recNo();
    QVERIFY(!t->locate("idpers", "c"));  // case matters
    QVERIFY(!t->locate("idpers", "C ")); // no trimming
    QCOMPARE(t->recNo(), at);            // a miss leaves the row alone
    QVERIFY(!t->locate("idpers", "A0"));
    QVERIFY(t->locate("IDPERS", "a0"));
    QCOMPARE(t->fieldByName("idpers").asString(), QString("a0"));
    // Several fields are named in one string separated by ";", with one value each in the list.
    // Every field must match.
    QVERIFY(t->locate("idpers;cognome", QVariantList{"B", "Cognome B"}));
    QVERIFY(!t->locate("idpers;cognome", QVariantList{"B", "Cognome C"}));
}

void TestDataSets::insertPostAndCancel()
{
    TADOTable *t = table("persone");
    t->open();
    // append, post, insert and cancel each change the state once, giving the four signals counted.
    QSignalSpy states(t, &TDataSet::stateChanged);
    t->append();
    QCOMPARE(t->state(), DataSetState::Insert);
    // recordCount includes the pending new row: five stored rows plus one.
    QCOMPARE(t->recordCount(), 6);
    t->fieldByName("idpers").setValue("N'1");
    t->fieldByName("attivo").setValue(1);
    t->post();
    QCOMPARE(t->state(), DataSetState::Browse);
    // The doubled quote in the check shows the quote in "N'1" reached the database as typed.
    QCOMPARE(m_db->sqlite("select attivo from persone where idpers='N''1'"), QString("1"));

    t->insert();
    t->fieldByName("idpers").setValue("GONE");
    t->cancel();
    QCOMPARE(t->recordCount(), 6);
    QCOMPARE(m_db->sqlite("select count(*) from persone where idpers='GONE'"), QString("0"));
    QCOMPARE(states.count(), 4);

    // A refused post leaves the row pending, to be mended and posted again.
    t->append();
    t->fieldByName("idpers").setValue("A");
    // A post refused for a duplicate key throws DuplicateKeyError and keeps the Insert state with
    // the values entered. Correcting idpers and posting again stores the row.
    QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, t->post());
    QCOMPARE(t->state(), DataSetState::Insert);
    t->fieldByName("idpers").setValue("A2");
    t->post();
    QCOMPARE(m_db->sqlite("select count(*) from persone where idpers='A2'"), QString("1"));
}

void TestDataSets::editPostAndCancel()
{
    TADOTable *t = table("persone");
    t->open();
    QVERIFY(t->locate("idpers", "B"));
    // A value can be set only while editing or inserting: in Browse, setValue throws StateError.
    QVERIFY_THROWS_EXCEPTION(StateError, t->fieldByName("cognome").setValue("x"));
    t->edit();
    t->fieldByName("cognome").setValue("Nuovo");
    QCOMPARE(t->fieldByName("cognome").asString(), QString("Nuovo"));
    t->cancel();
    QCOMPARE(t->fieldByName("cognome").asString(), QString("Cognome B"));
    QCOMPARE(m_db->sqlite("select cognome from persone where idpers='B'"), QString("Cognome B"));

    t->edit();
    t->fieldByName("cognome").setValue("Nuovo");
    t->next(); // moving posts a pending edit
    QCOMPARE(t->state(), DataSetState::Browse);
    QCOMPARE(m_db->sqlite("select cognome from persone where idpers='B'"), QString("Nuovo"));
    // The count shows the post on moving changed only B's row.
    QCOMPARE(m_db->sqlite("select count(*) from persone where cognome='Nuovo'"), QString("1"));
}

void TestDataSets::newIdComesFromTheDatabase()
{
    // id is given by the database on post and read back into the field, growing with each row. The
    // edit after the loop changes the row with that id, so the update depends on the id being in
    // the dataset. The failure message prints the field type to help diagnose it.
    TADOTable *t = table("lavori");
    t->open();
    qlonglong previous = 0;
    for (int i = 0; i < 2; ++i) {
        t->append();
        t->fieldByName("idpers").setValue("A");
        t->post();
        const qlonglong id = t->fieldByName("id").asInteger();
        QVERIFY2(id > previous, qPrintable(QString("%1 after %2, %3").arg(id).arg(previous).arg(t->fieldByName("id").dataType().name())));
        previous = id;
    }
    t->edit();
    t->fieldByName("titolo").setValue("Tornitore");
    t->post();
    QCOMPARE(m_db->sqlite(QString("select titolo from lavori where id=%1").arg(previous)), QString("Tornitore"));
}

void TestDataSets::postOfAVanishedRowIsAnError()
{
    TADOTable *t = table("persone");
    t->open();
    QVERIFY(t->locate("idpers", "C"));
    t->edit();
    t->fieldByName("cognome").setValue("x");
    m_con->execute("delete from persone where idpers='C'");
    // A row deleted elsewhere during an edit makes post throw RecordNotFoundError. The dataset
    // stays in Edit, and nothing is written.
    QVERIFY_THROWS_EXCEPTION(RecordNotFoundError, t->post());
    QCOMPARE(t->state(), DataSetState::Edit);
    QCOMPARE(m_db->sqlite("select count(*) from persone where cognome='x'"), QString("0"));

    t->cancel();
    // A post with no field changed still checks that the row exists, so it is refused the same
    // way.
    t->edit(); // nothing changed: still told the row is gone
    QVERIFY_THROWS_EXCEPTION(RecordNotFoundError, t->post());
}

// The transaction of a post fails after it (here a later statement is
// refused): the row is pending again with the values entered, nothing of it
// is in the database, and the next post stores it once.
void TestDataSets::postUndoneByItsTransactionIsPendingAgain_data()
{
    // Covers a new row, a new row of a table that keeps no rows in memory, and an edit of C.
    QTest::addColumn<bool>("appendOnly");
    QTest::addColumn<QString>("edited"); // the code of the row changed; empty for a new row
    QTest::newRow("new row") << false << QString();
    QTest::newRow("new row of a table that only appends") << true << QString();
    QTest::newRow("changed row") << false << "C";
}

void TestDataSets::postUndoneByItsTransactionIsPendingAgain()
{
    QFETCH(bool, appendOnly);
    QFETCH(QString, edited);
    TADOTable *t = table("persone");
    t->setAppendOnly(appendOnly);
    t->open();
    if (edited.isEmpty()) {
        t->append();
        t->fieldByName("idpers").setValue("N");
        t->fieldByName("attivo").setValue(1);
    } else {
        QVERIFY(t->locate("idpers", edited));
        t->edit();
    }
    t->fieldByName("cognome").setValue("Nuovo");
    const DataSetState pending = t->state();
    const int rows = t->recordCount();
    const int row = t->recNo();
    const QString code = t->fieldByName("idpers").asString();

    // postInTransaction wraps the block in one transaction. The post succeeds, then the duplicate
    // insert of A is refused and everything is rolled back. The dataset must return to exactly the
    // state, row count, position and values it had before post. Only then does the later post
    // store the row once.
    QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, postInTransaction(m_con, t, [&] {
        t->post();
        m_con->execute("insert into persone (idpers, attivo) values ('A', 1)");
    }));
    QCOMPARE(t->state(), pending);
    QCOMPARE(t->recordCount(), rows);
    QCOMPARE(t->recNo(), row);
    QCOMPARE(t->fieldByName("idpers").asString(), code);
    QCOMPARE(t->fieldByName("cognome").asString(), QString("Nuovo"));
    QCOMPARE(m_db->sqlite("select count(*) from persone where cognome = 'Nuovo'"), QString("0"));

    t->post();
    QCOMPARE(t->state(), DataSetState::Browse);
    QCOMPARE(m_db->sqlite("select idpers from persone where cognome = 'Nuovo'"), code);
}

// Desk B confirmed the surname after desk A read it (or deleted the row):
// A's confirmation is refused and B's work stays, whatever the database's
// collation would take for equal.
void TestDataSets::aRowChangedByAnotherDeskIsNotOverwritten_data()
{
    // Letter case and a trailing blank are covered because a collation that ignores case or
    // trailing blanks would take these surnames as equal to "Cognome B". The check must still see
    // a change.
    QTest::addColumn<QVariant>("otherDesk"); // B's surname; null when B deleted the row
    QTest::newRow("another surname") << QVariant("Scrivania B");
    QTest::newRow("letter case only") << QVariant("COGNOME B");
    QTest::newRow("a blank added") << QVariant("Cognome B ");
    QTest::newRow("row deleted") << QVariant();
}

void TestDataSets::aRowChangedByAnotherDeskIsNotOverwritten()
{
    QFETCH(QVariant, otherDesk);
    TADOTable *t = table("persone");
    t->open();
    QVERIFY(t->locate("idpers", "B"));
    t->edit();
    t->fieldByName("cognome").setValue("Scrivania A");

    // A second connection and table stand for desk B, which changes or deletes B's row after desk
    // A has read it.
    TADOConnection other;
    other.setDataSourceName("Velmoria");
    other.open();
    TADOTable deskB;
    deskB.setConnection(&other);
    deskB.setTableName("persone");
    deskB.open();
    QVERIFY(deskB.locate("idpers", "B"));
    if (otherDesk.isNull()) {
        deskB.deleteRecord();
    } else {
        deskB.edit();
        deskB.fieldByName("cognome").setValue(otherDesk);
        deskB.post();
    }

    try {
        t->post();
        QFAIL("the second confirmation overwrote the first");
    } catch (const RecordNotFoundError &e) {
        // The refusal is a RecordNotFoundError whether B changed the row or deleted it, and its
        // Italian message says so.
        QVERIFY2(e.message().contains("modificato o eliminato da un altro utente"), qPrintable(e.message()));
    }
    // A keeps its entered value in Edit, so it can retry. The brackets make B's trailing blank
    // visible in the stored value. A deleted row gives empty output.
    QCOMPARE(t->state(), DataSetState::Edit);
    QCOMPARE(t->fieldByName("cognome").asString(), QString("Scrivania A"));
    QCOMPARE(m_db->sql("select '[' || cognome || ']' from persone where idpers='B'"),
             otherDesk.isNull() ? QString() : '[' + otherDesk.toString() + ']');
}

// Values another tool stored in a form this program does not read back as
// stored: changing them is no change by someone else.
void TestDataSets::oddStoredValuesCanBeChanged_data()
{
    // The rows after the MariaDB return run only on SQLite, which stores any kind of value in any
    // column.
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored"); // SQL of the value the other tool wrote
    QTest::addColumn<QVariant>("value"); // what this desk confirms
    // Values MariaDB takes too (in a session that is not strict, as many
    // tools run), in the form it turns them into.
    QTest::newRow("empty text in a date") << "persone" << "datadinascita" << "''" << QVariant(QDate(1990, 4, 3));
    QTest::newRow("Italian date in a date") << "persone" << "datadinascita" << "'03/04/1990'" << QVariant(QDate(1990, 4, 3));
    QTest::newRow("decimal comma in a cost") << "corsi" << "costo" << "'12,5'" << QVariant(12.5);
    QTest::newRow("word in a flag") << "persone" << "attivo" << "'si'" << QVariant(1);
    // The NUL is built with char(0) in SQL, so the stored text really contains it.
    QTest::newRow("NUL inside a text") << "persone" << "cognome" << "'prima' || char(0) || 'dopo'" << QVariant("Dopo");
    if (m_db->isMariaDb())
        return;
    QTest::newRow("day number in a date") << "conoscenzepersone" << "scadenza" << "2447985" << QVariant(QDate(2030, 1, 31));
    QTest::newRow("empty text in a cost") << "corsi" << "costo" << "''" << QVariant(7.25);
    QTest::newRow("empty text in a flag") << "conoscenzepersone" << "presente" << "''" << QVariant(1);
    QTest::newRow("Latin-1 text") << "persone" << "cognome" << "cast(x'63616666E8' as text)" << QVariant("Caffè");
    QTest::newRow("BLOB in a text") << "persone" << "note" << "x'00FF10'" << QVariant("nota");
    QTest::newRow("BLOB in a date") << "conoscenzepersone" << "scadenza" << "x'3230'" << QVariant(QDate(2030, 1, 31));
}

void TestDataSets::oddStoredValuesCanBeChanged()
{
    QFETCH(QString, tableName);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QVariant, value);
    // corsi is not cleared by init, so it is reset here to one course, C1. A knowledge row of B is
    // added for the rows that change conoscenzepersone.
    m_con->execute("delete from corsi");
    m_con->execute("insert into corsi (idcorso, costo) values ('C1', 1)");
    m_con->execute("insert into conoscenzepersone (idpers, idconosc, presente) values ('B', 'K1', 0)");
    // corsi is keyed by idcorso, and the other two tables by idpers with person B.
    const QString keyField = tableName == "corsi" ? "idcorso" : "idpers";
    const QString code = tableName == "corsi" ? "C1" : "B";
    // The odd value is written by another tool, bypassing the dataset, before the dataset reads
    // the row.
    m_db->sqlAsAnotherTool(QString("update %1 set %2 = %3 where %4 = '%5'").arg(tableName, column, stored, keyField, code));

    TADOTable *t = table(tableName);
    t->open();
    QVERIFY(t->locate(keyField, code));
    // The value as read is kept only to be shown in the failure messages.
    const QVariant read = t->fieldByName(column).value();
    t->edit();
    t->fieldByName(column).setValue(value);
    try {
        t->post();
    } catch (const DatabaseError &e) {
        QFAIL(qPrintable(QString("read %1: %2").arg(read.toString(), e.message())));
    }
    // Closing and reopening reads the value back from the database, not from the dataset's copy.
    t->close();
    t->open();
    QVERIFY(t->locate(keyField, code));
    const QVariant now = t->fieldByName(column).value();
    QVERIFY2(sameValue(now, value), qPrintable(QString("read %1, now %2").arg(read.toString(), now.toString())));
}

// What another desk did to columns this one does not change, and values
// another tool stored in a form of its own, let the update through.
void TestDataSets::changesOfOtherColumnsAndOddFormsDoNotBlock_data()
{
    QTest::addColumn<QString>("otherDesk");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("other column changed") << "update persone set nome = 'Altro' where idpers = 'B'"
                                          << "cognome" << QVariant("Nuovo");
    QTest::newRow("null read, set now") << "update persone set nome = NULL where idpers = 'B'"
                                        << "nome" << QVariant("Nome");
    QTest::newRow("date stored with a time of day")
        << "update persone set datadinascita = '1980-02-03 00:00:00' where idpers = 'B'"
        << "datadinascita" << QVariant(QDate(1981, 4, 5));
    QTest::newRow("flag of a computed value") << "update persone set attivo = 3 - 2 where idpers = 'B'"
                                              << "attivo" << QVariant(0);
}

void TestDataSets::changesOfOtherColumnsAndOddFormsDoNotBlock()
{
    QFETCH(QString, otherDesk);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    // A value stored in its own form is there before this desk reads the row.
    if (!otherDesk.contains(QLatin1String("'Altro'")))
        m_db->sql(otherDesk);
    TADOTable *t = table("persone");
    t->open();
    QVERIFY(t->locate("idpers", "B"));
    t->edit();
    // Each case sets one column. Its post must succeed although the row in the database differs
    // from the plain form this desk would have written.
    t->fieldByName(column).setValue(value);
    if (otherDesk.contains(QLatin1String("'Altro'")))
        m_db->sql(otherDesk);
    t->post();
    t->close();
    t->open();
    QVERIFY(t->locate("idpers", "B"));
    QVERIFY(sameValue(t->fieldByName(column).value(), value));
}

void TestDataSets::deleteRecord()
{
    TADOTable *t = table("persone");
    t->open();
    QVERIFY(t->locate("idpers", "E"));
    // Deleting the last row, E, moves to the new last row, D, and leaves four rows.
    t->deleteRecord();
    QCOMPARE(t->recordCount(), 4);
    QCOMPARE(t->fieldByName("idpers").asString(), QString("D"));
    QCOMPARE(m_db->sqlite("select count(*) from persone where idpers='E'"), QString("0"));
    m_con->execute("delete from persone where idpers='D'");
    // Deleting a row already deleted elsewhere throws RecordNotFoundError.
    QVERIFY_THROWS_EXCEPTION(RecordNotFoundError, t->deleteRecord());
}

// A row that belongs to a person is stored only while she is there: another
// desk may delete her after this one read its rows.
void TestDataSets::rowsOfARecordNeedTheRecord()
{
    TADOTable *t = table("lavori");
    // setOwner takes the field, the owner table, its key and a message in which %1 is replaced by
    // the code. Each post checks that the person still exists, as the message "La persona C non
    // c'è più" shows.
    t->setOwner("idpers", "persone", "idpers", "La persona %1 non c'è più");
    t->open();
    TADOConnection other;
    other.setDataSourceName("Velmoria");
    other.open();
    other.execute("delete from persone where idpers = 'C'");

    t->append();
    t->fieldByName("idpers").setValue("C");
    t->fieldByName("titolo").setValue("Tornitore");
    try {
        t->post();
        QFAIL("stored under a person who is gone");
    } catch (const RecordNotFoundError &e) {
        QCOMPARE(e.message(), QString("La persona C non c'è più"));
    }
    // The refused row stays pending in Insert with its values, and nothing reaches lavori.
    QCOMPARE(t->state(), DataSetState::Insert);
    QCOMPARE(m_db->sql("select count(*) from lavori"), QString("0"));

    // Under a person who is there it is stored, with the id it was given.
    t->fieldByName("idpers").setValue("B");
    t->post();
    // The edit right after the post updates the row by the id it was given, so the table still
    // holds exactly one row.
    t->edit();
    t->fieldByName("contratto").setValue("Fisso");
    t->post();
    QCOMPARE(m_db->sql("select idpers || titolo || contratto from lavori"), QString("BTornitoreFisso"));
}

// A link row joins the record it belongs to and an item of another table
// (here a person and her supervisor, both rows of the same table): either
// may be deleted at another desk before the row is stored.
void TestDataSets::linkRowsNeedBothRows_data()
{
    QTest::addColumn<QStringList>("deletedElsewhere");
    QTest::addColumn<QVariant>("supervisor");
    // An outcome with "|" is the stored row, written as idpers|idsupervisore or "-"|commenti.
    // Otherwise the outcome is the refusal message. linkedGone says whether the supervisor, rather
    // than the person, is named.
    QTest::addColumn<QString>("outcome"); // the row stored, or the message of the refusal
    QTest::addColumn<bool>("linkedGone");
    QTest::newRow("both there") << QStringList() << QVariant("B") << "C|B|visto" << false;
    QTest::newRow("item gone") << QStringList{"B"} << QVariant("B") << "Il supervisore B non c'è più" << true;
    QTest::newRow("record gone") << QStringList{"C"} << QVariant("B") << "La persona C non c'è più" << false;
    // When both rows are gone, the person is the one named.
    QTest::newRow("both gone: the record is named") << QStringList{"B", "C"} << QVariant("B")
                                                    << "La persona C non c'è più" << false;
    // With no supervisor named, there is no linked check, so the deletion of B does not matter and
    // the row is stored with "-".
    QTest::newRow("no item named") << QStringList{"B"} << QVariant() << "C|-|visto" << false;
}

void TestDataSets::linkRowsNeedBothRows()
{
    QFETCH(QStringList, deletedElsewhere);
    QFETCH(QVariant, supervisor);
    QFETCH(QString, outcome);
    QFETCH(bool, linkedGone);
    // init does not clear supervisori, so it is emptied here.
    m_con->execute("delete from supervisori");
    TADOTable *t = table("supervisori");
    t->setOwner("idpers", "persone", "idpers", "La persona %1 non c'è più");
    t->setLinked("idsupervisore", "persone", "idpers", "Il supervisore %1 non c'è più");
    t->open();
    // The deletions go through m_db, outside m_con, after the table is open, as another desk's
    // would.
    for (const QString &code : deletedElsewhere)
        m_db->sql(QStringLiteral("delete from persone where idpers = '%1'").arg(code));

    t->append();
    t->fieldByName("idpers").setValue("C");
    t->fieldByName("idsupervisore").setValue(supervisor);
    t->fieldByName("relazione").setValue("capo");
    if (outcome.contains('|')) {
        t->post();
        // Stored once, with the id it was given.
        t->edit();
        t->fieldByName("commenti").setValue("visto");
        t->post();
        QCOMPARE(m_db->sql("select idpers || '|' || coalesce(idsupervisore, '-') || '|' || commenti from supervisori"),
                 outcome);
        return;
    }
    try {
        t->post();
        QFAIL("stored though a row it names is gone");
    } catch (const LinkedRowNotFoundError &e) {
        QVERIFY2(linkedGone, qPrintable(e.message()));
        QCOMPARE(e.message(), outcome);
    } catch (const RecordNotFoundError &e) {
        QVERIFY2(!linkedGone, qPrintable(e.message()));
        QCOMPARE(e.message(), outcome);
    }
    QCOMPARE(t->state(), DataSetState::Insert);
    QCOMPARE(m_db->sql("select count(*) from supervisori"), QString("0"));
}

void TestDataSets::lockingReadWaitsForAnotherDesksRow_data()
{
    QTest::addColumn<bool>("locking");
    QTest::newRow("locking read") << true;
    QTest::newRow("plain read") << false;
}

// Another desk has stored a row and not yet committed it: a locking read
// waits for its commit and reads the row; a plain read passes it over. The
// other desk commits once the locking read waits for it, or, after a plain
// read that never waits, some seconds later.
void TestDataSets::lockingReadWaitsForAnotherDesksRow()
{
    QFETCH(bool, locking);
    if (!m_db->isMariaDb())
        QSKIP("The embedded database lets a read go on beside a writer: a transaction that writes first holds "
              "other desks off instead");
    const PatientSession reader(m_con, *m_db);
    // On a locking read, the other process commits once this session waits for its lock. On a
    // plain read, which never waits, it commits after SLEEP(5).
    const QString untilCommit =
        locking ? TestDatabase::untilSessionWaitsForALock(reader.id()) : QString("SELECT SLEEP(5);\n");
    std::unique_ptr<QProcess> other = m_db->startSql(
        "BEGIN;\nINSERT INTO persone (idpers, cognome, attivo) VALUES ('F', 'Nuova', 1);\n"
        "SELECT 'inserita';\n" + untilCommit + "COMMIT;\n");
    QByteArray said;
    // Reading starts only after the other process reports its insert, so F is still uncommitted
    // when the SELECT runs.
    QVERIFY2(TestDatabase::untilItSays(*other, "inserita", &said), said.constData());

    TADOQuery *q = query("SELECT idpers FROM persone ORDER BY idpers");
    q->setLockingRead(locking);
    QStringList read;
    // The read runs inside a transaction, where a locking read takes its locks.
    runInTransaction(m_con, [&] {
        q->open();
        for (q->first(); !q->eof(); q->next())
            read << q->fieldByName("idpers").asString();
        q->close();
    });
    // failureOf returns the other process's error text, empty when it committed.
    const QString missed = TestDatabase::failureOf(*other);
    QVERIFY2(missed.isEmpty(), qPrintable(missed));
    // F is seen only by the locking read, which waited for the commit.
    QCOMPARE(read.contains("F"), locking);
}

void TestDataSets::editOnEmptyDataSetIsRefused()
{
    TADOTable *t = table("conoscenzepersone");
    t->open();
    // Edit on a table with no rows throws StateError and leaves the dataset in Browse.
    QVERIFY_THROWS_EXCEPTION(StateError, t->edit());
    QCOMPARE(t->state(), DataSetState::Browse);
    TADOQuery *q = query("select * from persone");
    q->open();
    // A query can be put in Edit and given values, but its post is refused, since it writes
    // nothing.
    q->edit();
    q->fieldByName("cognome").setValue("x");
    QVERIFY_THROWS_EXCEPTION(StateError, q->post()); // a query is read-only
}

void TestDataSets::textConversions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("fails");
    // The integer is trimmed before conversion, and empty text becomes null for a number. Text
    // fields keep blanks and quotes as typed. Dates are read as dd/mm/yyyy or ISO, and 31/02 is
    // rejected.
    QTest::newRow("integer") << "attivo" << " 1 " << QVariant(1LL) << false;
    QTest::newRow("integer from letters") << "attivo" << "uno" << QVariant() << true;
    QTest::newRow("integer from empty is null") << "attivo" << "" << QVariant() << false;
    QTest::newRow("date dd/mm/yyyy") << "datadinascita" << "03/04/1990" << QVariant(QDate(1990, 4, 3)) << false;
    QTest::newRow("date iso") << "datadinascita" << "1990-04-03" << QVariant(QDate(1990, 4, 3)) << false;
    QTest::newRow("bad date") << "datadinascita" << "31/02/1990" << QVariant() << true;
    QTest::newRow("text kept as typed") << "cognome" << " D'Amico " << QVariant(" D'Amico ") << false;
    // The driver would store "prima" alone.
    QTest::newRow("text with a NUL") << "cognome" << QString("prima") + QChar(0) + "dopo" << QVariant() << true;
}

void TestDataSets::textConversions()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QFETCH(bool, fails);
    TADOTable *t = table("persone");
    t->open();
    t->append();
    t->fieldByName("idpers").setValue("CONV");
    if (fails) {
        // A refused text throws ConversionError. The row is cancelled, so no CONV row stays
        // behind.
        QVERIFY_THROWS_EXCEPTION(ConversionError, t->fieldByName(field).setAsString(text));
        t->cancel();
        return;
    }
    t->fieldByName(field).setAsString(text);
    t->post();
    // After reread the row is found again by locate before its stored value is compared.
    t->reread();
    QVERIFY(t->locate("idpers", "CONV"));
    const QVariant stored = t->fieldByName(field).value();
    QCOMPARE(stored.isNull(), expected.isNull());
    if (!expected.isNull())
        QVERIFY2(sameValue(stored, expected), qPrintable(stored.toString()));
}

void TestDataSets::emptyTextAndNullStayApart()
{
    TADOTable *t = table("persone");
    t->open();
    t->append();
    t->fieldByName("idpers").setValue("EMPTY");
    t->fieldByName("cognome").setValue(QString(""));
    t->fieldByName("nome").setValue(QVariant());
    t->post();
    // The empty string must be stored as '' and the null as NULL, not one as the other.
    QCOMPARE(m_db->sqlite("select count(*) from persone where idpers='EMPTY' and cognome = '' and nome is null"),
             QString("1"));
}

void TestDataSets::floatTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // null when the text is refused
    QTest::newRow("decimal comma") << "1,25" << QVariant(1.25);
    QTest::newRow("blanks and sign") << " -3,5 " << QVariant(-3.5);
    QTest::newRow("whole number") << "1250" << QVariant(1250.0);
    QTest::newRow("exponent") << "1,5E+3" << QVariant(1500.0);
    // Neither read as 1250 nor as 1,25: the user is asked.
    QTest::newRow("point as thousands") << "1.250" << QVariant();
    QTest::newRow("point as decimals") << "1.25" << QVariant();
    QTest::newRow("two commas") << "1,2,3" << QVariant();
    QTest::newRow("letters") << "dieci" << QVariant();
    QTest::newRow("nan") << "nan" << QVariant();
    QTest::newRow("NaN") << "NaN" << QVariant();
    QTest::newRow("inf") << "inf" << QVariant();
    QTest::newRow("-inf") << "-inf" << QVariant();
    QTest::newRow("too large") << "1e400" << QVariant();
}

void TestDataSets::floatTexts()
{
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    m_con->execute("delete from corsi");
    m_con->execute("insert into corsi (idcorso, costo) values ('C1', 7.5)");
    TADOTable *t = table("corsi");
    t->open();
    t->edit();
    if (expected.isNull()) {
        try {
            t->fieldByName("costo").setAsString(text);
            QFAIL("the text was taken");
        } catch (const ConversionError &e) {
            QCOMPARE(QString::fromUtf8(e.what()),
                     QString("'%1' non è un numero valido: scrivere ad esempio 1250,75").arg(text));
        }
        // After a refused text the field keeps 7.5, and the post stores it unchanged.
        t->post();
        QCOMPARE(m_db->sqlite("select costo from corsi"), QString("7.5"));
        return;
    }
    t->fieldByName("costo").setAsString(text);
    t->post();
    QCOMPARE(m_db->sqlite("select costo from corsi").toDouble(), expected.toDouble());
}

void TestDataSets::shownFloatReadsBackTheSame_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("decimals") << 1.25 << "1,25";
    QTest::newRow("thousands") << 1250.0 << "1250";
    QTest::newRow("negative") << -3.5 << "-3,5";
    QTest::newRow("not exact in binary") << 0.1 << "0,1";
    QTest::newRow("many digits") << 123456789012.5 << "123456789012,5";
    QTest::newRow("huge") << 1e20 << "1E+20";
}

void TestDataSets::shownFloatReadsBackTheSame()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    m_con->execute("delete from corsi");
    m_con->execute("insert into corsi (idcorso) values ('C1')");
    TADOTable *t = table("corsi");
    t->open();
    t->edit();
    t->fieldByName("costo").setValue(value);
    t->post();
    t->reread();
    QCOMPARE(t->fieldByName("costo").asString(), shown);
    t->edit();
    t->fieldByName("costo").setAsString(shown);
    QCOMPARE(t->fieldByName("costo").asFloat(), value);
}

void TestDataSets::detailFollowsMaster()
{
    m_con->execute("insert into conoscenzepersone (idpers, idconosc, presente) values ('A', 'K1', 0), ('B', 'K1', 1)");
    // The master gives persons A, B and C, each with the constant idconosc 'K1'. The field lists
    // separated by ";" pair master fields with detail fields.
    TADOQuery *master = query("select idpers, 'K1' as idconosc from persone where idpers in ('A','B','C') order by idpers");
    TDataSource source(this, master);
    TADOTable *detail = table("conoscenzepersone");
    detail->setMasterSource(&source, "idpers;idconosc", "idpers;idconosc");
    master->open();
    detail->open();
    // At open the detail holds only A's row. Moving the master to B moves the detail to B's row,
    // and the edit changes only that row.
    QCOMPARE(detail->recordCount(), 1);
    QCOMPARE(detail->fieldByName("presente").asInteger(), 0LL);
    master->next();
    QCOMPARE(detail->fieldByName("idpers").asString(), QString("B"));
    QCOMPARE(detail->fieldByName("presente").asInteger(), 1LL);
    detail->edit();
    detail->fieldByName("presente").setValue(0);
    detail->post();
    QCOMPARE(m_db->sqlite("select presente from conoscenzepersone where idpers='B'"), QString("0"));
    QCOMPARE(m_db->sqlite("select presente from conoscenzepersone where idpers='A'"), QString("0"));
    // C has no knowledge row, and a closed master also leaves the detail empty.
    master->next(); // 'C' has no row
    QVERIFY(detail->isEmpty());
    master->close();
    QVERIFY(detail->isEmpty());
}

void TestDataSets::closingTheConnectionClosesDataSets()
{
    TADOConnection con;
    con.setDataSourceName("Velmoria");
    con.open();
    TADOQuery q;
    q.setConnection(&con);
    q.setSql({"select * from persone"});
    q.open();
    // Closing the connection deactivates its datasets, and opening one on a closed connection
    // throws DatabaseError.
    con.close();
    QVERIFY(!q.active());
    QVERIFY(!con.connected());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, q.open());
}

void TestDataSets::reopenRunsThePreparedStatementAgain()
{
    TADOQuery *q = query("select cognome from persone where idpers = :p");
    // statementsPrepared counts the connection's prepares. Four opens with new parameter values
    // add only one, and a code with no row ("NONE") reads an empty string.
    const int before = m_con->statementsPrepared();
    for (const char *p : {"A", "C", "E", "NONE"}) {
        q->close();
        q->setParameter("p", QString::fromLatin1(p));
        q->open();
        QCOMPARE(q->fieldByName("cognome").asString(), QString::fromLatin1(p) == "NONE" ? QString() : QString("Cognome %1").arg(p));
    }
    QCOMPARE(m_con->statementsPrepared(), before + 1);

    // Another text is another statement.
    q->setSql({"select count(*) from persone where idpers <> :p"});
    q->setParameter("p", "A");
    q->open();
    QCOMPARE(q->field(0).asInteger(), 4);
    QCOMPARE(m_con->statementsPrepared(), before + 2);
}

void TestDataSets::tableWritesArePreparedOnce()
{
    TADOTable *t = table("persone");
    t->open();
    // Three inserts share one prepared statement, the two updates a second one, and the two
    // deletes a third: three in all. A is deleted too, as the final check confirms.
    const int before = m_con->statementsPrepared();
    for (const char *p : {"N1", "N2", "N3"}) {
        t->append();
        t->fieldByName("idpers").setValue(QString::fromLatin1(p));
        t->fieldByName("attivo").setValue(1);
        t->post();
    }
    QCOMPARE(m_con->statementsPrepared(), before + 1);
    for (const char *p : {"N1", "N2"}) {
        QVERIFY(t->locate("idpers", QString::fromLatin1(p)));
        t->edit();
        t->fieldByName("cognome").setValue(QString("Nuovo %1").arg(p));
        t->post();
    }
    for (const char *p : {"N3", "A"}) {
        QVERIFY(t->locate("idpers", QString::fromLatin1(p)));
        t->deleteRecord();
    }
    QCOMPARE(m_con->statementsPrepared(), before + 3);
    QCOMPARE(m_db->sqlite("select group_concat(idpers || '=' || ifnull(cognome, '-'), ' ') from "
                          "(select * from persone where idpers like 'N%' or idpers = 'A' order by idpers)"),
             QString("N1=Nuovo N1 N2=Nuovo N2"));
}

void TestDataSets::statementsArePreparedAgainAfterReconnecting()
{
    // Closing the connection frees the prepared queries with it: Qt warns
    // about a query that outlives its connection.
    QTest::failOnWarning(QRegularExpression("still in use"));
    TADOConnection con;
    con.setDataSourceName("Velmoria");
    con.open();
    TADOQuery q;
    q.setConnection(&con);
    q.setSql({"select count(*) from persone"});
    q.open();
    con.close();
    con.open();
    m_con->execute("insert into persone (idpers, attivo) values ('F', 1)");
    q.open();
    // Six rows, because F was committed through m_con. The count of 2 shows the SELECT was
    // prepared once before the close and once again after the reopen.
    QCOMPARE(q.field(0).asInteger(), 6);
    QCOMPARE(con.statementsPrepared(), 2);
}

void TestDataSets::appendOnlyTableReadsNoRows()
{
    TADOTable *t = table("conoscenzepersone");
    // An append-only table reads no stored rows, not even A/K1, yet knows its fields. Each post
    // writes at once and keeps nothing, so recordCount stays 0 and the table stays at eof.
    t->setAppendOnly(true);
    m_con->execute("insert into conoscenzepersone (idpers, idconosc, presente) values ('A', 'K1', 1)");
    t->open();
    QCOMPARE(t->recordCount(), 0);
    QVERIFY(t->fieldIndex("presente") >= 0);
    for (const char *k : {"K2", "K3"}) {
        t->append();
        t->fieldByName("idpers").setValue("A");
        t->fieldByName("idconosc").setValue(QString::fromLatin1(k));
        t->fieldByName("presente").setValue(0);
        t->post();
        // Stored at once, and not kept in memory.
        QCOMPARE(t->recordCount(), 0);
        QVERIFY(t->eof());
    }
    QCOMPARE(m_db->sqlite("select group_concat(idconosc || presente, ' ') from "
                          "(select * from conoscenzepersone order by idconosc)"),
             QString("K11 K20 K30"));

    // A refused row stays pending, to be mended or cancelled.
    t->append();
    t->fieldByName("idpers").setValue("A");
    t->fieldByName("idconosc").setValue("K1");
    // The duplicate A/K1 is refused but stays pending in Insert until it is cancelled, leaving no
    // rows.
    QVERIFY_THROWS_EXCEPTION(DuplicateKeyError, t->post());
    QCOMPARE(t->state(), DataSetState::Insert);
    t->cancel();
    QCOMPARE(t->recordCount(), 0);
}

// An upgrade script may alter a table while a dataset keeps its SELECT
// prepared: the next open reads the table as it now is.
void TestDataSets::preparedStatementFollowsAChangedTable()
{
    m_con->execute("create table scratch (a integer)");
    m_con->execute("insert into scratch (a) values (1)");
    TADOQuery *q = query("select * from scratch");
    // The query is closed before the ALTER. The next open must see column b with its value, not
    // the one-column shape it was prepared with.
    q->open();
    QCOMPARE(q->fieldCount(), 1);
    q->close();
    m_con->execute("alter table scratch add column b varchar(10)");
    m_con->execute("update scratch set b = 'x'");
    q->open();
    QCOMPARE(q->fieldNames(), QStringList({"a", "b"}));
    QCOMPARE(q->fieldByName("b").asString(), QString("x"));
    q->close();
    // scratch is dropped here because init does not clear it.
    m_con->execute("drop table scratch");
}

QTEST_GUILESS_MAIN(TestDataSets)
#include "tst_datasets.moc"
