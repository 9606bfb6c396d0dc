#include "presets/database/ZQ_PathGlobClause.h"

#include "presets/database/ZQ_SqliteGlobPattern.h"

namespace ZQ_Presets
{
ZQ_Sqlite::BoundQuery buildPathGlobClause(const std::string& path, const std::string& column)
{
    if (!path.empty() && path.back() == '\\') return {column + " GLOB ?", {"\\*"}};
    return {"(" + column + " GLOB ? OR " + column + " = ?)",
            {ZQ_Sqlite::escapeGlobLiteral(path) + "\\*", path}};
}
} // namespace ZQ_Presets
