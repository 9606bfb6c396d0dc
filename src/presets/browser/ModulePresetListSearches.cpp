// How a preset list keeps the search on show current while the search folders are rebuilt.
#include "presets/browser/ModulePresetList.h"

#include "presets/browser/PresetSearchFolder.h"
#include "presets/database/ZQ_SearchList.h"

namespace
{
// The search item folder that was current before a rebuild.
struct ShownSearch
{
    std::string name;
    int64_t itemID = 0;
    PresetFolder* parent = nullptr; // the search folder, which the rebuild keeps
    // Another search of the same list with the same query, shown instead when this one is gone.
    std::optional<int64_t> equalID;
};

std::optional<ShownSearch> rememberShownSearch(PresetFolder* current)
{
    const auto* shown = dynamic_cast<PresetSearchItemFolder*>(current);
    const auto* folder = shown ? dynamic_cast<PresetSearchFolder*>(shown->getParent()) : nullptr;
    if (!folder) return std::nullopt;
    const ZQ_Presets::SearchItem& item = *shown->getItem();
    ShownSearch remembered{current->getName(), item.ID, current->getParent(), std::nullopt};
    for (const std::shared_ptr<ZQ_Presets::SearchItem>& other : folder->getSearchList()->getItems())
        if (other->ID != item.ID && !other->query.isEmpty() && other->query == item.query)
        {
            remembered.equalID = other->ID;
            break;
        }
    return remembered;
}

PresetFolder* findSearchFolder(PresetFolder& root, const std::function<bool(PresetSearchItemFolder&)>& wanted)
{
    return root.findDescendant(
        [&](PresetFolder& folder)
        {
            auto* search = dynamic_cast<PresetSearchItemFolder*>(&folder);
            return search && wanted(*search);
        });
}
} // namespace

void ModulePresetList::searchesChanged(ZQ_Presets::Database*)
{
    const std::optional<ShownSearch> shown = rememberShownSearch(getCurrentFolder());
    folderRowsState = 1;
    forEachFolder(&PresetFolder::searchesChanged);
    sendMessage(ZQ_Message_SearchesChanged, 0, const_cast<char*>(moduleShortName.c_str()));
    if (shown && rootFolder)
    {
        PresetFolder* next = findSearchFolder(*rootFolder,
                                              [&](PresetSearchItemFolder& folder)
                                              {
                                                  return folder.getItem()->ID == shown->itemID &&
                                                         folder.getName() == shown->name &&
                                                         folder.getParent() == shown->parent;
                                              });
        if (!next && shown->equalID)
            next = findSearchFolder(
                *rootFolder, [&](PresetSearchItemFolder& folder)
                { return folder.getItem()->ID == *shown->equalID && folder.getParent() == shown->parent; });
        if (!next) next = rootFolder->findFolderByName("Local", true);
        if (next) setCurrentFolder(next, true);
    }
    folderRowsState = 1;
}
