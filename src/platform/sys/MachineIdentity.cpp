/*
 * Reads the identifier the operating system gives this installation: the registry's MachineGuid on
 * Windows, elsewhere the first line of the first readable, non-empty file of a list. The list
 * lives in a function-local static, so setMachineIdFiles changes what every later read sees.
 */
#include "MachineIdentity.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace sys {

namespace {

QStringList &files()
{
    static QStringList list{QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
    return list;
}

} // namespace

QStringList machineIdFiles() { return files(); }
void setMachineIdFiles(const QStringList &list) { files() = list; }

QString readMachineId()
{
#ifdef Q_OS_WIN
    // The 64-bit view: a 32-bit build would otherwise read the redirected
    // key, which has no MachineGuid.
    const QSettings key(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography"),
                        QSettings::Registry64Format);
    return key.value(QStringLiteral("MachineGuid")).toString();
#else
    for (const QString &path : std::as_const(files())) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Only the first line, read as Latin-1 and trimmed of its line break; an empty one moves
        // on to the next file.
        const QString id = QString::fromLatin1(file.readLine(256)).trimmed();
        if (!id.isEmpty())
            return id;
    }
    return QString();
#endif
}

} // namespace sys
