#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <thread>

class QProcess;
class CommittingDesk;

// A private database and a private "Velmoria" data source, made by the same
// set-up script the user runs. The environment points unixODBC at them for
// as long as the object lives.
//
// The database is the embedded SQLite file, or, when VELMORIA_TEST_DB is
// "mariadb", a database of its own on the MariaDB test server (socket in
// VELMORIA_MARIADB_SOCKET, else VELMORIA_MARIADB_FIXTURE_SOCKET), dropped
// again when the object goes.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    bool isMariaDb() const { return !m_mariaDbName.isEmpty(); }
    QString mariaDbName() const { return m_mariaDbName; }
    QString mariaDbSocket() const;
    QString folder() const { return m_dir.path(); }
    QString databaseFile() const;
    QString odbcIni() const;

    // A setting that every data source made from now on in this program gets
    // besides the set-up script's own (a statement that starts each MariaDB
    // session, say). A driver reads its data source once per program, when
    // the program first connects: this serves only before that.
    static void addToNewDataSources(const QString &key, const QString &value);

    // How a data source over TCP reaches the server: straight to its port,
    // or through a forwarder (socat) that stands for the routers and
    // firewalls between a desk and an office's server. Through one, the end
    // of a session reaches the desk as a plain close, so the desk's next
    // statement is sent, and the loss shows only while it waits for the
    // answer.
    enum class Route { Direct, ThroughForwarder };

    // Every MariaDB database made from now on in this program gets a data
    // source `name` that reaches it over TCP, as the desks of an office do,
    // logging in as a user of its own with a password (the test server's
    // root is reached through its socket only). A source named "Velmoria"
    // takes the place of the one the set-up script wrote. Like the settings
    // above, this serves only before the program first connects.
    static void addDataSourceOverTcp(const QString &name, Route route = Route::Direct);

    // Runs the set-up script again with the same environment; gives its exit code.
    int runSetup(QString *output = nullptr) const;

    // Runs SQL straight on the database through its command-line client,
    // bypassing the layer under test. Rows come one a line, columns joined
    // by '|', NULL as an empty text.
    QString sql(const QString &statement) const;
    QString sqlite(const QString &statement) const { return sql(statement); }
    // Starts `statements` (a script for the database's command-line client)
    // as another desk would run them, while the test goes on; the caller
    // waits for the client to finish (failureOf()) and reads what it wrote.
    std::unique_ptr<QProcess> startSql(const QString &statements) const;
    // Reads what `client` writes until it writes `word`; false when it ends,
    // or says nothing for ten seconds, first. `said` gets what it wrote.
    static bool untilItSays(QProcess &client, const QByteArray &word, QByteArray *said);
    // Waits for a client that startSql() started to end: empty once it ran
    // its whole script, otherwise what went wrong, with what it said.
    static QString failureOf(QProcess &client);
    // Lines for the MariaDB client, within a script given to startSql(),
    // that go on only once the session `session` waits for a row another
    // session holds locked: so another desk acts at a chosen point while
    // the program waits. When the session has not waited within some 30
    // seconds, the client stops there with an error that says so, and
    // failureOf() tells it.
    static QString untilSessionWaitsForALock(const QString &session);
    // Another desk runs `statements` in a transaction of its own and holds
    // it open until the program waits for a row it holds (the session
    // `session` on a server; on the embedded database, which shows no
    // waiting session, the program's thread, which must be the caller's,
    // waiting for the write lock: see LockWaitProbe); then it runs
    // `onceWaiting` and commits: its work is stored while the program
    // stands at a chosen point. Returns once `statements` are done; the
    // caller waits for the desk with CommittingDesk::finish().
    std::unique_ptr<CommittingDesk> commitOnceSessionWaits(const QString &statements, const QString &session,
                                                           const QString &onceWaiting = QString()) const;
    // A client of its own, in the background, runs `statement` as the
    // server's root ("KILL QUERY 12", say) once the session `session` waits
    // for a lock: a statement of the program is stopped while it waits.
    // The caller waits for the client with failureOf().
    std::unique_ptr<QProcess> onceSessionWaitsForALock(const QString &session, const QString &statement) const;

    // The same, as another tool would: MariaDB stores a value it cannot take
    // as it is (an empty text in a date) in a form of its own instead of
    // refusing it, as in a session that is not strict.
    QString sqlAsAnotherTool(const QString &statement) const;

    // What a refusal undoes: the refused statement, or (SQLite only, with
    // RAISE(ROLLBACK)) the whole transaction it runs in, as the database
    // itself does after a full disk or an I/O error.
    enum class Undoes { Statement, Transaction };

    // Statements that make the database refuse `event` ("INSERT", "DELETE")
    // on `table` with the error `message`, for rows that meet `condition`
    // (an SQL condition on NEW or OLD, or empty for every row); and the
    // statement that drops that refusal again.
    QString refusal(const QString &name, const QString &event, const QString &table,
                    const QString &condition = QString(),
                    const QString &message = QStringLiteral("rifiutata"),
                    Undoes undoes = Undoes::Statement) const;
    QString dropRefusal(const QString &name) const;

    // Statements that make `event` ("DELETE") on `table` take a while for
    // each row (on MariaDB 0.8 seconds; on the embedded database, which
    // cannot pause, a count that takes half a second or more, longer on a busy
    // machine), so that the transaction running it holds what it has
    // written meanwhile; and those that drop that again.
    QStringList slowing(const QString &name, const QString &event, const QString &table) const;
    QStringList dropSlowing(const QString &name) const;

    // Whether a desk that is writing holds the rows of `table` that meet
    // `condition`, as another desk that wants them at this moment finds
    // without waiting: on MariaDB, a locking read of them that does not
    // wait; the embedded database lets one desk write at a time, so there,
    // whether any desk is writing. Safe from any thread.
    bool isHeldByAWriter(const QString &table, const QString &condition) const;

    // The number of tables, of indexes named "ix_...", and whether a table
    // exists, as the database's catalogue tells.
    int tableCount() const;
    int indexCount(const QString &namePattern = QStringLiteral("ix_%")) const;
    bool hasTable(const QString &table) const;
    bool hasIndexLeadingWith(const QString &table, const QString &column) const;

private:
    void addExtraSettings();
    bool addTcpDataSources();
    QString tcpUser() const;
    QStringList mariaDbClientArguments() const;
    QString startForwarder(const QString &serverPort);

    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
    QString m_mariaDbName;
    std::unique_ptr<QProcess> m_forwarder;
    QString m_forwarderPort;
};

// Another desk that holds its work in a transaction until the program waits
// for it, then commits (TestDatabase::commitOnceSessionWaits()).
class CommittingDesk
{
public:
    ~CommittingDesk();
    CommittingDesk(const CommittingDesk &) = delete;
    CommittingDesk &operator=(const CommittingDesk &) = delete;

    // Waits for the desk to end: empty when it took its rows, saw the
    // program wait for them and committed; otherwise what it could not do
    // or never saw.
    QString finish();

private:
    friend class TestDatabase;
    CommittingDesk() = default;

    std::unique_ptr<QProcess> m_client;
    QString m_failure;
    // On the embedded database: lets the client go on once the program
    // waits. What it did not see is read once it has ended.
    std::thread m_watch;
    QString m_missed;
};
