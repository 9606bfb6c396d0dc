#include "presets/database/ZQ_SqliteCachedStatement.h"

#include "presets/database/ZQ_SqliteExceptions.h"

#include <sqlite3.h>

namespace ZQ_Sqlite
{
CachedStatement::CachedStatement(const Connection& connection, const std::string& sql)
    : connection(&connection), sql(sql)
{
}

CachedStatement& CachedStatement::prepareOrReset()
{
    if (isPrepared())
    {
        sqlite3_reset(handle()); // reports the last step's error, which was handled then
        sqlite3_clear_bindings(handle());
    }
    else
    {
        statement = Statement(*connection, sql);
    }
    cursor = 1;
    return *this;
}

CachedStatement& CachedStatement::bind(int64_t value)
{
    if (int result = sqlite3_bind_int64(handle(), cursor++, value)) throwForResultCode(result);
    return *this;
}

CachedStatement& CachedStatement::bind(const std::string& text)
{
    if (int result = sqlite3_bind_text(handle(), cursor++, text.c_str(), -1, SQLITE_TRANSIENT))
        throwForResultCode(result);
    return *this;
}

int CachedStatement::step()
{
    cursor = 0;
    return sqlite3_step(handle());
}

int64_t CachedStatement::getInt64()
{
    const int column = cursor++;
    if (sqlite3_column_type(handle(), column) == SQLITE_NULL) return 0;
    return sqlite3_column_int64(handle(), column);
}

void CachedStatement::getText(std::string& text)
{
    text = statement.getText(cursor++);
}
} // namespace ZQ_Sqlite
