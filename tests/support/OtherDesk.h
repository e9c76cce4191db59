#pragma once

#include "data/RecordOwners.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOTable.h"
#include "platform/db/Transaction.h"
#include "support/AppFixture.h"
#include "support/LockWaitProbe.h"
#include "support/SessionSettings.h"
#include "support/TestDatabase.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QProcess>
#include <QThread>
#include <QTest>

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <utility>

// Another desk at work at the same moment as the program, on a thread and a
// connection of its own: while the test drives the program's windows, and
// the program waits for this desk or this desk for the program, as two
// desks' programs wait for each other.
class OtherDesk
{
public:
    // Which of the two gets at the record first.
    enum class First {
        // The desk has written its row, not yet committed, when the program
        // starts; it commits once the program waits for it.
        OtherDesk,
        // The desk writes once the program holds the record, and waits for
        // the program's transaction to end.
        Program,
    };

    // Sets the desk's datasets up on its connection, as the desk's window
    // sets them up, and gives the write itself (a post).
    using Write = std::function<void()>;
    using Prepare = std::function<Write(TADOConnection &)>;

    // The column "first" of a test's data, with a row for each order; the
    // program's work is `work` ("the deletion").
    static void addBothOrders(const char *work);

    // The row of the record that both are after: its table and the
    // condition that finds it.
    struct Record
    {
        QString table;
        QString condition;
    };

    // What came of the other desk's work.
    struct Outcome
    {
        // What the desk was told: empty when its write was stored.
        QString told;
        // What the desk waited for and never saw (the program holding the
        // record, or waiting for the desk's row), which fails the test:
        // empty when it saw each.
        QString missed;
    };

    // The program does `programWork` (a command given through its windows)
    // while the other desk does what `prepare` readies, `first` getting at
    // `record` first. With the program first, its work has to go on for a
    // while after it takes the record (TestDatabase::slowing), so that the
    // desk comes meanwhile.
    static Outcome whileTheProgramWorks(AppFixture &app, First first, const Record &record, const Prepare &prepare,
                                        const std::function<void()> &programWork)
    {
        const PatientSession program = app.patientSession();
        OtherDesk desk(app.db, first, program.id(), record, prepare);
        if (!desk.waitUntilReady())
            return {QString(), QStringLiteral("the other desk was not ready within a minute")};
        programWork();
        return desk.outcome();
    }

    // A link row of `table` with `values` (column, value), posted as the
    // record window whose table `ownedBy` and `linksTo` set up adds the
    // item chosen in its picker.
    static Prepare linkRow(const QString &table, void (*ownedBy)(TADOTable *), void (*linksTo)(TADOTable *),
                           const QList<std::pair<QString, QString>> &values)
    {
        return [=](TADOConnection &connection) -> Write {
            auto link = openTable(connection, table);
            ownedBy(link.get());
            linksTo(link.get());
            return [link, values] {
                link->append();
                for (const auto &[column, value] : values)
                    link->fieldByName(column).setValue(value);
                link->post();
            };
        };
    }

    // The knowledge evaluation of a person: the person's row of the item,
    // read before and now marked present.
    static Prepare markPresent(const QString &idpers, const QString &idconosc)
    {
        return [=](TADOConnection &connection) -> Write {
            auto rows = openTable(connection, QStringLiteral("conoscenzepersone"));
            if (!rows->locate(QStringLiteral("idpers;idconosc"), QVariantList{idpers, idconosc}))
                throw DatabaseError(QStringLiteral("the row to mark is not there"));
            return [rows] {
                rows->edit();
                rows->fieldByName(QStringLiteral("presente")).setValue(1);
                rows->post();
            };
        };
    }

private:
    // Made on the program's thread, which it watches.
    OtherDesk(const TestDatabase &db, First first, QString session, Record record, Prepare prepare)
        : m_db(db), m_first(first), m_session(std::move(session)), m_record(std::move(record)),
          m_prepare(std::move(prepare)), m_readyFuture(m_ready.get_future()), m_thread([this] { work(); })
    {
    }
    ~OtherDesk()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    static std::shared_ptr<TADOTable> openTable(TADOConnection &connection, const QString &table)
    {
        auto rows = std::make_shared<TADOTable>();
        rows->setConnection(&connection);
        rows->setTableName(table);
        rows->open();
        return rows;
    }

    // Until the desk has written its row, or readied its write.
    bool waitUntilReady() { return m_readyFuture.wait_for(std::chrono::seconds(60)) == std::future_status::ready; }

    Outcome outcome()
    {
        if (m_thread.joinable())
            m_thread.join();
        return {m_told, m_missed};
    }

    void work()
    {
        try {
            TADOConnection connection;
            connection.setDataSourceName(QStringLiteral("Velmoria"));
            connection.open();
            const PatientSession desk(&connection, m_db);
            // The program's work, slowed on purpose, may hold the embedded
            // database on a busy machine longer than the data source lets a
            // desk wait (its five seconds, twice at most): the desk waits
            // for it as long as on a server.
            if (!m_db.isMariaDb())
                connection.execute(QStringLiteral("PRAGMA busy_timeout = 60000"));
            // Its datasets go before the connection closes.
            const Write write = m_prepare(connection);
            if (m_first == First::OtherDesk) {
                runInTransaction(&connection, [&] {
                    write();
                    setReady();
                    untilTheProgramWaits();
                });
            } else {
                setReady();
                if (untilTheProgramHoldsTheRecord())
                    write();
            }
        } catch (const DatabaseError &e) {
            m_told = e.message();
        } catch (const std::exception &e) {
            m_told = QString::fromUtf8(e.what());
        }
        setReady();
    }

    void setReady()
    {
        if (!m_isReady) {
            m_isReady = true;
            m_ready.set_value();
        }
    }

    // The server shows a session waiting for a lock; the embedded database
    // does not, but the program's thread is seen asleep in the driver's
    // wait for the write lock. The desk commits then either way; when it
    // never saw the wait, it says so.
    void untilTheProgramWaits()
    {
        if (!m_db.isMariaDb()) {
            if (!m_program.untilItWaits(std::chrono::seconds(30)))
                m_missed = QStringLiteral("the program never waited for the other desk's write lock");
            return;
        }
        const auto watcher = m_db.startSql(TestDatabase::untilSessionWaitsForALock(m_session));
        m_missed = TestDatabase::failureOf(*watcher);
    }

    // False, and said, when the program never held the record.
    bool untilTheProgramHoldsTheRecord()
    {
        QElapsedTimer waited;
        waited.start();
        while (!m_db.isHeldByAWriter(m_record.table, m_record.condition)) {
            if (waited.hasExpired(30000)) {
                m_missed = QStringLiteral("the program never held %1 %2 within 30 seconds")
                               .arg(m_record.table, m_record.condition);
                return false;
            }
            QThread::msleep(10);
        }
        return true;
    }

    const TestDatabase &m_db;
    const First m_first;
    const QString m_session;
    const Record m_record;
    const Prepare m_prepare;
    const LockWaitProbe m_program;
    std::promise<void> m_ready;
    std::future<void> m_readyFuture;
    bool m_isReady = false;
    QString m_told;
    QString m_missed;
    std::thread m_thread;
};

Q_DECLARE_METATYPE(OtherDesk::First)

inline void OtherDesk::addBothOrders(const char *work)
{
    QTest::addColumn<First>("first");
    QTest::newRow("the other desk first") << First::OtherDesk;
    QTest::addRow("%s first", work) << First::Program;
}
