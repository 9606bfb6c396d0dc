#include "presets/database/ZQ_SqliteLiteral.h"

namespace ZQ_Sqlite
{
std::string escapeSqlQuotes(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        escaped += c;
        if (c == '\'') escaped += '\'';
    }
    return escaped;
}
} // namespace ZQ_Sqlite
