/*
 * Gives each test a database of its own: SQLite files made by setup-db.sh or, when
 * VELMORIA_TEST_DB is mariadb, one database per program on the MariaDB test server made by
 * setup-mariadb.sh. XDG_DATA_HOME, ODBCINI and ODBCSYSINI point at a temporary folder, so unixODBC
 * finds this copy's odbc.ini. The constructor writes into that ini the settings and TCP data
 * sources registered beforehand in two program-wide lists, the latter optionally reached through a
 * socat forwarder. Statements run through the sqlite3 or mariadb command-line clients, and the
 * output is brought to sqlite3's shape. Clients from startSql() act as a second desk that holds
 * rows or the write lock and commits once the program under test waits.
 */
#include "TestDatabase.h"

#include "LockWaitProbe.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Static and shared by every TestDatabase of the program: a setting added here goes into the data
// source of each copy constructed afterwards.
QList<QPair<QString, QString>> &extraSettings()
{
    static QList<QPair<QString, QString>> settings;
    return settings;
}

// Like extraSettings(): the data sources named here are added by every later MariaDB copy.
QList<QPair<QString, TestDatabase::Route>> &tcpDataSources()
{
    static QList<QPair<QString, TestDatabase::Route>> sources;
    return sources;
}

// A TCP port of the loopback address that nothing listens on now.
QString freeLoopbackPort()
{
    // Binds to port 0, as the zeroed address leaves it, so the kernel picks a free port;
    // getsockname reads that port back. Closing the socket frees the port again for socat. The
    // result is empty when any step fails.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QString port;
    if (::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = QString::number(ntohs(address.sin_port));
    ::close(s);
    return port;
}

// The lines of one section of an ini file, without its heading; the text
// without that section in `rest`.
QStringList takeIniSection(const QString &ini, const QString &name, QString *rest)
{
    // Example: "[A]\nx=1\n[Velmoria]\nDriver=y\n\n[B]" with name Velmoria gives ["Driver=y"] and
    // rest "[A]\nx=1\n[B]". The section's heading and blank lines inside it go to neither list,
    // and lines are trimmed only in the section.
    QStringList section;
    QStringList others;
    bool inSection = false;
    for (const QString &line : ini.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')))
            inSection = trimmed.compare(QLatin1Char('[') + name + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
        else if (inSection && !trimmed.isEmpty())
            section << trimmed;
        if (!inSection)
            others << line;
    }
    *rest = others.join(QLatin1Char('\n'));
    return section;
}

// Waits at most two minutes. exitCode is -1 when the process crashed. Output and errors come
// merged, as one text.
QString run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
            int *exitCode = nullptr, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!input.isEmpty())
        process.write(input);
    // Closing the input, even when nothing was written, lets a client that reads standard input
    // see its end and exit.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// Lets a client started by TestDatabase::commitOnceSessionWaits() go on.
void letGoOn(const QString &goOn)
{
    QFile file(goOn);
    // Creating the file is the whole signal: the client's shell loop only checks that it exists.
    file.open(QIODevice::WriteOnly);
}

} // namespace

// If the temporary folder is missing, or the MariaDB socket is missing, the copy stays invalid
// with m_error set and touches no environment variable.
TestDatabase::TestDatabase()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (qEnvironmentVariable("VELMORIA_TEST_DB") == QLatin1String("mariadb")) {
        if (mariaDbSocket().isEmpty()) {
            m_error = QStringLiteral("VELMORIA_TEST_DB=mariadb but no MariaDB test server socket is set "
                                     "(VELMORIA_MARIADB_SOCKET): run scripts/test.sh or ctest");
            return;
        }
        // One name per test program: the MariaDB driver reads the data source
        // through a cache of the ini file that outlives one connection, so a
        // later copy must be found where the first one was.
        m_mariaDbName = QStringLiteral("velmoria_t%1").arg(QCoreApplication::applicationPid());
    }
    // unixODBC reads these at every connect; a path unique to this copy
    // keeps its cache of the ini file from mixing two tests.
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
    // Set in this process for the ODBC connections the test opens itself; runSetup() passes the
    // same paths to the setup script on its own.
    qputenv("ODBCINI", odbcIni().toLocal8Bit());
    qputenv("ODBCSYSINI", m_dir.path().toLocal8Bit());
    if (isMariaDb())
        sql(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_mariaDbName));
    QString output;
    // Only exit code 0 counts as success; otherwise the script's whole output becomes the error.
    m_valid = runSetup(&output) == 0;
    if (!m_valid)
        m_error = output;
    else
        addExtraSettings();
    // TCP data sources exist only on MariaDB; a failure here makes the copy invalid, with m_error
    // already set by addTcpDataSources() or startForwarder().
    if (m_valid && isMariaDb())
        m_valid = addTcpDataSources();
}

void TestDatabase::addToNewDataSources(const QString &key, const QString &value)
{
    extraSettings().append({key, value});
}

// The setting lines go right after the "[Velmoria]" heading, so that heading must stand alone on
// its line. Example: ("Option", "3") turns "[Velmoria]\n" into "[Velmoria]\nOption = 3\n". If the
// ini cannot be read, nothing changes.
void TestDatabase::addExtraSettings()
{
    if (extraSettings().isEmpty())
        return;
    QFile file(odbcIni());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString ini = QString::fromUtf8(file.readAll());
    file.close();
    QString lines;
    for (const auto &setting : std::as_const(extraSettings()))
        lines += setting.first + QStringLiteral(" = ") + setting.second + QLatin1Char('\n');
    ini.replace(QStringLiteral("[Velmoria]\n"), QStringLiteral("[Velmoria]\n") + lines);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(ini.toUtf8());
}

void TestDatabase::addDataSourceOverTcp(const QString &name, Route route)
{
    tcpDataSources().append({name, route});
}

// Gives the port the forwarder listens on, empty when it could not start.
QString TestDatabase::startForwarder(const QString &serverPort)
{
    // Uses a port that was free a moment ago. "fork" gives each connection its own copy of socat,
    // so several connections can be open at once.
    const QString port = freeLoopbackPort();
    m_forwarder = std::make_unique<QProcess>();
    // A test that stops short leaves no forwarder behind.
    m_forwarder->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_forwarder->start(QStringLiteral("socat"),
                       {QStringLiteral("-d"), QStringLiteral("-d"),
                        QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr,fork").arg(port),
                        QStringLiteral("TCP:127.0.0.1:%1").arg(serverPort)});
    // Makes waitForReadyRead() react to standard error, where "-d -d" makes socat report that it
    // is listening.
    m_forwarder->setReadChannel(QProcess::StandardError);
    QByteArray said;
    // Each wait lasts at most five seconds without new output; the loop ends once "listening on"
    // has been read or socat stays silent.
    while (!said.contains("listening on") && m_forwarder->waitForReadyRead(5000))
        said += m_forwarder->readAllStandardError();
    if (said.contains("listening on"))
        return port;
    m_error = QStringLiteral("the forwarder to the MariaDB test server could not start (socat, from "
                             "scripts/deps.sh): ")
        + QString::fromLocal8Bit(said + m_forwarder->readAllStandardError());
    return {};
}

QString TestDatabase::tcpUser() const
{
    return m_mariaDbName + QStringLiteral("_tcp");
}

bool TestDatabase::addTcpDataSources()
{
    if (tcpDataSources().isEmpty())
        return true;
    // Trimmed to an empty text when the server has networking switched off; otherwise it holds the
    // port number.
    const QString port = sql(QStringLiteral("SELECT IF(@@skip_networking, '', @@port)"));
    if (port.isEmpty()) {
        m_error = QStringLiteral("the MariaDB test server listens on no TCP port: stop it, so that the test "
                                 "command starts it again with scripts/mariadb-test-server.sh");
        return false;
    }
    // Letters and digits only: nothing to quote in SQL or in the ini file.
    QString password;
    // bounded(36) gives 0 to 35, which base 36 writes as one character from 0-9 or a-z, so the
    // password has 24 such characters.
    for (int i = 0; i < 24; ++i)
        password += QString::number(QRandomGenerator::system()->bounded(36), 36);
    sql(QStringLiteral("CREATE OR REPLACE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(tcpUser(), password));
    sql(QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'127.0.0.1'").arg(m_mariaDbName, tcpUser()));

    QFile file(odbcIni());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString ini = QString::fromUtf8(file.readAll());
    file.close();
    QString rest;
    QStringList settings = takeIniSection(ini, QStringLiteral("Velmoria"), &rest);
    static const QRegularExpression reachAndLogin(QStringLiteral(R"(^(Socket|Server|Port|User|Password|USE_MYCNF)\s*=)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // Drops every line that says how to reach the server or log in, keeping the rest of the
    // section, such as the driver. Then the TCP address and the new user are added, the same for
    // each source; only the port differs.
    settings.removeIf([](const QString &line) { return line.contains(reachAndLogin); });
    settings << QStringLiteral("Server = 127.0.0.1") << QStringLiteral("User = ") + tcpUser()
             << QStringLiteral("Password = ") + password;
    for (const auto &[name, route] : std::as_const(tcpDataSources())) {
        QString reached = port;
        if (route == Route::ThroughForwarder) {
            // Starts at most one forwarder; all sources routed through it share its port.
            if (m_forwarderPort.isEmpty())
                m_forwarderPort = startForwarder(port);
            if (m_forwarderPort.isEmpty())
                return false;
            reached = m_forwarderPort;
        }
        // A source named Velmoria replaces the section: the ini drops to the text without it
        // before the new section is added.
        if (name.compare(QLatin1String("Velmoria"), Qt::CaseInsensitive) == 0)
            ini = rest;
        ini += QStringLiteral("\n[%1]\n").arg(name) + settings.join(QLatin1Char('\n'))
            + QStringLiteral("\nPort = %1\n").arg(reached);
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(ini.toUtf8());
    return true;
}

TestDatabase::~TestDatabase()
{
    // Only a valid copy cleans up: the database and user of an invalid one were never made.
    if (isMariaDb() && m_valid) {
        sql(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_mariaDbName));
        if (!tcpDataSources().isEmpty())
            sql(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(tcpUser()));
    }
    if (m_forwarder) {
        // Kill, then wait, so the socat process is reaped before the object goes.
        m_forwarder->kill();
        m_forwarder->waitForFinished();
    }
}

QString TestDatabase::mariaDbSocket() const
{
    // The program's own socket variable wins; otherwise the fixture's is used.
    const QString own = qEnvironmentVariable("VELMORIA_MARIADB_SOCKET");
    return own.isEmpty() ? qEnvironmentVariable("VELMORIA_MARIADB_FIXTURE_SOCKET") : own;
}

QString TestDatabase::databaseFile() const
{
    return m_dir.path() + QStringLiteral("/data/velmoria/velmoria.db");
}

QString TestDatabase::odbcIni() const
{
    return m_dir.path() + QStringLiteral("/odbc.ini");
}

// Returns the script's exit code, or -1 when it did not finish normally. The script gets the same
// XDG_DATA_HOME and ODBCINI as this process, so it writes the database and ini into this copy's
// folder.
int TestDatabase::runSetup(QString *output) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("ODBCINI"), odbcIni());
    QStringList arguments;
    if (isMariaDb()) {
        env.insert(QStringLiteral("VELMORIA_DB_PASSWORD"), QString());
        arguments << QStringLiteral(VELMORIA_SOURCE_DIR "/scripts/setup-mariadb.sh") << QStringLiteral("--socket")
                  << mariaDbSocket() << QStringLiteral("--database") << m_mariaDbName << QStringLiteral("--user")
                  << QStringLiteral("root");
    } else {
        arguments << QStringLiteral(VELMORIA_SOURCE_DIR "/scripts/setup-db.sh");
    }
    int code = -1;
    const QString text = run(QStringLiteral("bash"), arguments, env, &code);
    if (output)
        *output = text;
    return code;
}

namespace {

// The fixtures read a list the SQLite way: "SELECT group_concat(E, 'S')
// FROM (SELECT ... ORDER BY C)", or without the order. MariaDB orders
// inside the function and names every derived table.
QString inMariaDbForm(const QString &statement)
{
    static const QRegularExpression ordered(
        QStringLiteral(R"(group_concat\((.+?),\s*('[^']*')\)\s+FROM\s+\((.*)\s+ORDER\s+BY\s+([^()]+)\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression plain(QStringLiteral(R"(group_concat\((.+?),\s*('[^']*')\))"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unnamed(QStringLiteral(R"((FROM\s+\(\s*SELECT\b.*\))\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    // Example: "SELECT group_concat(n, ',') FROM (SELECT n FROM t ORDER BY id)" becomes "SELECT
    // GROUP_CONCAT(n ORDER BY id SEPARATOR ',') FROM (SELECT n FROM t) AS listed". Without the
    // ORDER BY, only the function is rewritten, and a derived table that ends the statement is
    // named "listed".
    QString text = statement;
    if (text.contains(ordered))
        return text.replace(ordered, QStringLiteral("GROUP_CONCAT(\\1 ORDER BY \\4 SEPARATOR \\2) FROM (\\3) AS listed"));
    return text.replace(plain, QStringLiteral("GROUP_CONCAT(\\1 SEPARATOR \\2)"))
        .replace(unnamed, QStringLiteral("\\1 AS listed"));
}

} // namespace

QStringList TestDatabase::mariaDbClientArguments() const
{
    // "--no-defaults" ignores every option file. "--batch", "--raw" and "--skip-column-names" give
    // tab-separated values with no headings, boxes or escapes.
    return {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + mariaDbSocket(),
            QStringLiteral("--user=root"), QStringLiteral("--batch"), QStringLiteral("--raw"),
            QStringLiteral("--skip-column-names"), QStringLiteral("--database=") + m_mariaDbName};
}

std::unique_ptr<QProcess> TestDatabase::startSql(const QString &statements) const
{
    auto client = std::make_unique<QProcess>();
    client->setProcessChannelMode(QProcess::MergedChannels);
    // Unbuffered: the test reads each answer as soon as it is given.
    if (isMariaDb())
        client->start(QStringLiteral("mariadb"), mariaDbClientArguments() << QStringLiteral("--unbuffered"));
    else
        client->start(QStringLiteral("sqlite3"), {databaseFile()});
    // The whole script reaches the client now: the test may next block on
    // a statement of its own, with no event loop to send it.
    client->waitForStarted();
    client->write(statements.toUtf8());
    client->waitForBytesWritten();
    client->closeWriteChannel();
    // The client may still be running; the caller reads its answers and ends it, for example
    // through failureOf().
    return client;
}

QString TestDatabase::sql(const QString &statement) const
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!isMariaDb())
        return run(QStringLiteral("sqlite3"), {databaseFile(), statement}, env).trimmed();
    const QString text = run(QStringLiteral("mariadb"), mariaDbClientArguments(), env, nullptr,
                             // "||" joins texts here as it does in SQLite.
                             "SET SESSION sql_mode = CONCAT(@@sql_mode, ',PIPES_AS_CONCAT');\n"
                                 + inMariaDbForm(statement).toUtf8())
                             .trimmed();
    // The same shape as sqlite3's output; "--raw" leaves line breaks and
    // backslashes in values as they are, as sqlite3 does.
    QStringList rows;
    // Example: the line "3\tNULL\tab" becomes "3||ab". A NULL shows as empty, as in sqlite3's list
    // mode; a text value that reads NULL does too.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QStringList columns = line.split(QLatin1Char('\t'));
        for (QString &column : columns) {
            if (column == QLatin1String("NULL"))
                column.clear();
        }
        rows << columns.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('\n'));
}

bool TestDatabase::untilItSays(QProcess &client, const QByteArray &word, QByteArray *said)
{
    QByteArray heard;
    // Stops once the word has been read, or after ten seconds without output. The last readAll()
    // keeps whatever came with that last wait.
    while (!heard.contains(word) && client.waitForReadyRead(10000))
        heard += client.readAll();
    heard += client.readAll();
    if (said)
        *said = heard;
    return heard.contains(word);
}

QString TestDatabase::failureOf(QProcess &client)
{
    if (client.error() == QProcess::FailedToStart)
        return QStringLiteral("the other desk's client did not start: ") + client.errorString();
    // Waits at most a minute for a client still running. Returns an empty text only for an exit
    // with code 0.
    if (client.state() != QProcess::NotRunning && !client.waitForFinished(60000))
        return QStringLiteral("the other desk's client has not ended within a minute: ")
            + QString::fromUtf8(client.readAll());
    const QString said = QString::fromUtf8(client.readAll()).trimmed();
    if (client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0)
        return QString();
    // The clients echo the whole statement that failed: its error says
    // enough.
    static const QRegularExpression error(QStringLiteral("^(ERROR|Error|Parse error|Runtime error)\\b"));
    QStringList errors;
    // Keeps only the lines that start an error; if there is none, the whole output is shown.
    for (const QString &line : said.split(QLatin1Char('\n'))) {
        if (error.match(line).hasMatch())
            errors << line;
    }
    return QStringLiteral("the other desk's client stopped (exit code %1): %2")
        .arg(client.exitCode())
        .arg(errors.isEmpty() ? said : errors.join(QLatin1Char('\n')));
}

// Waits 0.2 seconds first, then checks every 0.2 seconds, at most 150 times (about 30 seconds).
// After that it raises an error, so the client ends with a failure that failureOf() reports.
// toLongLong() puts the session in as a plain number; a text that is not a number becomes 0.
QString TestDatabase::untilSessionWaitsForALock(const QString &session)
{
    // The server renews what it shows of its transactions only for a reader
    // that left it alone a tenth of a second: asked more often, it would
    // never show the wait. Nor is it asked at once: what it shows may be as
    // old as that, and show the session still waiting for another desk
    // that has just let it go.
    return QStringLiteral(R"(
DELIMITER //
BEGIN NOT ATOMIC
  DECLARE waited INT DEFAULT 0;
  DO SLEEP(0.2);
  WHILE waited < 150 AND NOT EXISTS (SELECT 1 FROM information_schema.innodb_trx
                                     WHERE trx_mysql_thread_id = %1 AND trx_state = 'LOCK WAIT') DO
    DO SLEEP(0.2);
    SET waited = waited + 1;
  END WHILE;
  IF waited >= 150 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'the session %1 never waited for a lock';
  END IF;
END//
DELIMITER ;
)").arg(session.toLongLong());
}

std::unique_ptr<QProcess> TestDatabase::onceSessionWaitsForALock(const QString &session,
                                                                  const QString &statement) const
{
    // The statement comes after the wait in the same script; in batch mode the client stops at the
    // first error, so after a missed wait it never runs.
    return startSql(untilSessionWaitsForALock(session) + statement + QStringLiteral(";\n"));
}

std::unique_ptr<CommittingDesk> TestDatabase::commitOnceSessionWaits(const QString &statements,
                                                                     const QString &session,
                                                                     const QString &onceWaiting) const
{
    // Atomic, so desks started from different threads still get distinct go-on file names.
    static std::atomic<int> desks{0};
    // On the embedded database the client, holding the write lock, waits
    // for this file, which the watch below makes once the program waits
    // for the lock (or once it gives up: the client ends either way).
    const QString goOn = QStringLiteral("%1/desk-%2-goes-on").arg(folder()).arg(++desks);
    // On MariaDB, the transaction takes its rows, prints 'presa', waits until the session waits
    // for a lock, runs onceWaiting, then commits. On SQLite, BEGIN IMMEDIATE takes the write lock
    // before 'presa', and the shell loop polls the go-on file every 0.01 s, at most 12000 times
    // (two minutes).
    const QString script = isMariaDb()
        ? QStringLiteral("SET SESSION innodb_lock_wait_timeout = 60;\nSTART TRANSACTION;\n%1\nSELECT 'presa';\n%2\n%3\n"
                         "COMMIT;\n")
              .arg(statements, untilSessionWaitsForALock(session), onceWaiting)
        : QStringLiteral(".timeout 5000\nBEGIN IMMEDIATE;\n%1\nSELECT 'presa';\n"
                         ".shell n=0; while [ ! -e %2 ] && [ $n -lt 12000 ]; do sleep 0.01; n=$((n+1)); done\n"
                         "%3\nCOMMIT;\n")
              .arg(statements, goOn, onceWaiting);
    std::unique_ptr<CommittingDesk> desk(new CommittingDesk);
    desk->m_client = startSql(script);
    QByteArray said;
    // 'presa' tells the test the rows or the lock are held; only then may the program under test
    // be started against them.
    if (!untilItSays(*desk->m_client, "presa", &said)) {
        desk->m_failure = QStringLiteral("the other desk could not take its rows: ") + QString::fromUtf8(said);
        // Releases the SQLite client from its poll loop, so it ends instead of waiting two minutes
        // for a file nobody makes.
        if (!isMariaDb())
            letGoOn(goOn);
        return desk;
    }
    if (!isMariaDb()) {
        const LockWaitProbe program;
        // The thread gets a raw pointer to the desk. This holds because the desk owns the thread
        // and joins it in finish() or its destructor. The go-on file is made whether or not the
        // wait was seen, so the client always goes on to commit.
        desk->m_watch = std::thread([desk = desk.get(), program, goOn] {
            if (!program.untilItWaits(std::chrono::seconds(30)))
                desk->m_missed = QStringLiteral("the program never waited for the other desk's write lock");
            letGoOn(goOn);
        });
    }
    return desk;
}

CommittingDesk::~CommittingDesk()
{
    // A std::thread still joinable when destroyed calls std::terminate, so a desk dropped without
    // finish() joins here.
    if (m_watch.joinable())
        m_watch.join();
}

QString CommittingDesk::finish()
{
    // Joining first makes m_missed, written by the watch thread, safe to read here.
    if (m_watch.joinable())
        m_watch.join();
    QStringList wrong;
    // Gathers the three ways a desk can fail; failureOf() also waits for the client to end. An
    // empty result means nothing went wrong.
    for (const QString &what : {m_failure, m_missed, TestDatabase::failureOf(*m_client)}) {
        if (!what.isEmpty())
            wrong << what;
    }
    return wrong.join(QStringLiteral("; "));
}

QString TestDatabase::sqlAsAnotherTool(const QString &statement) const
{
    // On MariaDB, sql() first appends PIPES_AS_CONCAT to the server's mode. This later SET
    // replaces the whole mode with that flag alone, so the statement runs without the server's
    // stricter modes.
    return sql(isMariaDb() ? QStringLiteral("SET SESSION sql_mode = 'PIPES_AS_CONCAT';\n") + statement : statement);
}

QString TestDatabase::refusal(const QString &name, const QString &event, const QString &table,
                              const QString &condition, const QString &message, Undoes undoes) const
{
    // MariaDB ignores `undoes`: SIGNAL fails the statement, and the condition goes inside an IF
    // because a trigger there has no WHEN clause.
    if (isMariaDb()) {
        const QString signal = QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '%1'").arg(message);
        return QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW %4")
            .arg(name, event, table,
                 condition.isEmpty() ? signal : QStringLiteral("BEGIN IF %1 THEN %2; END IF; END").arg(condition, signal));
    }
    // In SQLite, RAISE(ROLLBACK) undoes the whole transaction and RAISE(ABORT) only the statement.
    // Example: condition "OLD.id = 1" gives "... BEFORE DELETE ON t WHEN OLD.id = 1 BEGIN SELECT
    // RAISE(ABORT, 'no'); END".
    return QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 %4 BEGIN SELECT RAISE(%5, '%6'); END")
        .arg(name, event, table, condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition,
             undoes == Undoes::Transaction ? QStringLiteral("ROLLBACK") : QStringLiteral("ABORT"), message);
}

QString TestDatabase::dropRefusal(const QString &name) const
{
    return QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name);
}

QStringList TestDatabase::slowing(const QString &name, const QString &event, const QString &table) const
{
    // Each row the event touches waits 0.8 seconds. The SLEEP result goes into a user variable
    // named after the trigger, since a trigger body needs a statement.
    if (isMariaDb())
        return {QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW SET @%1 = SLEEP(0.8)")
                    .arg(name, event, table)};
    // No pause in SQL, and no WITH inside a trigger: the trigger counts
    // through the pairs of a table of 4000 rows instead (16 million): half
    // a second to two here, and longer on a busy machine, so a desk that
    // waits for it is told to wait longer than the data source lets it
    // (see OtherDesk).
    const QString rows = name + QStringLiteral("_righe");
    return {QStringLiteral("CREATE TABLE %1 (n INTEGER)").arg(rows),
            QStringLiteral("INSERT INTO %1 (n) WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                           "WHERE i < 4000) SELECT i FROM c").arg(rows),
            QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN SELECT count(*) FROM %4 a, %4 b "
                           "WHERE a.n + b.n < 0; END").arg(name, event, table, rows)};
}

QStringList TestDatabase::dropSlowing(const QString &name) const
{
    // The same drop works for the trigger on both databases; on SQLite, the helper table made by
    // slowing() goes too.
    QStringList statements{dropRefusal(name)};
    if (!isMariaDb())
        statements << QStringLiteral("DROP TABLE IF EXISTS %1_righe").arg(name);
    return statements;
}

bool TestDatabase::isHeldByAWriter(const QString &table, const QString &condition) const
{
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    int exitCode = 0;
    // On SQLite, `table` and `condition` are not used: it tests only whether any writer holds the
    // database.
    if (!isMariaDb()) {
        // The client waits for no other writer: SQLITE_BUSY at once.
        run(QStringLiteral("sqlite3"), {databaseFile(), QStringLiteral("BEGIN IMMEDIATE;")}, env, &exitCode);
        return exitCode == 5;
    }
    // NOWAIT makes the shared lock fail at once instead of waiting for innodb_lock_wait_timeout.
    // The condition goes into the WHERE clause as given.
    const QString said = run(QStringLiteral("mariadb"), mariaDbClientArguments(), env, &exitCode,
                             QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 LOCK IN SHARE MODE NOWAIT;\n")
                                 .arg(table, condition)
                                 .toUtf8());
    // ER_LOCK_WAIT_TIMEOUT, at once.
    return exitCode != 0 && said.contains(QLatin1String("1205"));
}

int TestDatabase::tableCount() const
{
    if (isMariaDb())
        return sql(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()")).toInt();
    // sqlite_sequence is SQLite's own table for AUTOINCREMENT counters, so it is left out of the
    // count.
    return sql(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence'")).toInt();
}

int TestDatabase::indexCount(const QString &namePattern) const
{
    // information_schema.statistics has one row per column of each index, hence the distinct
    // names. namePattern is a LIKE pattern, such as "idx_%".
    if (isMariaDb())
        return sql(QStringLiteral("SELECT COUNT(DISTINCT index_name) FROM information_schema.statistics "
                                  "WHERE table_schema = DATABASE() AND index_name LIKE '%1'")
                       .arg(namePattern))
            .toInt();
    return sql(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name LIKE '%1'").arg(namePattern))
        .toInt();
}

bool TestDatabase::hasTable(const QString &table) const
{
    if (isMariaDb())
        return sql(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                  "WHERE table_schema = DATABASE() AND table_name = '%1'")
                       .arg(table))
            == QLatin1String("1");
    // Counts any schema object of that name, not only tables.
    return sql(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name='%1'").arg(table)) == QLatin1String("1");
}

bool TestDatabase::hasIndexLeadingWith(const QString &table, const QString &column) const
{
    if (isMariaDb())
        return sql(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                                  "AND table_name = '%1' AND seq_in_index = 1 AND column_name = '%2'")
                       .arg(table, column))
                   .toInt()
            >= 1;
    return sql(QStringLiteral("SELECT count(*) FROM sqlite_master m, pragma_index_info(m.name) i "
                              "WHERE m.type = 'index' AND m.tbl_name = '%1' AND i.seqno = 0 AND i.name = '%2'")
                   .arg(table, column))
               .toInt()
        >= 1;
}
