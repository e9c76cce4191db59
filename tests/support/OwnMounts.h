#pragma once

#include <QByteArray>
#include <QString>

// Mounts that only this test program sees: a folder made read-only as a
// share given read-only is, or a small disk that can be filled up. Root,
// who runs the tests in a container, passes over the permissions of a
// folder and over a quota, never over a read-only or a full file system.

// Puts this program in a mount namespace of its own, whose mounts nobody
// else sees; gives why it could not, empty when it could. Root needs
// CAP_SYS_ADMIN for it; another user a user namespace too, in which it
// keeps its own user and group ids, and which a program may enter only
// while it has a single thread: call it from the test's initMain().
QString enterOwnMountNamespace();

// `folder`, read-only for as long as the object lives.
class ReadOnlyMount
{
public:
    explicit ReadOnlyMount(const QString &folder);
    ~ReadOnlyMount();
    ReadOnlyMount(const ReadOnlyMount &) = delete;
    ReadOnlyMount &operator=(const ReadOnlyMount &) = delete;
    QString error() const { return m_error; }

private:
    QByteArray m_folder;
    QString m_error;
    bool m_mounted = false;
};

// A file system of `megabytes` of its own, on a new folder, for as long as
// the object lives. fill() takes every byte still free, as other files do
// on a disk that fills up; makeRoom() gives them back.
class SmallDisk
{
public:
    explicit SmallDisk(int megabytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    QString error() const { return m_error; }
    QString folder() const { return QString::fromLocal8Bit(m_folder); }

    bool fill();
    void makeRoom();

private:
    QByteArray m_folder;
    QString m_error;
    bool m_mounted = false;
};
