// An embedded database in a folder the program may read but not write into,
// as on a share given read-only: what the user is told at the start and at
// a first write.
//
// The folder is made read-only as a share is, by a read-only mount in a
// mount namespace of this program's own.
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "support/FailedStartUp.h"
#include "support/OwnMounts.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QtTest>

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

QTEST_MAIN(TestStartUpFromReadOnlyFolder)
#include "tst_startup_readonlyfolder.moc"
