#include "presets/database/ZQ_SqliteBoundQuery.h"

namespace ZQ_Sqlite
{
BoundQuery& BoundQuery::operator+=(const BoundQuery& other)
{
    sql += other.sql;
    values.insert(values.end(), other.values.begin(), other.values.end());
    return *this;
}

BoundQuery& BoundQuery::operator+=(const std::string& text)
{
    sql += text;
    return *this;
}

Statement BoundQuery::prepare(const Connection& connection) const
{
    Statement statement(connection, sql);
    for (size_t i = 0; i < values.size(); ++i)
        statement.bind(int(i + 1), values[i]);
    return statement;
}
} // namespace ZQ_Sqlite
