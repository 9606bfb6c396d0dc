// The queries the database folders list and count their presets with.
#include "presets/browser/ModulePresetList.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_NaturalCompare.h"
#include "presets/database/ZQ_FolderSql.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <exception>

ZQ_Sqlite::BoundQuery ModulePresetList::folderQuery(const std::string& condition,
                                                    const std::vector<std::string>& values,
                                                    const std::optional<BrowserPath>& restriction,
                                                    bool count) const
{
    const bool showJunk = options[PresetBrowserOptions::ShowJunk];
    ZQ_Sqlite::BoundQuery query =
        count ? ZQ_Presets::buildCountPresetsInPathSql(condition, showJunk, restriction)
              : ZQ_Presets::buildPresetsInPathSql(condition, showJunk, restriction);
    // The condition stands ahead of the path's values.
    query.values.insert(query.values.begin(), values.begin(), values.end());
    return query;
}

std::optional<ModulePresetList::BrowserPath> ModulePresetList::displayRootRestriction() const
{
    return displayRootPath.empty() ? std::nullopt : std::optional(displayRootPath);
}

int64_t ModulePresetList::countFolderPresets(const std::string& condition,
                                             const std::vector<std::string>& values,
                                             const std::optional<BrowserPath>& restriction)
{
    if (!isDatabaseReadable()) return 0;
    const ZQ_Sqlite::BoundQuery query = folderQuery(condition, values, restriction, true);
    try
    {
        return database->getImpl().queryCountWithStrings(query.sql, query.values);
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("ERROR: could not count the presets of a folder - %s", error.what());
        return 0;
    }
}

std::vector<std::unique_ptr<PresetRecord>>
ModulePresetList::queryFolderPresets(const std::string& condition, const std::vector<std::string>& values,
                                     const std::optional<BrowserPath>& restriction)
{
    if (!isDatabaseReadable()) return {};
    const ZQ_Sqlite::BoundQuery query = folderQuery(condition, values, restriction, false);
    try
    {
        return database->getImpl().queryPresetsWithStrings(
            query.sql, query.values,
            [](const std::u16string& a, const std::u16string& b)
            { return ZQ_STD::naturalCompare(a.c_str(), b.c_str()) < 0; });
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("ERROR: could not list the presets of a folder - %s", error.what());
        return {};
    }
}
