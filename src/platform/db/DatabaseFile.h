#pragma once

#include <QString>

// The file of an embedded database as it was when the connection opened,
// told apart from a file put at the same path later by its device and inode.
// SQLite goes on writing into a file that was removed or replaced meanwhile,
// and everything written there is lost when the connection closes.
class DatabaseFile
{
public:
    DatabaseFile() = default;
    // The file now at `path`; unknown when there is none.
    static DatabaseFile at(const QString &path);

    bool isKnown() const { return m_known; }
    QString path() const { return m_path; }
    // Whether the file at the path is still this one.
    bool isStillInPlace() const;

private:
    QString m_path;
    unsigned long long m_device = 0;
    unsigned long long m_inode = 0;
    bool m_known = false;
};
