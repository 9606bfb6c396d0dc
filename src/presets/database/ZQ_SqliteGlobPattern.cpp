#include "presets/database/ZQ_SqliteGlobPattern.h"

#include "presets/database/ZQ_SqliteLiteral.h"

namespace ZQ_Sqlite
{
std::string escapeGlobPattern(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        if (c == '[')
            escaped += "[[]";
        else if (c == ']')
            escaped += "[]]";
        else
            escaped += c;
    }
    return escapeSqlQuotes(escaped);
}

std::string escapeGlobLiteral(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        if (c == '[' || c == ']' || c == '*' || c == '?')
            escaped += {'[', c, ']'};
        else
            escaped += c;
    }
    return escaped;
}
} // namespace ZQ_Sqlite
