#pragma once
// Ends a transaction: made right after "BEGIN TRANSACTION" succeeded, released once the body did.
#include "presets/database/ZQ_SqliteConnection.h"

namespace ZQ_Sqlite
{
class TransactionEnd
{
  public:
    explicit TransactionEnd(const Connection& connection) : connection(&connection) {}
    TransactionEnd(const TransactionEnd&) = delete;
    TransactionEnd& operator=(const TransactionEnd&) = delete;

    // Left without release (another exception is propagating): ends the transaction, and when that
    // fails rolls it back and logs; it never throws.
    ~TransactionEnd();

    // Runs "END TRANSACTION"; a failure throws its result code and keeps the guard. Once it succeeded,
    // or after giveUp, releasing again does nothing.
    void release();

    // The caller rolled the transaction back itself: nothing is ended.
    void giveUp() { connection = nullptr; }

  private:
    const Connection* connection;
};
} // namespace ZQ_Sqlite
