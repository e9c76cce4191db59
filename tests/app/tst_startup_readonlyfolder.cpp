// An embedded database in a folder the program may read but not write into,
// as on a share given read-only: what the user is told at the start and at
// a first write.
//
// The folder is made read-only as a share is, by a read-only mount in a
// mount namespace of this program's own.
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/Transaction.h"
#include "support/FailedStartUp.h"
#include "support/OwnMounts.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

#include <optional>

namespace {

const char *const ReadOnlyFolderSentence =
    "Il database non si può aprire: accanto al suo file non si possono creare i file in cui tiene le modifiche in "
    "corso, di solito perché la cartella del database è di sola lettura (per esempio una cartella condivisa in sola "
    "lettura). Nulla è stato salvato. Rendere scrivibile la cartella del database, poi riprovare.\n";

QString namespaceRefused;

// A database the program has used before from a folder where it could
// write: SQLite keeps the write-ahead log mode the data source asks for in
// the file itself.
bool usedBefore(const TestDatabase &db)
{
    return db.sqlite(QStringLiteral("PRAGMA journal_mode = WAL")) == QLatin1String("wal");
}

// Another program that had the database open ended without closing it (it
// crashed, or its computer was switched off): the files SQLite keeps beside
// the database stay there.
bool leaveSideFiles(const TestDatabase &db)
{
    QProcess other;
    other.start(QStringLiteral("sqlite3"), {db.databaseFile()});
    other.write("SELECT 'letto' FROM persone LIMIT 1;\nSELECT 'letto';\n");
    QByteArray said;
    while (!said.contains("letto") && other.waitForReadyRead(10000))
        said += other.readAllStandardOutput();
    other.kill();
    other.waitForFinished();
    return QFile::exists(db.databaseFile() + "-wal") && QFile::exists(db.databaseFile() + "-shm");
}

} // namespace

class TestStartUpFromReadOnlyFolder : public QObject
{
    Q_OBJECT
public:
    // Run before the application starts any thread of its own.
    static void initMain() { namespaceRefused = enterOwnMountNamespace(); }

private slots:
    void init();
    void startTellsTheFolderIsReadOnly();
    void firstWriteTellsTheFolderIsReadOnly();
    void writeGoesThroughOnceTheFolderIsWritableAgain_data();
    void writeGoesThroughOnceTheFolderIsWritableAgain();
};

void TestStartUpFromReadOnlyFolder::init()
{
    if (!namespaceRefused.isEmpty())
        QSKIP(qPrintable(namespaceRefused));
}

void TestStartUpFromReadOnlyFolder::startTellsTheFolderIsReadOnly()
{
    Q_INIT_RESOURCE(velmoria);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    QVERIFY(usedBefore(db));
    ReadOnlyMount share(QFileInfo(db.databaseFile()).path());
    QVERIFY2(share.error().isEmpty(), qPrintable(share.error()));

    QString error;
    QVERIFY(startUpFailsWithOneErrorBox(&error));
    // What SQLite said stays after the sentence, for whoever has to mend it.
    QCOMPARE(error, QString::fromUtf8(ReadOnlyFolderSentence) + "[SQLite]unable to open database file (14)");
}

void TestStartUpFromReadOnlyFolder::firstWriteTellsTheFolderIsReadOnly()
{
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    QVERIFY(usedBefore(db));
    ReadOnlyMount share(QFileInfo(db.databaseFile()).path());
    QVERIFY2(share.error().isEmpty(), qPrintable(share.error()));

    TADOConnection connection;
    connection.setDataSourceName(QStringLiteral("Velmoria"));
    connection.open();
    QString message;
    try {
        connection.execute(QStringLiteral("INSERT INTO persone (idpers) VALUES ('P1')"));
    } catch (const DatabaseError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(QString::fromUtf8(ReadOnlyFolderSentence)), qPrintable(message));
}

void TestStartUpFromReadOnlyFolder::writeGoesThroughOnceTheFolderIsWritableAgain_data()
{
    QTest::addColumn<bool>("sideFilesLeft");
    QTest::addColumn<QString>("told");
    QTest::newRow("side files left by another program") << true << QStringLiteral("Il database è di sola lettura");
    QTest::newRow("no side files") << false << QString::fromUtf8(ReadOnlyFolderSentence);
}

// The user is told to make the folder writable and try again: once it is,
// the same write, alone or in a transaction, goes through on the
// connection that was refused, with no need to start the program again.
void TestStartUpFromReadOnlyFolder::writeGoesThroughOnceTheFolderIsWritableAgain()
{
    QFETCH(bool, sideFilesLeft);
    QFETCH(QString, told);
    TestDatabase db;
    QVERIFY2(db.isValid(), qPrintable(db.error()));
    QVERIFY(usedBefore(db));
    if (sideFilesLeft)
        QVERIFY(leaveSideFiles(db));
    std::optional<ReadOnlyMount> share(std::in_place, QFileInfo(db.databaseFile()).path());
    QVERIFY2(share->error().isEmpty(), qPrintable(share->error()));

    TADOConnection connection;
    connection.setDataSourceName(QStringLiteral("Velmoria"));
    connection.open();
    const auto refusal = [&connection](const std::function<void()> &write) {
        try {
            write();
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QString();
    };
    const auto insert = [&connection](const char *code) {
        connection.execute(QStringLiteral("INSERT INTO persone (idpers) VALUES ('%1')").arg(QLatin1String(code)));
    };
    const auto inTransaction = [&](const char *first, const char *second) {
        return [&, first, second] { runInTransaction(&connection, [&] { insert(first); insert(second); }); };
    };
    QString message = refusal([&] { insert("P1"); });
    QVERIFY2(message.startsWith(told), qPrintable(message));
    message = refusal(inTransaction("P2", "P3"));
    QVERIFY2(message.startsWith(told), qPrintable(message));

    share.reset();
    QCOMPARE(refusal([&] { insert("P1"); }), QString());
    QCOMPARE(refusal(inTransaction("P2", "P3")), QString());
    QCOMPARE(db.sql(QStringLiteral("SELECT group_concat(idpers, ' ') FROM (SELECT idpers FROM persone ORDER BY idpers)")),
             QString("P1 P2 P3"));
}

QTEST_MAIN(TestStartUpFromReadOnlyFolder)
#include "tst_startup_readonlyfolder.moc"
