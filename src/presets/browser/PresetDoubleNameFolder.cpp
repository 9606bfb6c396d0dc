#include "presets/browser/PresetDoubleNameFolder.h"

#include "presets/browser/DatabaseFolderQueries.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/database/ZQ_FolderSql.h"

namespace
{
constexpr int32_t nameFieldKind = 4;

// The display root limits the folder; none (the whole library) for no display root or "/".
std::optional<ZQ_Presets::BrowserPath> restrictionOf(const ModulePresetList& list)
{
    const ZQ_Presets::BrowserPath& root = list.getDisplayRootPath();
    if (root.empty() || root.getText() == "/") return std::nullopt;
    return root;
}
} // namespace

PresetDoubleNameFolder::PresetDoubleNameFolder(std::string name)
    : PresetFolderWithCountInName(std::move(name))
{
}

std::string PresetDoubleNameFolder::getIconName(bool showIcons)
{
    return showIcons ? "BrowserIcon-SearchFolder" : "";
}

int32_t PresetDoubleNameFolder::countPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list) return 0;
    return countFolderQuery(list, ZQ_Presets::buildCountDoubleNamePresetsSql(restrictionOf(*list)),
                            "ERROR: could not count the presets of duplicate names - %s");
}

std::vector<PresetListItem> PresetDoubleNameFolder::getPresets()
{
    ModulePresetList* list = getModulePresetList();
    if (!list) return {};
    return listFolderQuery(list, ZQ_Presets::buildDoubleNamePresetsSql(restrictionOf(*list)), this,
                           "ERROR: could not list the presets of duplicate names - %s");
}

void PresetDoubleNameFolder::updatePath()
{
    PresetFolderWithCountInName::updatePath();
    markCountStale();
}

void PresetDoubleNameFolder::presetFieldChanged(int32_t fieldKind)
{
    if (fieldKind == nameFieldKind) markCountStale();
}
