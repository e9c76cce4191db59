/*
 * Finds the SQLite library already loaded into the process and its hard heap limit function, so a
 * test can make SQLite refuse every allocation and then lift the limit; the destructor lifts it
 * before releasing the library.
 */
#include "EmbeddedDatabaseMemory.h"

#include <dlfcn.h>

EmbeddedDatabaseMemory::EmbeddedDatabaseMemory()
{
    // RTLD_NOLOAD only finds a copy already loaded, so this works only once a connection has
    // loaded the library.
    m_library = ::dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (!m_library) {
        m_error = QStringLiteral("the embedded database's driver has loaded no SQLite library of its own");
        return;
    }
    m_heapLimit = reinterpret_cast<HeapLimit>(::dlsym(m_library, "sqlite3_hard_heap_limit64"));
    if (!m_heapLimit)
        m_error = QStringLiteral("this SQLite library has no hard heap limit");
}

EmbeddedDatabaseMemory::~EmbeddedDatabaseMemory()
{
    giveBack();
    if (m_library)
        ::dlclose(m_library);
}

void EmbeddedDatabaseMemory::runOut()
{
    // Nothing more than a byte: every allocation from now on is refused.
    if (m_heapLimit)
        m_heapLimit(1);
}

void EmbeddedDatabaseMemory::giveBack()
{
    // A hard heap limit of zero means no limit in SQLite.
    if (m_heapLimit)
        m_heapLimit(0);
}
