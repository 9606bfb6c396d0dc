#pragma once
// SQLite's own log, copied into the debug log. Installed once, before any database is opened, with
// sqlite3_config(SQLITE_CONFIG_LOG, sqliteLogCallback, nullptr); called on any thread that uses SQLite.
// Errors the database code catches go to the same log.
#include <exception>

namespace ZQ_Sqlite
{
// Writes "sqlite log: (code) message"; the recovered-WAL notice and the automatic-index warning, which
// every normal start produces, are dropped.
void sqliteLogCallback(void* user, int code, const char* message);

// Writes "sqlite error:" and the error's text.
void logError(const std::exception& error);
} // namespace ZQ_Sqlite
