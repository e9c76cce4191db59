#pragma once

#include <QString>
#include <QStringList>

namespace sys {

// The identifier the operating system gives this installation: on Windows
// the MachineGuid of the registry (64-bit view), elsewhere the systemd
// machine id. Empty when the system has none or it cannot be read.
QString readMachineId();

// The files read for the machine id where there is no registry, first found
// and not empty wins. Tests point them at files of their own.
QStringList machineIdFiles();
void setMachineIdFiles(const QStringList &files);

} // namespace sys
