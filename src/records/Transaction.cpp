/*
 * Runs a piece of work between begin and commit. Any exception, including one from the commit,
 * rolls back while the connection is still in a transaction, and the exception is then rethrown.
 */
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
            } catch (...) {
                // The first failure is the one worth telling.
            }
        }
        throw;
    }
}
