#include "presets/database/ZQ_SqliteStatement.h"

#include "presets/database/ZQ_SqliteExceptions.h"

#include <sqlite3.h>

#include <utility>

namespace ZQ_Sqlite
{
Statement::Statement(const Connection& connection, const std::string& sql) : connection(connection)
{
    if (int result = sqlite3_prepare_v2(connection.handle(), sql.c_str(), -1, &statement, nullptr))
        throwForResultCode(result);
}

Statement::Statement(Statement&& other) noexcept
    : connection(std::move(other.connection)), statement(std::exchange(other.statement, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other)
    {
        sqlite3_finalize(statement);
        statement = std::exchange(other.statement, nullptr);
        connection = std::move(other.connection);
    }
    return *this;
}

Statement::~Statement()
{
    // The statement goes before the connection copy it may be the last holder of.
    sqlite3_finalize(statement);
}

void Statement::bind(int index, std::string_view text)
{
    if (int result = sqlite3_bind_text(statement, index, text.data() ? text.data() : "", int(text.size()),
                                       SQLITE_TRANSIENT))
        throwForResultCode(result);
}

void Statement::bind(int index, int64_t value)
{
    if (int result = sqlite3_bind_int64(statement, index, value)) throwForResultCode(result);
}

void Statement::bindNull(int index)
{
    if (int result = sqlite3_bind_null(statement, index)) throwForResultCode(result);
}

int Statement::step()
{
    return sqlite3_step(statement);
}

void Statement::reset()
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL;
}

int64_t Statement::getInt64(int column) const
{
    return sqlite3_column_int64(statement, column);
}

std::string Statement::getText(int column) const
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (text == nullptr) return {}; // out of memory
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}
} // namespace ZQ_Sqlite
