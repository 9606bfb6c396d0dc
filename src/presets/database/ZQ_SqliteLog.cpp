#include "presets/database/ZQ_SqliteLog.h"

#include "foundation/ZQ_Log.h"

#include <sqlite3.h>

namespace ZQ_Sqlite
{
void sqliteLogCallback(void*, int code, const char* message)
{
    static_assert(SQLITE_NOTICE_RECOVER_WAL == 283 && SQLITE_WARNING_AUTOINDEX == 284);
    if (code == SQLITE_NOTICE_RECOVER_WAL || code == SQLITE_WARNING_AUTOINDEX) return;
    ZQ_STD::logPrintf("sqlite log: (%d) %s\n", code, message);
}

void logError(const std::exception& error)
{
    ZQ_STD::logPrintf("sqlite error:%s\n", error.what());
}
} // namespace ZQ_Sqlite
