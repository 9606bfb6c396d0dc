#pragma once
// A prepared statement that keeps its connection open while it exists. Users step it and bind and read
// columns through SQLite's functions on handle().
#include "presets/database/ZQ_SqliteConnection.h"

#include <string>

struct sqlite3_stmt;

namespace ZQ_Sqlite
{
class Statement
{
  public:
    Statement() = default;
    // Prepares the whole text; throws the result code's exception.
    Statement(const Connection& connection, const std::string& sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    sqlite3_stmt* handle() const { return statement; }

    // The column's bytes, embedded zero bytes included; "" for NULL.
    std::string getText(int column) const;

  private:
    Connection connection;
    sqlite3_stmt* statement = nullptr;
};
} // namespace ZQ_Sqlite
