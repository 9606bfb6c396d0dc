#pragma once
// SQL text with "?" parameters and the texts bound to them, in order. Statements that carry what a user
// typed or a path are built this way, so no outside text ever becomes part of the SQL.
#include "presets/database/ZQ_SqliteStatement.h"

#include <string>
#include <vector>

namespace ZQ_Sqlite
{
struct BoundQuery
{
    std::string sql;
    std::vector<std::string> values;

    BoundQuery& operator+=(const BoundQuery& other);
    BoundQuery& operator+=(const std::string& text);

    // Prepares the text and binds every value. Throws the result code's exception.
    Statement prepare(const Connection& connection) const;
};
} // namespace ZQ_Sqlite
