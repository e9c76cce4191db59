/*
 * Gives a test program mounts of its own. enterOwnMountNamespace() moves the process into a
 * private mount namespace, and the mounts must come after it. ReadOnlyMount then bind-mounts a
 * folder read-only over itself, and SmallDisk mounts a size-limited tmpfs on a new temporary
 * folder. Each object keeps the first failing call's strerror text in m_error and sets m_mounted
 * only once a mount exists, so its destructor detaches only what was mounted.
 */
#include "OwnMounts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Reads errno as it is now, so it must be called before any other call can change it.
QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool writeFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    // A short write counts as failure: the id map files take a mapping only in one whole write.
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

QByteArray fillerPath(const QByteArray &folder)
{
    return folder + "/riempitivo";
}

} // namespace

QString enterOwnMountNamespace()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Root with CAP_SYS_ADMIN gets the mount namespace alone. Any other user gets it only together
    // with a new user namespace, in which it holds the capabilities the later mounts need.
    if (::unshare(CLONE_NEWNS) != 0) {
        const QString aloneRefused = lastError();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("this machine lets the tests make no mount namespace of their own, which a mount "
                                  "of the test's own needs (a mount namespace alone: %1; with a user namespace: %2)")
                .arg(aloneRefused, lastError());
        // An unprivileged process may write gid_map only after setgroups is denied. A line such as
        // "1000 1000 1" maps one id onto the same id, so files keep their owners.
        if (!writeFile("/proc/self/setgroups", "deny")
            || !writeFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !writeFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1"))
            return QStringLiteral("the user namespace's ids could not be set: %1").arg(lastError());
    }
    // Makes every mount under / private, recursively, so the mounts made later do not propagate
    // back to the namespace the process came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("the mounts could not be made private: %1").arg(lastError());
    return QString();
}

ReadOnlyMount::ReadOnlyMount(const QString &folder) : m_folder(QFile::encodeName(folder))
{
    // A read-only bind takes two calls: first the bind of the folder onto itself, then a remount
    // of that bind with MS_RDONLY.
    if (::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) != 0) {
        m_error = lastError();
        return;
    }
    // Set before the remount, so that a failed remount still leaves the bind to be detached.
    m_mounted = true;
    if (::mount(nullptr, m_folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        m_error = lastError();
}

ReadOnlyMount::~ReadOnlyMount()
{
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
}

SmallDisk::SmallDisk(int megabytes)
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/velmoria-disk-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_error = lastError();
        return;
    }
    m_folder = pattern;
    // For example, 4 megabytes gives "size=4m,mode=0700".
    const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0700";
    if (::mount("velmoria-disk", m_folder.constData(), "tmpfs", 0, options.constData()) != 0) {
        m_error = lastError();
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // Unmounts first, because rmdir fails on a folder that is still a mount point.
    if (m_mounted)
        ::umount2(m_folder.constData(), MNT_DETACH);
    if (!m_folder.isEmpty())
        ::rmdir(m_folder.constData());
}

bool SmallDisk::fill()
{
    const int fd = ::open(fillerPath(m_folder).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return false;
    // Block by block, so that not even a part of one is left.
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // True only when writing stopped because the disk was full, not on any other error.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

void SmallDisk::makeRoom()
{
    ::unlink(fillerPath(m_folder).constData());
}
