#include "Transaction.h"

#include "TADOConnection.h"

void runInTransaction(TADOConnection *connection, const std::function<void()> &work)
{
    if (connection->inTransaction()) {
        work();
        return;
    }
    connection->beginTrans();
    try {
        work();
        connection->commitTrans();
    } catch (...) {
        if (connection->inTransaction()) {
            try {
                connection->rollbackTrans();
            } catch (...) {
                // The first failure is the one worth telling.
            }
        }
        throw;
    }
}
