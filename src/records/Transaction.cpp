#include "Transaction.h"

#include "platform/db/TADOConnection.h"

void runInTransaction(TADOConnection *connection, const std::function<void()> &work)
{
    connection->beginTrans();
    try {
        work();
        connection->commitTrans();
    } catch (...) {
        if (connection->inTransaction()) {
            try {
                connection->rollbackTrans();
            } catch (const std::exception &) {
                // The failure that led here is the one worth reporting.
            }
        }
        throw;
    }
}
