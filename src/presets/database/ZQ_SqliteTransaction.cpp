#include "presets/database/ZQ_SqliteTransaction.h"

#include "foundation/ZQ_Log.h"
#include "presets/database/ZQ_SqliteExceptions.h"

#include <sqlite3.h>

#include <string>

namespace ZQ_Sqlite
{
void beginImmediateTransaction(const Connection& connection)
{
    const int result = sqlite3_exec(connection.handle(), "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) return;
    ZQ_STD::logFormatted("SQLlite error in BEGIN TRANSACTION: #{}-{}", std::to_string(result),
                         sqlite3_errmsg(connection.handle()));
    throwForResultCode(result);
}
} // namespace ZQ_Sqlite
