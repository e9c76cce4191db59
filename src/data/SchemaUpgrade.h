#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

class TADOConnection;
class TADOQuery;

// A script that cannot be read, or a version row that cannot be written.
class UpgradeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Brings the schema of the database up to the program's: reads the version
// recorded in the table "info" and runs, each in one transaction together
// with the new version, the scripts of the steps that start from it.
//
// Versions are compared as plain texts (code unit by code unit), not as
// version numbers: the steps say exactly which text each one starts from.
class SchemaUpgrade
{
public:
    static constexpr const char *ProgramVersion = "0.3.0 Beta";
    static constexpr const char *VersionQuery = "SELECT valore FROM info WHERE info='versione'";

    struct Step
    {
        QString from;
        QString to;
        QString script;
    };
    static QList<Step> steps();

    // `versionQuery` is the query of the version row (VersionQuery) on
    // `connection`; the scripts are read from `scriptFolder`.
    SchemaUpgrade(TADOConnection *connection, TADOQuery *versionQuery, const QString &scriptFolder);

    // Reads the version and runs the steps that apply. On failure the open
    // transaction is rolled back and the error thrown again; version() then
    // tells what had been read.
    void check();
    QString version() const { return m_version; }

    // Runs the script `fileName` and records `newVersion`, all in one
    // transaction. A missing script is skipped: false, nothing changed.
    bool runScript(const QString &newVersion, const QString &fileName);

    // The statements of a script: one per line, a line ending at a line
    // feed, carriage returns dropped, nothing trimmed; a line feed at the
    // end of the file does not start one more line. The text is read in the
    // system's code page, or as Latin-1 when it is not valid there.
    static QStringList readScript(const QString &path);

private:
    void runStatements(const QStringList &statements);
    void writeVersion(const QString &newVersion);

    TADOConnection *m_connection;
    TADOQuery *m_versionQuery;
    QString m_scriptFolder;
    QString m_version;
};
