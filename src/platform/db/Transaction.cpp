#include "Transaction.h"

#include "DatabaseError.h"
#include "TADOConnection.h"
#include "TDataSet.h"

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
            } catch (const UnendedTransactionError &) {
                // What the user must do now comes before why the work failed.
                throw;
            } catch (...) {
                // Otherwise the first failure is the one worth telling.
            }
        }
        throw;
    }
}

void postInTransaction(TADOConnection *connection, TDataSet *dataSet, const std::function<void()> &work)
{
    // Texts typed but not yet in their fields belong to the row to restore.
    dataSet->updateRecord();
    const TDataSet::PendingRow pending = dataSet->pendingRow();
    try {
        runInTransaction(connection, work);
    } catch (...) {
        dataSet->returnToPending(pending);
        throw;
    }
}
