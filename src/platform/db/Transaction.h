#pragma once

#include <functional>

class TADOConnection;
class TDataSet;

// Runs `work` in one transaction: committed when it ends normally, rolled
// back when it throws, and then the error goes on to the caller, so the
// user reads why only once nothing of the work is left in the database. A
// roll-back that the database could not do goes on instead: the user is
// to close the program.
// On a connection already in a transaction the work is part of that one,
// which its own caller commits or rolls back.
void runInTransaction(TADOConnection *connection, const std::function<void()> &work);

// Runs `work`, which posts `dataSet`, in one transaction as above. Should
// the transaction fail after the post (a later statement, or the commit
// itself), the rollback leaves nothing of the row in the database, and the
// dataset is as it was before: inserting or editing the row with the values
// entered, so that the next post stores it once.
void postInTransaction(TADOConnection *connection, TDataSet *dataSet, const std::function<void()> &work);
