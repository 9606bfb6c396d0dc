#pragma once
// Counting and listing the presets of a database folder with a statement the folder built, for the
// folders whose statement is not a condition on the path (tags, duplicate names, searches).
#include "presets/database/PresetListItem.h"
#include "presets/database/ZQ_SqliteBoundQuery.h"

#include <cstdint>
#include <vector>

class ModulePresetList;
class PresetFolder;

// 0 without a readable database; a failing statement logs the failure (a format with one %s for the
// error's text) and gives 0.
int32_t countFolderQuery(ModulePresetList* list, const ZQ_Sqlite::BoundQuery& query, const char* failure);
// The rows as items of the folder, in natural order of their names; nothing on the same conditions.
std::vector<PresetListItem> listFolderQuery(ModulePresetList* list, const ZQ_Sqlite::BoundQuery& query,
                                            PresetFolder* folder, const char* failure);
