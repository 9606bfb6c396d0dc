#include "presets/browser/DatabaseFolderQueries.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_NaturalCompare.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <exception>

int32_t countFolderQuery(ModulePresetList* list, const ZQ_Sqlite::BoundQuery& query, const char* failure)
{
    if (!list || !list->isDatabaseReadable()) return 0;
    try
    {
        return int32_t(list->getDatabase()->getImpl().queryCountWithStrings(query.sql, query.values));
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf(failure, error.what());
        return 0;
    }
}

std::vector<PresetListItem> listFolderQuery(ModulePresetList* list, const ZQ_Sqlite::BoundQuery& query,
                                            PresetFolder* folder, const char* failure)
{
    if (!list || !list->isDatabaseReadable()) return {};
    try
    {
        return convertRecordsToItems(list->getDatabase()->getImpl().queryPresetsWithStrings(
                                         query.sql, query.values,
                                         [](const std::u16string& a, const std::u16string& b)
                                         { return ZQ_STD::naturalCompare(a.c_str(), b.c_str()) < 0; }),
                                     folder);
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf(failure, error.what());
        return {};
    }
}
