// The set-up script that makes the embedded database and the data source.
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "support/TestDatabase.h"

#include <QtTest>

class TestSetup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void createsDataSourceAndSchema();
    void secondRunChangesNothing();
    void neverOverwritesAnExistingDataSource();
    void missingDatabaseIsNotCreatedButReported();
    void schemaIsBuiltIntoAnEmptyFile();
    void serverSetUpKeepsAnExistingSourceAndThePasswordToItself();
};

// The same program runs against the embedded database and against the
// MariaDB test server; each case is about one of the two set-up scripts.
void TestSetup::init()
{
    const bool serverRun = qEnvironmentVariable("VELMORIA_TEST_DB") == QLatin1String("mariadb");
    const bool serverCase = QByteArray(QTest::currentTestFunction()).startsWith("server");
    if (serverRun != serverCase)
        QSKIP(serverCase ? "MariaDB set-up: runs in the MariaDB run" : "embedded database set-up");
}

static QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void TestSetup::createsDataSourceAndSchema()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const QString ini = readAll(db.odbcIni());
    QVERIFY(ini.contains("[Velmoria]"));
    QVERIFY(ini.contains(QRegularExpression("Driver\\s*=\\s*/\\S+libsqlite3odbc\\.so")));
    for (const char *setting : {"BigInt      = 1", "JournalMode = WAL", "SyncPragma  = NORMAL", "Timeout", "NoCreat     = 1"})
        QVERIFY2(ini.contains(setting), setting);
    QVERIFY(!ini.contains("NoTXN"));

    QCOMPARE(db.tableCount(), 17);
    QCOMPARE(db.sqlite("select valore from info where info='versione'"), QString("0.0.0"));
    QVERIFY(db.sqlite("select count(*) from statocorsi").toInt() > 0);

    TADOConnection con;
    con.setDataSourceName("Velmoria");
    con.open();
    QCOMPARE(con.scalar("select valore from INFO where INFO = 'versione'").toString(), QString("0.0.0"));
    // Integers beyond 32 bits survive the driver.
    con.execute("insert into lavori (id, idpers) values (5000000000, 'x')");
    QCOMPARE(con.scalar("select id from lavori").toLongLong(), 5000000000LL);
}

void TestSetup::secondRunChangesNothing()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    db.sqlite("insert into persone (idpers) values ('kept')");
    const QString ini = readAll(db.odbcIni());
    QCOMPARE(db.runSetup(), 0);
    QCOMPARE(readAll(db.odbcIni()), ini);
    QCOMPARE(db.sqlite("select idpers from persone"), QString("kept"));
}

void TestSetup::neverOverwritesAnExistingDataSource()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    const QString custom = "[Other]\nDriver = x\n\n[velmoria]\nDriver = /elsewhere/driver.so\nDatabase = /srv/velmoria.db\n";
    QFile f(db.odbcIni());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(custom.toUtf8());
    f.close();
    QFile::remove(db.databaseFile());
    QCOMPARE(db.runSetup(), 0);
    QCOMPARE(readAll(db.odbcIni()), custom);
    QVERIFY(QFile::exists(db.databaseFile())); // the database file itself is made when missing
}

// The driver must not make an empty file in place of a missing database:
// the program would then fail later on a missing table, and the set-up
// would never build the schema again.
void TestSetup::missingDatabaseIsNotCreatedButReported()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QVERIFY(QFile::remove(db.databaseFile()));
    TADOConnection con;
    con.setDataSourceName("Velmoria");
    QString message;
    try {
        con.open();
    } catch (const DatabaseError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith("Il database del data source \"Velmoria\" non esiste: manca il file "
                                + db.databaseFile()),
             qPrintable(message));
    QVERIFY(!QFile::exists(db.databaseFile()));
}

void TestSetup::schemaIsBuiltIntoAnEmptyFile()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    QFile file(db.databaseFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    QCOMPARE(db.runSetup(), 0);
    QCOMPARE(db.tableCount(), 17);

    // A file that is no database at all is its owner's to look at.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("not a database, but somebody's data");
    file.close();
    QCOMPARE(db.runSetup(), 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a database, but somebody's data"));
}

void TestSetup::serverSetUpKeepsAnExistingSourceAndThePasswordToItself()
{
    TestDatabase db; // made by the MariaDB set-up script
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const QString password = QStringLiteral("Segreta-42 x");
    db.sql(QStringLiteral("CREATE OR REPLACE USER 'velmoria_desk'@'localhost' IDENTIFIED BY '%1';"
                          "GRANT ALL ON `%2`.* TO 'velmoria_desk'@'localhost'")
               .arg(password, db.mariaDbName()));
    auto runScript = [&](QString *output) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ODBCINI", db.odbcIni());
        env.insert("VELMORIA_DB_PASSWORD", password);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("bash", {VELMORIA_SOURCE_DIR "/scripts/setup-mariadb.sh", "--socket", db.mariaDbSocket(),
                               "--database", db.mariaDbName(), "--user", "velmoria_desk"});
        process.waitForFinished(60000);
        *output = QString::fromUtf8(process.readAll());
        return process.exitCode();
    };

    QVERIFY(QFile::remove(db.odbcIni()));
    QString output;
    QCOMPARE(runScript(&output), 0);
    QVERIFY2(!output.contains(password), qPrintable(output));
    const QString ini = readAll(db.odbcIni());
    QVERIFY(ini.contains(QRegularExpression("Driver\\s*=\\s*/\\S+libmaodbc\\.so")));
    QVERIFY(ini.contains("User         = velmoria_desk"));
    QCOMPARE(QFile::permissions(db.odbcIni()) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());

    const QString custom = "[Velmoria]\nDriver = /elsewhere/driver.so\nDatabase = altrove\n";
    QFile f(db.odbcIni());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(custom.toUtf8());
    f.close();
    QCOMPARE(runScript(&output), 0);
    QCOMPARE(readAll(db.odbcIni()), custom);
    QVERIFY2(!output.contains(password), qPrintable(output));
    db.sql("DROP USER 'velmoria_desk'@'localhost'");
}

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
