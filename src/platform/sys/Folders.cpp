/*
 * Gives the folder of the running program, as the Qt application object reports it.
 */
#include "Folders.h"

#include <QCoreApplication>

namespace sys {

QString executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace sys
