#pragma once

#include <functional>

class TADOConnection;

// Runs `work` in one transaction on the connection: committed when it
// returns, rolled back when it throws, before the error goes on to the
// caller, so nothing of the work stays and nothing is held locked while the
// user reads why.
void runInTransaction(TADOConnection *connection, const std::function<void()> &work);
