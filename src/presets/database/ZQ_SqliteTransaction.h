#pragma once
// Several statements as one change: all of them or, when one fails, none.
#include "presets/database/ZQ_SqliteConnection.h"
#include "presets/database/ZQ_SqliteTransactionEnd.h"

#include <exception>

namespace ZQ_Sqlite
{
// "BEGIN IMMEDIATE TRANSACTION": the write lock is taken at once, so that no other writer comes between.
// A failure is logged and raised.
void beginImmediateTransaction(const Connection& connection);

// Runs the body in a transaction. An exception from it rolls the transaction back (a failing rollback
// raises) and goes to the failure handler; false then. A failure to begin is raised to the caller.
template <typename Body, typename Failure>
bool inTransaction(const Connection& connection, Body body, Failure failure)
{
    beginImmediateTransaction(connection);
    TransactionEnd end(connection);
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        connection.execute("ROLLBACK TRANSACTION");
        end.giveUp();
        failure(error);
        return false;
    }
    end.release();
    return true;
}
} // namespace ZQ_Sqlite
