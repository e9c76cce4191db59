#include "SchemaUpgrade.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/TADOConnection.h"
#include "platform/db/TADOQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

QList<SchemaUpgrade::Step> SchemaUpgrade::steps()
{
    return {
        {QStringLiteral("0.0.0"), QStringLiteral("0.1.0 alfa"), QStringLiteral("Upgrade0_1_0alfa.sql")},
    };
}

SchemaUpgrade::SchemaUpgrade(TADOConnection *connection, TADOQuery *versionQuery, const QString &scriptFolder)
    : m_connection(connection), m_versionQuery(versionQuery), m_scriptFolder(scriptFolder)
{
}

void SchemaUpgrade::check()
{
    m_version.clear();
    m_versionQuery->close();
    m_versionQuery->open();
    if (!m_versionQuery->isEmpty())
        m_version = m_versionQuery->fieldByName(QStringLiteral("valore")).asString();

    // The version is read once: a step never leads into the next one
    // within the same run.
    if (m_version < QLatin1String(ProgramVersion)) {
        for (const Step &step : steps()) {
            if (m_version == step.from)
                runScript(step.to, step.script);
        }
    }
    m_versionQuery->close();
}

bool SchemaUpgrade::runScript(const QString &newVersion, const QString &fileName)
{
    const QString path = QDir(m_scriptFolder).filePath(fileName);
    if (!QFileInfo(path).isFile())
        return false;

    m_connection->beginTrans();
    try {
        runStatements(readScript(path));
        writeVersion(newVersion);
        m_connection->commitTrans();
    } catch (...) {
        // Undo the whole step before the failure is reported, so that the
        // database is not held locked while the user reads the message.
        if (m_connection->inTransaction()) {
            try {
                m_connection->rollbackTrans();
            } catch (const std::exception &) {
                // The failure that led here is the one worth reporting.
            }
        }
        throw;
    }
    return true;
}

void SchemaUpgrade::runStatements(const QStringList &statements)
{
    TADOQuery query;
    query.setConnection(m_connection);
    for (const QString &statement : statements) {
        // A blank line is an empty statement: there is nothing to run, and
        // Qt refuses to prepare an empty text.
        if (statement.isEmpty())
            continue;
        query.setSql({statement});
        query.execSQL();
    }
}

void SchemaUpgrade::writeVersion(const QString &newVersion)
{
    ParameterValues values;
    values.set(QStringLiteral("valore"), newVersion);
    const int rows =
        m_connection->execute(QStringLiteral("UPDATE info SET valore = :valore WHERE info = 'versione'"), values);
    if (rows == 0)
        throw UpgradeError("La riga della versione non esiste più");
}

QStringList SchemaUpgrade::readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UpgradeError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw UpgradeError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), file.errorString()).toStdString());

    QStringDecoder system(QStringDecoder::System);
    QString text = system.decode(bytes);
    if (system.hasError())
        text = QString::fromLatin1(bytes);

    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The text after the last line feed is a line only when it has text.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
