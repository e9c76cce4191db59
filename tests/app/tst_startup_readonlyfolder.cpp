// An embedded database in a folder the program may read but not write into,
// as on a share given read-only: what the user is told at the start and at
// a first write.
//
// The folder is made read-only as a share is, by a read-only mount: root,
// who runs the tests in a container, passes over the permissions of a
// folder, never over a read-only file system. The mount is made in a mount
// namespace of this program's own, so nobody else sees it.
#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "support/FailedStartUp.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char *const ReadOnlyFolderSentence =
    "Il database non si può aprire: accanto al suo file non si possono creare i file in cui tiene le modifiche in "
    "corso, di solito perché la cartella del database è di sola lettura (per esempio una cartella condivisa in sola "
    "lettura). Nulla è stato salvato. Rendere scrivibile la cartella del database, poi riprovare.\n";

bool writeFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// Puts this program in a mount namespace of its own, whose mounts nobody
// else sees; gives why it could not, empty when it could. Root needs
// CAP_SYS_ADMIN for it; another user a user namespace too, in which it
// keeps its own user and group ids, and which a program may enter only
// while it has a single thread.
QString enterOwnMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNS) != 0) {
        const int aloneRefused = errno;
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("this machine lets the tests make no mount namespace of their own, which the "
                                  "read-only mount of the database's folder needs (a mount namespace alone: %1; "
                                  "with a user namespace: %2)")
                .arg(QString::fromLocal8Bit(std::strerror(aloneRefused)), QString::fromLocal8Bit(std::strerror(errno)));
        if (!writeFile("/proc/self/setgroups", "deny")
            || !writeFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !writeFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            return QStringLiteral("the user namespace's ids could not be set: %1")
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("the mounts could not be made private: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

QString namespaceRefused;

// `folder`, read-only for as long as the object lives.
class ReadOnlyMount
{
public:
    explicit ReadOnlyMount(const QString &folder) : m_folder(QFile::encodeName(folder))
    {
        if (::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
        if (::mount(nullptr, m_folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~ReadOnlyMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    QString error() const { return m_error; }

private:
    QByteArray m_folder;
    QString m_error;
    bool m_mounted = false;
};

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
