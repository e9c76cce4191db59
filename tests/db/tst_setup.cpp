// The set-up script that makes the embedded database and the data source.
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "support/TestDatabase.h"

#include <QtTest>

#include <optional>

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
    void sourceGoesWhereTheDriverManagerReadsIt();
    void serverSetUpKeepsAnExistingSourceAndThePasswordToItself();
    void serverMemoColumnsHoldWhatTheyHoldOnSQLite();
    void serverDeskWithDataRightsOnlyGetsItsSource();
    void serverEveryAcceptedPasswordReachesTheProgram_data();
    void serverEveryAcceptedPasswordReachesTheProgram();
    void serverSourceTheProgramCannotUseIsTakenOut();
    void serverHalfMadeSchemaIsRefused_data();
    void serverHalfMadeSchemaIsRefused();
    void serverFailureStopsBeforeAnythingIsMade_data();
    void serverFailureStopsBeforeAnythingIsMade();
    void serverSchemaThatCannotBeReadIsRefused_data();
    void serverSchemaThatCannotBeReadIsRefused();
    void serverStopAfterTheSourceIsWrittenPutsBothFilesBack_data();
    void serverStopAfterTheSourceIsWrittenPutsBothFilesBack();
    void serverSourceGoesWhereTheDriverManagerReadsIt();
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

namespace {

struct ScriptRun
{
    int exitCode = -1;
    QString output;
};

// Runs commands as an account whose home in the password database is not
// its HOME (a container, a service account), without touching the real
// account's home: each command runs in a mount namespace of its own, over a
// copy of /etc/passwd that gives the account's user id the home `home`.
// Where the machine lets no one make a mount namespace alone (root needs
// CAP_SYS_ADMIN), a user namespace makes the account root inside it, and
// the copy gives root that home.
class PasswordHome
{
public:
    PasswordHome(const QString &home, const QString &passwdCopy) : m_home(home), m_passwdCopy(passwdCopy) {}

    QString home() const { return m_home; }
    QString odbcIni() const { return m_home + "/.odbc.ini"; }

    // Why no command can run so here; empty when they can.
    QString unavailable()
    {
        QStringList said;
        for (const QStringList &options : {QStringList(), QStringList{"--map-root-user"}}) {
            m_options = options;
            QProcess process;
            process.setProcessChannelMode(QProcess::MergedChannels);
            const QStringList command = wrapped({"true"});
            process.start(command.first(), command.mid(1));
            process.waitForFinished(30000);
            if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
                return QString();
            said << QString::fromUtf8(process.readAll()).trimmed();
        }
        return "no mount namespace of its own can be made here, alone or in a user namespace: " + said.join("; ");
    }

    // `command` as the account runs it, to be started as it is.
    QStringList wrapped(const QStringList &command) const
    {
        static const char *const script = R"sh(
home="$1"; copy="$2"; shift 2
uid="$(id -u)"
awk -F: -v OFS=: -v uid="$uid" -v home="$home" \
  '$3 == uid { $6 = home; found = 1 } { print } END { if (!found) print "desk", "x", uid, uid, "", home, "/bin/sh" }' \
  /etc/passwd > "$copy" && mount --bind "$copy" /etc/passwd && exec "$@")sh";
        return QStringList{"unshare", "--mount", "--propagation", "private"} + m_options
            + QStringList{"bash", "-c", script, "bash", m_home, m_passwdCopy} + command;
    }

private:
    QString m_home;
    QString m_passwdCopy;
    QStringList m_options;
};

// What a desk sets up with: its own odbc.ini, home folder (where ~/.my.cnf
// lives) and temporary folder, and the password given in the environment,
// or none.
struct Desk
{
    QTemporaryDir folder;
    bool homeExists = true; // a service account's home may name no folder
    bool atTerminal = false; // on a terminal whose input ends at once
    QString toolsFirst;     // searched before PATH, for stand-ins of tools
    // An account whose home in the password database is not HOME, with no
    // ODBCINI: the driver manager reads the data sources there.
    std::optional<PasswordHome> passwordHome;
    QString odbcIni() const { return passwordHome ? passwordHome->odbcIni() : folder.filePath("odbc.ini"); }
    QString home() const { return folder.filePath("home"); }
    QString myCnf() const { return home() + "/.my.cnf"; }
    QString temporaryFolder() const { return folder.filePath("tmp"); }

    QProcessEnvironment environment(const std::optional<QString> &password) const
    {
        if (homeExists)
            QDir().mkpath(home());
        QDir().mkpath(temporaryFolder());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (passwordHome) {
            env.remove("ODBCINI");
            // No system data source of the tests' own stands in for it.
            env.insert("ODBCSYSINI", folder.path());
        } else {
            env.insert("ODBCINI", odbcIni());
        }
        env.insert("HOME", home());
        env.insert("XDG_DATA_HOME", folder.filePath("data"));
        env.insert("TMPDIR", temporaryFolder());
        if (!toolsFirst.isEmpty())
            env.insert("PATH", toolsFirst + ":" + env.value("PATH"));
        env.remove("VELMORIA_DB_PASSWORD");
        if (password)
            env.insert("VELMORIA_DB_PASSWORD", *password);
        return env;
    }

    // The MariaDB set-up script as a desk runs it, its input not a terminal
    // unless asked, in a process group of its own as a terminal's foreground
    // job is.
    ScriptRun setUp(const QStringList &arguments, const std::optional<QString> &password) const
    {
        return run(QStringList{"bash", VELMORIA_SOURCE_DIR "/scripts/setup-mariadb.sh"} + arguments, password);
    }

    ScriptRun setUpEmbedded() const { return run({"bash", VELMORIA_SOURCE_DIR "/scripts/setup-db.sh"}, std::nullopt); }

    ScriptRun run(QStringList command, const std::optional<QString> &password) const
    {
        if (atTerminal) {
            // script(1) runs a shell command line on a terminal of its own.
            for (QString &word : command)
                word = "'" + word.replace("'", "'\\''") + "'";
            command = QStringList{"script", "--quiet", "--return", "--command", command.join(' '), "/dev/null"};
        }
        if (passwordHome)
            command = passwordHome->wrapped(command);
        QProcess process;
        process.setProcessEnvironment(environment(password));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("setsid", command);
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll())};
    }

    bool hasSource() const { return readAll(odbcIni()).contains("[Velmoria]"); }

    // Who the server says is connected through the data source "Velmoria",
    // reached by its name alone as the program reaches it (a process of its
    // own: the driver keeps the settings of a source once read).
    QString userThroughSource() const { return throughSource("SELECT CURRENT_USER()"); }

    // What `query` gives through the data source "Velmoria", as above.
    QString throughSource(const QString &query) const
    {
        QStringList command = {"isql", "-b", "-x0x09", "-k", "DSN=Velmoria"};
        if (passwordHome)
            command = passwordHome->wrapped(command);
        QProcess process;
        process.setProcessEnvironment(environment(std::nullopt));
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(command.first(), command.mid(1));
        process.write((query + "\n").toUtf8());
        process.closeWriteChannel();
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAll()).trimmed();
    }
};

// A user of the test server for the length of a test, with a password and
// the rights given on one database.
class ServerUser
{
public:
    ServerUser(const TestDatabase &db, const QString &tag, const QString &password, const QString &rights,
               const QString &database)
        : m_db(db), m_name(QStringLiteral("vt%1_%2").arg(QCoreApplication::applicationPid()).arg(tag))
    {
        QString literal = password;
        literal.replace("\\", "\\\\").replace("'", "''");
        m_db.sql(QStringLiteral("CREATE OR REPLACE USER '%1'@'localhost' IDENTIFIED BY '%2'").arg(m_name, literal));
        if (!rights.isEmpty())
            m_db.sql(QStringLiteral("GRANT %1 ON `%2`.* TO '%3'@'localhost'").arg(rights, database, m_name));
    }
    ~ServerUser() { m_db.sql(QStringLiteral("DROP USER IF EXISTS '%1'@'localhost'").arg(m_name)); }
    QString name() const { return m_name; }

private:
    const TestDatabase &m_db;
    QString m_name;
};

bool databaseExists(const TestDatabase &db, const QString &name)
{
    return db.sql(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = '%1'")
                      .arg(name.toLower()))
        == QLatin1String("1");
}

const char *const DataRights = "SELECT, INSERT, UPDATE, DELETE";

// The script's arguments for the test's own database on the test server.
QStringList onTestDatabase(const TestDatabase &db, const QString &user)
{
    return {"--socket", db.mariaDbSocket(), "--database", db.mariaDbName(), "--user", user};
}

} // namespace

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

// The account a desk sets up with as `desk` sees it: its home in the
// password database is not its HOME, and ODBCINI is not set.
static bool onAccountWithAnotherHome(Desk &desk)
{
    desk.passwordHome.emplace(desk.folder.filePath("account"), desk.folder.filePath("passwd"));
    return QDir().mkpath(desk.passwordHome->home());
}

// The source is written where the driver manager reads it, the message
// names that file, and nothing goes under HOME.
static void checkSourceWhereTheDriverManagerReadsIt(const Desk &desk, const ScriptRun &run)
{
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains("Data source Velmoria created in " + desk.odbcIni() + "\n"), qPrintable(run.output));
    QVERIFY(desk.hasSource());
    QVERIFY(!QFile::exists(desk.home() + "/.odbc.ini"));
}

void TestSetup::sourceGoesWhereTheDriverManagerReadsIt()
{
    Desk desk;
    QVERIFY(onAccountWithAnotherHome(desk));
    if (const QString why = desk.passwordHome->unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));

    const ScriptRun run = desk.setUpEmbedded();
    checkSourceWhereTheDriverManagerReadsIt(desk, run);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(desk.throughSource("SELECT valore FROM info WHERE info = 'versione'"), QString("0.0.0"));
}

void TestSetup::serverSetUpKeepsAnExistingSourceAndThePasswordToItself()
{
    TestDatabase db; // made by the MariaDB set-up script
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const QString password = QStringLiteral("Segreta-42 x");
    ServerUser desk(db, "desk", password, "ALL", db.mariaDbName());
    const QStringList arguments = onTestDatabase(db, desk.name());
    Desk place;

    ScriptRun run = place.setUp(arguments, password);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.output.contains(password), qPrintable(run.output));
    const QString ini = readAll(place.odbcIni());
    QVERIFY(ini.contains(QRegularExpression("Driver\\s*=\\s*/\\S+libmaodbc\\.so")));
    QVERIFY(ini.contains("User         = " + desk.name()));
    QCOMPARE(QFile::permissions(place.odbcIni()) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());

    const QString custom = "[Velmoria]\nDriver = /elsewhere/driver.so\nDatabase = altrove\n";
    QFile f(place.odbcIni());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(custom.toUtf8());
    f.close();
    run = place.setUp(arguments, password);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readAll(place.odbcIni()), custom);
    QVERIFY2(!run.output.contains(password), qPrintable(run.output));
}

// Every memo column of a new database holds at least 16 MB, as on SQLite,
// where the server's plain TEXT would stop at 64 KB.
void TestSetup::serverMemoColumnsHoldWhatTheyHoldOnSQLite()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const int memoColumns = readAll(VELMORIA_SOURCE_DIR "/db/schema.sql")
                                .count(QRegularExpression("^\\s+\\w+\\s+TEXT,?$", QRegularExpression::MultilineOption));
    QVERIFY(memoColumns > 10);
    QCOMPARE(db.sql("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = DATABASE() "
                    "AND data_type LIKE '%text' AND character_octet_length >= 16000000")
                 .toInt(),
             memoColumns);

    TADOConnection con;
    con.setDataSourceName("Velmoria");
    con.open();
    const QString note(40000, QChar(0x00E8)); // "è", two bytes each
    ParameterValues values;
    values.set("note", note);
    con.execute("insert into persone (idpers, note) values ('lunga', :note)", values);
    QCOMPARE(con.scalar("select note from persone where idpers = 'lunga'").toString(), note);
}

// A clerk's user may read and write the data of an existing database and
// nothing else: that is enough to get the data source.
void TestSetup::serverDeskWithDataRightsOnlyGetsItsSource()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    db.sql("insert into persone (idpers) values ('kept')");
    ServerUser clerk(db, "clerk", "impiegato-7", DataRights, db.mariaDbName());
    Desk desk;

    const ScriptRun run = desk.setUp(onTestDatabase(db, clerk.name()), QStringLiteral("impiegato-7"));
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains("Data source Velmoria created"), qPrintable(run.output));
    QVERIFY2(desk.userThroughSource().contains(clerk.name() + "@localhost"), qPrintable(desk.userThroughSource()));
    QCOMPARE(db.sql("select idpers from persone"), QString("kept"));
}

void TestSetup::serverEveryAcceptedPasswordReachesTheProgram_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "Segreta42";
    QTest::newRow("blank at both ends") << " pa ss ";
    QTest::newRow("tab at the end") << "tab\t";
    QTest::newRow("quotes and backslashes") << " \"q\\uo'te\\ ";
    QTest::newRow("ini and option-file marks") << "#;{x}=[y]";
    QTest::newRow("accented") << QStringLiteral(" perché ");
}

// Whatever password the script accepts, the program logs in with it through
// the data source; the script's own steps are not enough to say so.
void TestSetup::serverEveryAcceptedPasswordReachesTheProgram()
{
    QFETCH(QString, password);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    ServerUser clerk(db, "pw", password, DataRights, db.mariaDbName());
    Desk desk;

    const ScriptRun run = desk.setUp(onTestDatabase(db, clerk.name()), password);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(desk.userThroughSource().contains(clerk.name() + "@localhost"), qPrintable(desk.userThroughSource()));
    QVERIFY2(!run.output.contains(password), qPrintable(run.output));
    for (const QString &file : {desk.odbcIni(), desk.home() + "/.my.cnf"}) {
        if (QFile::exists(file))
            QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
}

// A password longer than the driver reads from a data source logs the
// script in, but not the program: the script finds it out by connecting as
// the program does, says so, and leaves no source behind.
void TestSetup::serverSourceTheProgramCannotUseIsTakenOut()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const QString password(1100, QLatin1Char('k'));
    ServerUser clerk(db, "long", password, DataRights, db.mariaDbName());
    Desk desk;
    const QString before = "[Altro]\nDriver = x\n";
    QFile ini(desk.odbcIni());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(before.toUtf8());
    ini.close();

    const ScriptRun run = desk.setUp(onTestDatabase(db, clerk.name()), password);
    QVERIFY2(run.exitCode != 0, qPrintable(run.output));
    QVERIFY2(run.output.contains("could not work through the data source Velmoria"), qPrintable(run.output));
    QVERIFY2(!run.output.contains("created in"), qPrintable(run.output));
    QCOMPARE(readAll(desk.odbcIni()), before);
}

void TestSetup::serverHalfMadeSchemaIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    // The realistic case: a user that may create tables but not write rows.
    QTest::newRow("made by a user without INSERT") << QString() << "it has no schema version";
    QTest::newRow("no version row") << "DELETE FROM info" << "it has no schema version";
    QTest::newRow("no course states") << "DELETE FROM statocorsi" << "it has no course states";
    QTest::newRow("a table missing") << "DROP TABLE sottoposti" << "it holds 16 of the program's 17 tables";
}

void TestSetup::serverHalfMadeSchemaIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const QStringList arguments = onTestDatabase(db, "root");
    Desk desk;
    if (damage.isEmpty()) {
        db.sql(QStringLiteral("DROP DATABASE `%1`; CREATE DATABASE `%1`").arg(db.mariaDbName()));
        ServerUser builder(db, "builder", "costruttore", "CREATE, SELECT", db.mariaDbName());
        const ScriptRun first = desk.setUp(onTestDatabase(db, builder.name()), QStringLiteral("costruttore"));
        QVERIFY2(first.exitCode != 0, qPrintable(first.output));
        QVERIFY2(first.output.contains("half way"), qPrintable(first.output));
        QVERIFY(!desk.hasSource());
        QCOMPARE(db.tableCount(), 17);
    } else {
        db.sql(damage);
    }

    const ScriptRun run = desk.setUp(arguments, QString());
    QVERIFY2(run.exitCode != 0, qPrintable(run.output));
    QVERIFY2(run.output.contains("holds no whole schema of this program: " + reason), qPrintable(run.output));
    QVERIFY2(!run.output.contains("created"), qPrintable(run.output));
    QVERIFY(!desk.hasSource());
}

void TestSetup::serverFailureStopsBeforeAnythingIsMade_data()
{
    QTest::addColumn<QStringList>("where");
    QTest::addColumn<QStringList>("more");
    // "environment" (a wrong one), "nowhere", or "a terminal that closes".
    QTest::addColumn<QString>("passwordFrom");
    QTest::addColumn<QString>("message");
    const QString socket = qEnvironmentVariable("VELMORIA_MARIADB_SOCKET").isEmpty()
        ? qEnvironmentVariable("VELMORIA_MARIADB_FIXTURE_SOCKET")
        : qEnvironmentVariable("VELMORIA_MARIADB_SOCKET");
    QTest::newRow("wrong password") << QStringList{"--socket", socket} << QStringList() << "environment"
                                    << "the server at the socket " + socket + " refused vt%1_desk with the password given.\n"
                                       "  Check the user name (--user) and the password (VELMORIA_DB_PASSWORD).";
    QTest::newRow("no server on the port") << QStringList{"--host", "127.0.0.1", "--port", "1"} << QStringList() << "environment"
                                           << "no MariaDB server answered at 127.0.0.1, port 1.\n  Check the address";
    QTest::newRow("no server on the socket") << QStringList{"--socket", socket + ".none"} << QStringList() << "environment"
                                             << "no MariaDB server answered at the socket " + socket + ".none.";
    QTest::newRow("port without a value") << QStringList{"--host", "127.0.0.1"} << QStringList{"--port"} << "environment"
                                          << "--port needs a value";
    // The server's root has no password: trying an empty one would get in.
    QTest::newRow("no password, no terminal") << QStringList{"--socket", socket} << QStringList() << "nowhere"
                                              << "no password was given, and there is no terminal to ask for it.\n"
                                                 "  Set VELMORIA_DB_PASSWORD";
    QTest::newRow("terminal input ended at the prompt") << QStringList{"--socket", socket} << QStringList()
                                                        << "a terminal that closes"
                                                        << "no password was read: the terminal's input ended before Enter.";
}

// Each of these gets one message of the script's own and a non-zero exit,
// with no database and no data source made.
void TestSetup::serverFailureStopsBeforeAnythingIsMade()
{
    QFETCH(QStringList, where);
    QFETCH(QStringList, more);
    QFETCH(QString, passwordFrom);
    QFETCH(QString, message);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const QString database = db.mariaDbName() + "_nuovo";
    ServerUser desk(db, "desk", "giusta", "ALL", database);
    const auto dropDatabase = qScopeGuard([&] { db.sql(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database)); });
    const bool passwordGiven = passwordFrom == QLatin1String("environment");
    const QString user = passwordGiven ? desk.name() : QStringLiteral("root");
    Desk place;
    place.atTerminal = passwordFrom == QLatin1String("a terminal that closes");

    const ScriptRun run = place.setUp(where + QStringList{"--database", database, "--user", user} + more,
                                      passwordGiven ? std::optional<QString>("sbagliata") : std::nullopt);
    QVERIFY2(run.exitCode != 0, qPrintable(run.output));
    message.replace("%1", QString::number(QCoreApplication::applicationPid()));
    QVERIFY2(run.output.contains("setup-mariadb: " + message),
             qPrintable(run.output));
    QVERIFY2(run.output.count("ERROR") <= 1, qPrintable(run.output));
    QVERIFY2(!run.output.contains("unbound variable"), qPrintable(run.output));
    QVERIFY(!databaseExists(db, database));
    QVERIFY(!place.hasSource());
}

void TestSetup::serverSchemaThatCannotBeReadIsRefused_data()
{
    QTest::addColumn<QString>("unreadable");
    QTest::newRow("version row") << "info";
    QTest::newRow("course states") << "statocorsi";
}

// A check of the schema that the server refuses says nothing of the schema:
// the script stops there, before any file is written.
void TestSetup::serverSchemaThatCannotBeReadIsRefused()
{
    QFETCH(QString, unreadable);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    ServerUser clerk(db, "blind", "impiegato-7", QString(), db.mariaDbName());
    // The table stays in sight (the user may write it) but cannot be read.
    const QStringList tables = db.sql("SELECT table_name FROM information_schema.tables "
                                      "WHERE table_schema = DATABASE()")
                                   .split('\n');
    QCOMPARE(tables.size(), 17);
    for (const QString &table : tables) {
        db.sql(QStringLiteral("GRANT %1 ON `%2`.`%3` TO '%4'@'localhost'")
                   .arg(table == unreadable ? "INSERT, UPDATE, DELETE" : DataRights, db.mariaDbName(), table,
                        clerk.name()));
    }
    Desk desk;

    const ScriptRun run = desk.setUp(onTestDatabase(db, clerk.name()), QStringLiteral("impiegato-7"));
    QVERIFY2(run.exitCode != 0, qPrintable(run.output));
    QVERIFY2(run.output.contains("setup-mariadb: reading the schema of " + db.mariaDbName() + " failed."),
             qPrintable(run.output));
    QVERIFY2(run.output.contains("SELECT command denied"), qPrintable(run.output));
    QVERIFY2(!run.output.contains("created"), qPrintable(run.output));
    QVERIFY(!QFile::exists(desk.odbcIni()));
}

void TestSetup::serverStopAfterTheSourceIsWrittenPutsBothFilesBack_data()
{
    // What isql, which tries the source, does in place of the check: the
    // script runs in a process group of its own, as a terminal's job does.
    QTest::addColumn<QString>("isql");
    QTest::addColumn<QString>("message");
    QTest::newRow("Ctrl-C during the check")
        << "kill -s INT 0\nsleep 10" << "stopped by SIGINT: no data source was made";
    QTest::newRow("terminal closed during the check")
        << "kill -s HUP 0\nsleep 10" << "stopped by SIGHUP: no data source was made";
    // "kill PID": the script alone is told, and the check itself succeeds.
    QTest::newRow("TERM to the script during the check")
        << "kill -s TERM \"$(cut -d' ' -f5 /proc/$$/stat)\"\nexec '" + QStandardPaths::findExecutable("isql") + "' \"$@\""
        << "stopped by SIGTERM: no data source was made";
    // ~/.my.cnf is written after odbc.ini, and cannot be.
    QTest::newRow("home folder missing") << QString() << "writing the data source Velmoria failed";
}

// Once the data source is written, whatever stops the script before it has
// checked the source puts odbc.ini and ~/.my.cnf back as they were, takes
// away the temporary copy of the password and says why.
void TestSetup::serverStopAfterTheSourceIsWrittenPutsBothFilesBack()
{
    QFETCH(QString, isql);
    QFETCH(QString, message);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    const QString password = QStringLiteral(" Velluto-9 "); // kept in ~/.my.cnf
    ServerUser clerk(db, "stop", password, DataRights, db.mariaDbName());
    Desk desk;
    const QByteArray iniBefore = "[Altro]\nDriver = x\n";
    const QByteArray myCnfBefore = "[client]\nuser = altro\n";
    QFile ini(desk.odbcIni());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(iniBefore);
    ini.close();
    if (isql.isEmpty()) {
        desk.homeExists = false;
    } else {
        QVERIFY(QDir().mkpath(desk.home()));
        QFile myCnf(desk.myCnf());
        QVERIFY(myCnf.open(QIODevice::WriteOnly));
        myCnf.write(myCnfBefore);
        myCnf.close();
        desk.toolsFirst = desk.folder.filePath("tools");
        QVERIFY(QDir().mkpath(desk.toolsFirst));
        QFile standIn(desk.toolsFirst + "/isql");
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        standIn.write(("#!/bin/sh\n" + isql + "\n").toUtf8());
        standIn.close();
        standIn.setPermissions(standIn.permissions() | QFile::ExeOwner);
    }

    const ScriptRun run = desk.setUp(onTestDatabase(db, clerk.name()), password);
    QVERIFY2(run.exitCode != 0, qPrintable(run.output));
    QVERIFY2(run.output.contains("setup-mariadb: " + message), qPrintable(run.output));
    QVERIFY2(!run.output.contains("created in"), qPrintable(run.output));
    QCOMPARE(readAll(desk.odbcIni()).toUtf8(), iniBefore);
    if (isql.isEmpty())
        QVERIFY(!QFile::exists(desk.myCnf()));
    else
        QCOMPARE(readAll(desk.myCnf()).toUtf8(), myCnfBefore);
    QVERIFY2(QDir(desk.temporaryFolder()).isEmpty(),
             qPrintable(QDir(desk.temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ')));
}

void TestSetup::serverSourceGoesWhereTheDriverManagerReadsIt()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    ServerUser clerk(db, "home", "impiegato-7", DataRights, db.mariaDbName());
    Desk desk;
    QVERIFY(onAccountWithAnotherHome(desk));
    if (const QString why = desk.passwordHome->unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));

    const ScriptRun run = desk.setUp(onTestDatabase(db, clerk.name()), QStringLiteral("impiegato-7"));
    checkSourceWhereTheDriverManagerReadsIt(desk, run);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(desk.userThroughSource().contains(clerk.name() + "@localhost"), qPrintable(desk.userThroughSource()));
}

QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
