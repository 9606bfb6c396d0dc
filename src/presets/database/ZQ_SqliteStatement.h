#pragma once
// A prepared statement that keeps its connection open while it exists. Values are bound as parameters,
// never pasted into the text.
#include "presets/database/ZQ_SqliteConnection.h"

#include <cstdint>
#include <string>
#include <string_view>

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

    // Parameters count from 1; texts are bound as UTF-8 copies. Throw the result code's exception.
    void bind(int index, std::string_view text);
    void bind(int index, int64_t value);
    void bindNull(int index);
    // sqlite3_step's result: SQLITE_ROW, SQLITE_DONE or the error code, which is not thrown.
    int step();
    // Ready to run again, with every parameter unbound.
    void reset();

    bool isNull(int column) const;
    int64_t getInt64(int column) const;

    // The column's bytes, embedded zero bytes included; "" for NULL.
    std::string getText(int column) const;

  private:
    Connection connection;
    sqlite3_stmt* statement = nullptr;
};
} // namespace ZQ_Sqlite
