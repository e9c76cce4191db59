// Reading the schema version and running the upgrade scripts.
#include "data/SchemaUpgrade.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"
#include "support/TestDatabase.h"

#include <QtTest>

namespace {

// The one script name every test here writes or copies. The tests expect a successful check to
// move the version read from the info table from "0.0.0" to "0.1.0 alfa", so the name and that
// pair of versions go together.
const char *const ScriptName = "Upgrade0_1_0alfa.sql";

// A new database at "0.0.0", the connection the program would use, and a
// folder for the scripts of one case.
struct Fixture
{
    // If the test database is not valid, the constructor returns before opening anything and
    // leaves the connection closed. Each test then stops at its own QVERIFY2 on db.isValid()
    // before it touches the connection.
    Fixture()
    {
        if (!db.isValid())
            return;
        // The connection is opened by data source name, as the program opens it. version() and
        // rows() read through db instead, so they see what was committed, not what this connection
        // holds.
        connection.setDataSourceName(QStringLiteral("Velmoria"));
        connection.open();
        versionQuery.setConnection(&connection);
        // The query is given SchemaUpgrade's own version SQL, so the upgrade reads the version
        // exactly as the program does. onlyTheStartingVersionRuns checks that the query is closed
        // again afterwards.
        versionQuery.setSql({QLatin1String(SchemaUpgrade::VersionQuery)});
    }

    // The bytes are written as given, with no encoding or line-end conversion, so the cases can
    // feed CR LF and Latin-1 bytes. A failed QVERIFY or QCOMPARE here returns only from this
    // helper, but the test is already marked failed.
    void writeScript(const QByteArray &bytes) const
    {
        QFile file(scripts.filePath(QLatin1String(ScriptName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // What the check does, and the message it fails with ("" on success).
    QString check()
    {
        // A new SchemaUpgrade is built on every call, so each call reads the version and the
        // folder afresh, as a new start of the program would. missingScriptIsSkipped relies on
        // this by calling check twice.
        SchemaUpgrade upgrade(&connection, &versionQuery, scripts.path());
        try {
            upgrade.check();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    // Read from the file, past the layer under test.
    QString version() const { return db.sqlite(QStringLiteral("SELECT valore FROM info WHERE info='versione'")); }
    // Rows of table t, or -1 when it does not exist.
    int rows(const QString &table) const
    {
        // -1 tells a table that was never created, or was rolled back, from an empty one (0).
        // MariaDB leaves an empty table behind after a failed step.
        if (!db.hasTable(table))
            return -1;
        return db.sqlite(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
    }

    // Members are destroyed in reverse order: the query goes before its connection, and the
    // connection before the database and the scripts folder.
    TestDatabase db;
    QTemporaryDir scripts;
    TADOConnection connection;
    TADOQuery versionQuery;
};

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void scriptLines_data();
    void scriptLines();
    void stepRunsWholeOrNotAtAll_data();
    void stepRunsWholeOrNotAtAll();
    void onlyTheStartingVersionRuns_data();
    void onlyTheStartingVersionRuns();
    void missingScriptIsSkipped();
    void deliveredScriptIndexesTheJoins();
};

// The rows define how readScript splits a file. It splits on LF only and drops every CR, even a
// lone one: "a\r\nb\rc\r\n" gives "a", "bc". It trims nothing. A final LF ends the last line
// instead of starting a new one. Bytes that are not valid UTF-8 are read as Latin-1, so 0xE8 alone
// gives the same è as the UTF-8 bytes C3 A8.
void TestSchemaUpgrade::scriptLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty file") << QByteArray() << QStringList();
    QTest::newRow("final line feed starts no line") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("last line without line feed") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("blank lines are kept") << QByteArray("a\n\nb\n\n") << QStringList{"a", "", "b", ""};
    // A lone LF still gives one empty line, while an empty file gives none.
    QTest::newRow("only a line feed") << QByteArray("\n") << QStringList{""};
    QTest::newRow("carriage returns dropped") << QByteArray("a\r\nb\rc\r\n") << QStringList{"a", "bc"};
    QTest::newRow("blanks kept") << QByteArray("  a ;\t\n") << QStringList{"  a ;\t"};
    QTest::newRow("utf-8 text") << QByteArray("'caff\xc3\xa8'\n") << QStringList{QString::fromUtf8("'caff\xc3\xa8'")};
    QTest::newRow("latin-1 text") << QByteArray("'caff\xe8'\n") << QStringList{QString::fromUtf8("'caff\xc3\xa8'")};
}

void TestSchemaUpgrade::scriptLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // The temporary folder and its file are removed when dir goes out of scope at the end of each
    // row.
    QTemporaryDir dir;
    QFile file(dir.filePath("s.sql"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QCOMPARE(SchemaUpgrade::readScript(file.fileName()), lines);
}

// Each line of a script is run as one statement, in file order. The cases check that a failing
// statement undoes the whole step and leaves the version at "0.0.0".
void TestSchemaUpgrade::stepRunsWholeOrNotAtAll_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("error");   // pattern of the message, empty when it succeeds
    QTest::addColumn<int>("t1");          // rows of t1 afterwards, -1 for no table
    QTest::addColumn<int>("t2");
    // The same where the database commits a change of the schema at once
    // (MariaDB): the tables a failed step created stay, empty.
    QTest::addColumn<int>("t1Kept");
    QTest::addColumn<int>("t2Kept");

    // The second statement needs the first and the third the second: they
    // run in file order.
    QTest::newRow("three statements")
        << QByteArray("CREATE TABLE t1 (a INTEGER)\nINSERT INTO t1 VALUES (1)\nCREATE TABLE t2 AS SELECT * FROM t1\n")
        << "" << 1 << 1 << 1 << 1;
    // Under SQLite the failure rolls back the CREATE of t1 (-1). Under MariaDB t1 stays, empty
    // (0), and t2 is never reached.
    QTest::newRow("second of three fails")
        << QByteArray("CREATE TABLE t1 (a INTEGER)\nINSERT INTO nosuchtable VALUES (1)\nCREATE TABLE t2 (a INTEGER)\n")
        << "nosuchtable" << -1 << -1 << 0 << -1;
    // The third statement duplicates the existing 'versione' row. The pattern accepts the SQLite
    // text ("UNIQUE") and the MariaDB text ("Duplicate entry"). The row inserted into t1 is undone
    // on both databases.
    QTest::newRow("last fails after rows written")
        << QByteArray("CREATE TABLE t1 (a INTEGER)\nINSERT INTO t1 VALUES (1)\nINSERT INTO info (info) VALUES ('versione')\n")
        << "UNIQUE|Duplicate entry" << -1 << -1 << 0 << -1;
    QTest::newRow("empty script") << QByteArray() << "" << -1 << -1 << -1 << -1;
    // Words after a colon inside comments, ":30" and ":ora?", must not be taken as parameters to
    // bind. Both statements still run.
    QTest::newRow("comments holding colon words")
        << QByteArray("/* dalle 08:30 */ CREATE TABLE t1 (a INTEGER)\nINSERT INTO t1 VALUES (1) -- ore :ora?\n")
        << "" << 1 << -1 << 1 << -1;
    QTest::newRow("blank line in the middle")
        << QByteArray("CREATE TABLE t1 (a INTEGER)\n\nINSERT INTO t1 VALUES (1)\n") << "" << 1 << -1 << 1 << -1;
    QTest::newRow("windows line ends")
        << QByteArray("CREATE TABLE t1 (a INTEGER)\r\nINSERT INTO t1 VALUES (1)\r\n") << "" << 1 << -1 << 1 << -1;
    // Each line runs alone, so "CREATE TABLE t1" fails without its column list. The two
    // alternatives in the pattern are the SQLite message and the MariaDB message.
    QTest::newRow("statement split over two lines")
        << QByteArray("CREATE TABLE t1\n(a INTEGER)\n") << "incomplete input|at least 1 column" << -1 << -1 << -1 << -1;
    // A script that deletes the version row fails with a message naming 'versione' instead of
    // committing. The version is read back as "0.0.0".
    QTest::newRow("script removes the version row")
        << QByteArray("CREATE TABLE t1 (a INTEGER)\nDELETE FROM info WHERE info = 'versione'\n") << "versione" << -1 << -1
        << 0 << -1;
}

void TestSchemaUpgrade::stepRunsWholeOrNotAtAll()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, error);
    QFETCH(int, t1);
    QFETCH(int, t2);
    QFETCH(int, t1Kept);
    QFETCH(int, t2Kept);
    Fixture f;
    QVERIFY2(f.db.isValid(), qPrintable(f.db.error()));
    f.writeScript(script);

    const QString message = f.check();
    if (error.isEmpty()) {
        QCOMPARE(message, QString());
        QCOMPARE(f.version(), QString("0.1.0 alfa"));
    } else {
        // The error column is a case-insensitive regular expression, so "|" separates the wordings
        // of the two databases.
        QVERIFY2(message.contains(QRegularExpression(error, QRegularExpression::CaseInsensitiveOption)),
                 qPrintable(message));
        QCOMPARE(f.version(), QString("0.0.0"));
    }
    // Whether the step succeeds or fails, no transaction may be left open on the program's
    // connection.
    QVERIFY(!f.connection.inTransaction());
    QCOMPARE(f.rows("t1"), f.db.isMariaDb() ? t1Kept : t1);
    QCOMPARE(f.rows("t2"), f.db.isMariaDb() ? t2Kept : t2);
}

// Only the exact text "0.0.0" starts the script. A trailing blank, an empty value, NULL or a
// missing row reads as some other version and runs nothing.
void TestSchemaUpgrade::onlyTheStartingVersionRuns_data()
{
    QTest::addColumn<QString>("setVersion"); // SQL that puts the version row in place
    QTest::addColumn<QString>("versionRead");
    QTest::addColumn<bool>("runs");
    QTest::newRow("0.0.0") << "" << "0.0.0" << true;
    QTest::newRow("trailing blank") << "UPDATE info SET valore = '0.0.0 '" << "0.0.0 " << false;
    QTest::newRow("0.1.0 alfa") << "UPDATE info SET valore = '0.1.0 alfa'" << "0.1.0 alfa" << false;
    QTest::newRow("program's own") << "UPDATE info SET valore = '0.3.0 Beta'" << "0.3.0 Beta" << false;
    QTest::newRow("greater than the program's") << "UPDATE info SET valore = '1.0'" << "1.0" << false;
    QTest::newRow("empty") << "UPDATE info SET valore = ''" << "" << false;
    QTest::newRow("null") << "UPDATE info SET valore = NULL" << "" << false;
    QTest::newRow("no version row") << "DELETE FROM info" << "" << false;
}

void TestSchemaUpgrade::onlyTheStartingVersionRuns()
{
    QFETCH(QString, setVersion);
    QFETCH(QString, versionRead);
    QFETCH(bool, runs);
    Fixture f;
    QVERIFY2(f.db.isValid(), qPrintable(f.db.error()));
    // An empty setVersion keeps the "0.0.0" row that the new database starts with.
    if (!setVersion.isEmpty())
        f.connection.execute(setVersion);
    const QString before = f.version();
    f.writeScript("CREATE TABLE marker (a INTEGER)\n");

    SchemaUpgrade upgrade(&f.connection, &f.versionQuery, f.scripts.path());
    // check is called directly, not through Fixture::check, so any exception fails the test: every
    // row must end without error, whether the script ran or not.
    upgrade.check();
    QCOMPARE(upgrade.version(), versionRead);
    // rows("marker") is 0 only when the script created the table; otherwise it is -1.
    QCOMPARE(f.rows("marker") == 0, runs);
    QCOMPARE(f.version(), runs ? QString("0.1.0 alfa") : before);
    QVERIFY(!f.versionQuery.active());
}

void TestSchemaUpgrade::missingScriptIsSkipped()
{
    Fixture f;
    QVERIFY2(f.db.isValid(), qPrintable(f.db.error()));
    // A folder of that name is not a script either.
    QVERIFY(QDir(f.scripts.path()).mkdir(QLatin1String(ScriptName)));
    QCOMPARE(f.check(), QString());
    QCOMPARE(f.version(), QString("0.0.0"));
    QVERIFY(!f.connection.inTransaction());
    // And the next start tries again.
    QVERIFY(QDir(f.scripts.path()).rmdir(QLatin1String(ScriptName)));
    f.writeScript("CREATE TABLE t1 (a INTEGER)\n");
    QCOMPARE(f.check(), QString());
    QCOMPARE(f.version(), QString("0.1.0 alfa"));
}

void TestSchemaUpgrade::deliveredScriptIndexesTheJoins()
{
    Fixture f;
    QVERIFY2(f.db.isValid(), qPrintable(f.db.error()));
    // VELMORIA_SOURCE_DIR is a macro giving the source folder, so the test runs the script that is
    // shipped, not one written here.
    QVERIFY(QFile::copy(QStringLiteral(VELMORIA_SOURCE_DIR "/upgrade/") + ScriptName,
                        f.scripts.filePath(QLatin1String(ScriptName))));
    QCOMPARE(f.check(), QString());
    QCOMPARE(f.version(), QString("0.1.0 alfa"));
    // The lookups of the person window and the reports go by these columns.
    const QStringList expected{"conoscenzepersone(idconosc)", "mansionipersone(idmansione)",
                               "mansioniconoscenze(idconosc)", "corsipersone(idpers)",
                               "corsiconoscenze(idconosc)", "lavori(idpers)", "esperienze(idpers)",
                               "istruzione(idpers)", "supervisori(idpers)", "sottoposti(idpers)"};
    // Each entry is split at "(": section('(', 0, 0) gives the table, and section('(',
    // 1).chopped(1) gives the column without ")". For example, "lavori(idpers)" gives "lavori" and
    // "idpers". The index must have that column first.
    for (const QString &index : expected) {
        const QString table = index.section('(', 0, 0);
        const QString column = index.section('(', 1).chopped(1);
        QVERIFY2(f.db.hasIndexLeadingWith(table, column), qPrintable(index));
    }
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
