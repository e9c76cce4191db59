#pragma once

#include <QString>

// The memory of the embedded database: the SQLite library that its ODBC
// driver loaded into this program. It can run out, as when the machine has
// no memory left: SQLite's own hard heap limit fails each of its
// allocations, the driver's included, as a full memory does, while the
// rest of the program goes on. The library is found once the driver has
// loaded it, that is once a connection to the embedded database is open.
class EmbeddedDatabaseMemory
{
public:
    EmbeddedDatabaseMemory();
    ~EmbeddedDatabaseMemory();
    EmbeddedDatabaseMemory(const EmbeddedDatabaseMemory &) = delete;
    EmbeddedDatabaseMemory &operator=(const EmbeddedDatabaseMemory &) = delete;
    // Why the library cannot be reached, empty when it can.
    QString error() const { return m_error; }

    void runOut();
    void giveBack();

private:
    using HeapLimit = long long (*)(long long);
    void *m_library = nullptr;
    HeapLimit m_heapLimit = nullptr;
    QString m_error;
};
