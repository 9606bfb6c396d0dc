#include "presets/database/ZQ_SqliteTransactionEnd.h"

#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_SqliteExceptions.h"

#include <sqlite3.h>

#include <cstdio>

namespace ZQ_Sqlite
{
TransactionEnd::~TransactionEnd()
{
    if (connection == nullptr) return;
    sqlite3* database = connection->handle();
    // SQLite rolls a transaction back itself after some failures (a full disk among them).
    if (sqlite3_get_autocommit(database)) return;
    int result = sqlite3_exec(database, "END TRANSACTION", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) return;
    // A failed commit leaves the transaction open; it must not stay open behind the caller's back.
    char reason[256]; // copied before the rollback replaces it; a destructor must not allocate
    std::snprintf(reason, sizeof reason, "%s", sqlite3_errmsg(database));
    int rollback = sqlite3_exec(database, "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
    ZQ_STD::logPrintf("sqlite: END TRANSACTION failed (%d) %s, rolled back (%d)\n", result, reason, rollback);
}

void TransactionEnd::release()
{
    if (connection == nullptr) return;
    if (int result = sqlite3_exec(connection->handle(), "END TRANSACTION", nullptr, nullptr, nullptr))
        throwForResultCode(result);
    connection = nullptr;
}
} // namespace ZQ_Sqlite
