#pragma once
// A statement prepared on first use and reset for each further use, with a cursor that numbers the
// parameters bound (from 1) and the columns read (from 0) in order. Belongs to one thread at a time.
#include "presets/database/ZQ_SqliteStatement.h"

#include <cstdint>
#include <string>

namespace ZQ_Sqlite
{
class CachedStatement
{
  public:
    // The connection belongs to the owner of the cached statement; sql is a constant that outlives it.
    CachedStatement(const Connection& connection, const std::string& sql);

    // Resets and clears the held statement, or prepares it; the next bind goes to parameter 1.
    CachedStatement& prepareOrReset();

    // Bind at the cursor and advance it; a failing bind throws its result code.
    CachedStatement& bind(int64_t value);
    CachedStatement& bind(const std::string& text);

    // Steps once with the cursor at column 0 and returns SQLite's result (SQLITE_ROW, SQLITE_DONE...).
    int step();

    // Read the column at the cursor and advance it. NULL reads as 0 or "".
    int64_t getInt64();
    void getText(std::string& text);

    // Finalizes the statement; the next prepareOrReset prepares it again.
    void release() { statement = Statement(); }

    bool isPrepared() const { return statement.handle() != nullptr; }
    sqlite3_stmt* handle() const { return statement.handle(); }

  private:
    Statement statement;
    const Connection* connection;
    int32_t cursor = 0;
    const std::string& sql;
};
} // namespace ZQ_Sqlite
