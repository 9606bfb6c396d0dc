#include "presets/database/ZQ_FolderSql.h"

#include "presets/database/ZQ_PathGlobClause.h"

namespace ZQ_Presets
{
namespace
{
constexpr const char* junkFilter = "p.presetID NOT IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=0)";
constexpr const char* firstCategoryTag = "10000";

BoundQuery tagSql(const std::string& head, int64_t tagID, bool includeJunk,
                  const std::optional<BrowserPath>& path)
{
    BoundQuery result{head, {}};
    if (path)
    {
        result += buildPathGlobClause(path->getText(), "p.path");
        result.sql += " AND ";
    }
    result.sql +=
        "p.presetID IN (SELECT m.presetID FROM main.tagMap m WHERE m.tagID=" + std::to_string(tagID);
    result.sql += includeJunk ? ");" : std::string(") AND ") + junkFilter + ";";
    return result;
}

BoundQuery pathSql(const std::string& head, const std::string& extraCondition, bool includeJunk,
                   const std::optional<BrowserPath>& path)
{
    BoundQuery result{head, {}};
    if (!includeJunk || !extraCondition.empty() || path)
    {
        result.sql += " WHERE ";
        bool first = true;
        const auto separate = [&]
        {
            if (!first) result.sql += " AND ";
            first = false;
        };
        if (!extraCondition.empty())
        {
            separate();
            result.sql += extraCondition;
        }
        if (path)
        {
            separate();
            result += buildPathGlobClause(path->getText(), "p.path");
        }
        if (!includeJunk)
        {
            separate();
            result.sql += junkFilter;
        }
    }
    result.sql += ";";
    return result;
}
} // namespace

BoundQuery buildPresetsWithTagSql(int64_t tagID, bool includeJunk, const std::optional<BrowserPath>& path)
{
    return tagSql(
        std::string("SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT JOIN "
                    "main.tagMap m ON m.presetID = p.presetID AND m.tagID < ") +
            firstCategoryTag + " WHERE ",
        tagID, includeJunk, path);
}

BoundQuery buildCountPresetsWithTagSql(int64_t tagID, bool includeJunk,
                                       const std::optional<BrowserPath>& path)
{
    return tagSql("SELECT COUNT(p.presetID) FROM main.presets p WHERE ", tagID, includeJunk, path);
}

BoundQuery buildPresetsInPathSql(const std::string& extraCondition, bool includeJunk,
                                 const std::optional<BrowserPath>& path)
{
    return pathSql(
        std::string("SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM main.presets p LEFT "
                    "JOIN main.tagMap m ON m.presetID = p.presetID  AND m.tagID < ") +
            firstCategoryTag,
        extraCondition, includeJunk, path);
}

BoundQuery buildCountPresetsInPathSql(const std::string& extraCondition, bool includeJunk,
                                      const std::optional<BrowserPath>& path)
{
    return pathSql(std::string("SELECT COUNT(*) FROM main.presets p LEFT JOIN main.tagMap m ON m.presetID = "
                               "p.presetID  AND m.tagID < ") +
                       firstCategoryTag,
                   extraCondition, includeJunk, path);
}

namespace
{
BoundQuery doubleNameSql(const std::string& head, const std::optional<BrowserPath>& path, const char* tail)
{
    BoundQuery result{head + " WHERE ", {}};
    if (path)
    {
        result += buildPathGlobClause(path->getText(), "p.path");
        result.sql += " AND ";
    }
    result.sql += "p.name IN (SELECT name FROM presets GROUP BY name HAVING COUNT(name) > 1)";
    result.sql += tail;
    return result;
}
} // namespace

BoundQuery buildDoubleNamePresetsSql(const std::optional<BrowserPath>& path)
{
    return doubleNameSql(
        std::string("SELECT p.presetID, p.name, p.path, p.format, m.tagID FROM presets p LEFT "
                    "JOIN tagMap m ON m.presetID = p.presetID AND m.tagID < ") +
            firstCategoryTag,
        path, " ORDER BY p.name COLLATE NOCASE");
}

// Counts the rows the listing gives: the path limits the presets counted, not only the names.
BoundQuery buildCountDoubleNamePresetsSql(const std::optional<BrowserPath>& path)
{
    return doubleNameSql("SELECT COUNT(p.presetID) FROM presets p", path, ";");
}
} // namespace ZQ_Presets
