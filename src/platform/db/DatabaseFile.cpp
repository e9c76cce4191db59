/*
 * Identifies a file by the device and inode that stat reports for its path, and checks them again
 * later.
 */
#include "DatabaseFile.h"

#include <QFile>

#include <sys/stat.h>

DatabaseFile DatabaseFile::at(const QString &path)
{
    DatabaseFile file;
    file.m_path = path;
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return file;
    file.m_device = status.st_dev;
    file.m_inode = status.st_ino;
    file.m_known = true;
    return file;
}

bool DatabaseFile::isStillInPlace() const
{
    const DatabaseFile now = at(m_path);
    // A file removed since then makes `now` unknown, so the answer is false.
    return now.m_known && now.m_device == m_device && now.m_inode == m_inode;
}
