#pragma once

#include <functional>

class TADOConnection;

// Runs `work` in one transaction: committed when it ends normally, rolled
// back when it throws, and then the error goes on to the caller, so the
// user reads why only once nothing of the work is left in the database.
// On a connection already in a transaction the work is part of that one,
// which its own caller commits or rolls back.
void runInTransaction(TADOConnection *connection, const std::function<void()> &work);
