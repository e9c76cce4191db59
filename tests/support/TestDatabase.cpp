#include "TestDatabase.h"

#include <QProcess>
#include <QProcessEnvironment>

TestDatabase::TestDatabase()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // unixODBC reads these at every connect; a path unique to this copy
    // keeps its cache of the ini file from mixing two tests.
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("ODBCINI", odbcIni().toLocal8Bit());
    qputenv("ODBCSYSINI", m_dir.path().toLocal8Bit());
    QString output;
    m_valid = runSetup(&output) == 0;
    if (!m_valid)
        m_error = output;
}

QString TestDatabase::databaseFile() const
{
    return m_dir.path() + QStringLiteral("/data/velmoria/velmoria.db");
}

QString TestDatabase::odbcIni() const
{
    return m_dir.path() + QStringLiteral("/odbc.ini");
}

int TestDatabase::runSetup(QString *output) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("ODBCINI"), odbcIni());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("bash"), {QStringLiteral(VELMORIA_SOURCE_DIR "/scripts/setup-db.sh")});
    process.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString TestDatabase::sqlite(const QString &sql) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("sqlite3"), {databaseFile(), sql});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAll()).trimmed();
}
