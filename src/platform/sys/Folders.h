#pragma once

#include <QString>

namespace sys {

// The folder of the running program, without a trailing separator; the
// documents and upgrade scripts delivered with the program lie there.
QString executableFolder();

} // namespace sys
