#pragma once

#include <QString>
#include <QTemporaryDir>

// A private copy of the embedded database and a private "Velmoria" data
// source, made by the same set-up script the program uses. The environment
// points unixODBC at this copy for as long as the object lives.
class TestDatabase
{
public:
    TestDatabase();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString folder() const { return m_dir.path(); }
    QString databaseFile() const;
    QString odbcIni() const;

    // Runs the set-up script again with the same environment; gives its exit code.
    int runSetup(QString *output = nullptr) const;

    // Runs SQL straight on the file through the sqlite3 command-line tool,
    // bypassing the layer under test.
    QString sqlite(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    QString m_error;
};
