// Stepping to the next or previous preset: across folders when the current one ends, and round the
// results of a search, which are the list the user narrowed down.
#include "presets/browser/ModulePresetList.h"

#include "presets/browser/PresetFileFolder.h"
#include "presets/browser/PresetSearchFolder.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <algorithm>

namespace
{
bool isFileFolder(PresetFolder* folder)
{
    return dynamic_cast<PresetFileFolder*>(folder) != nullptr;
}
} // namespace

bool ModulePresetList::showFolderWithItems(PresetFolder* folder)
{
    setCurrentFolder(folder, true);
    // A folder that vanished from the disk is not made current and keeps the items shown before.
    return currentFolderPath == folder->getPath() && !items.empty();
}

PresetFolder* ModulePresetList::findFolderWithItems(PresetFolder* start, bool forward)
{
    if (!start) return nullptr;
    for (PresetFolder* folder = forward ? start->nextFolder(true) : start->previousFolder(true); folder;
         folder = forward ? folder->nextFolder(true) : folder->previousFolder(true))
        if (showFolderWithItems(folder)) return folder;
    return nullptr;
}

PresetItemRef ModulePresetList::locateCurrentPresetForStep()
{
    PresetFolder* folder = rootFolder && !currentPresetFolderPath.empty()
                               ? rootFolder->findFolderByPath(currentPresetFolderPath, false)
                               : nullptr;
    if (!folder) return {};
    const bool shown = currentPresetID && std::any_of(items.begin(), items.end(),
                                                      [this](const PresetListItem& item)
                                                      { return item.record->presetID == *currentPresetID; });
    if (!shown) setCurrentFolder(folder, true);
    PresetItemRef found = findCurrentPreset();
    if (found.item && found.item->folder != getCurrentFolder())
    {
        setCurrentFolder(getCurrentFolder(), true);
        found = findCurrentPreset();
    }
    return found;
}

int32_t ModulePresetList::stepWithinFolder(bool forward)
{
    if (items.empty()) return -1;
    const size_t count = items.size();
    const PresetItemRef found = findCurrentPreset();
    const size_t next = !found.item ? (forward ? 0 : count - 1)
                                    : (size_t(found.index) + (forward ? 1 : count - 1)) % count;
    const std::optional<size_t> loaded =
        loadFirstLoadable(next, forward, found.item ? std::max<size_t>(count - 1, 1) : count);
    return loaded ? int32_t(*loaded) : -1;
}

std::optional<size_t> ModulePresetList::loadFirstLoadable(size_t from, bool forward, size_t count)
{
    const size_t size = items.size();
    for (size_t tried = 0, at = from; tried < count && at < size;
         ++tried, at = (at + (forward ? 1 : size - 1)) % size)
        if (loadPresetItem(&items[at])) return at;
    return std::nullopt;
}

int32_t ModulePresetList::loadNextPreset()
{
    if (database && !isDatabaseReadable()) return -1;
    std::lock_guard guard(mutex);
    if (dynamic_cast<PresetSearchItemFolder*>(getCurrentFolder())) return stepWithinFolder(true);
    if (const PresetItemRef found = locateCurrentPresetForStep(); found.item)
    {
        const size_t next = size_t(found.index) + 1;
        if (next < items.size())
            if (const std::optional<size_t> loaded = loadFirstLoadable(next, true, items.size() - next))
                return int32_t(*loaded);
        if (findFolderWithItems(getCurrentFolder(), true))
        {
            const std::optional<size_t> loaded = loadFirstLoadable(0, true, items.size());
            return loaded ? int32_t(*loaded) : -1;
        }
        if (PresetFolder* local = rootFolder->findFolderByName("Local", true)) setCurrentFolder(local, true);
    }
    if (PresetListItem* first = selectFirstPresetAcrossFolders()) loadPresetItem(first);
    return -1;
}

int32_t ModulePresetList::loadPreviousPreset()
{
    if (database && !isDatabaseReadable()) return -1;
    std::lock_guard guard(mutex);
    if (dynamic_cast<PresetSearchItemFolder*>(getCurrentFolder())) return stepWithinFolder(false);
    bool walkFoundNothing = false;
    if (const PresetItemRef found = locateCurrentPresetForStep(); found.item)
    {
        if (found.index > 0)
            if (const std::optional<size_t> loaded =
                    loadFirstLoadable(size_t(found.index) - 1, false, size_t(found.index)))
                return int32_t(*loaded);
        if (findFolderWithItems(getCurrentFolder(), false))
        {
            const std::optional<size_t> loaded = loadFirstLoadable(items.size() - 1, false, items.size());
            return loaded ? int32_t(*loaded) : -1;
        }
        walkFoundNothing = true;
    }
    if (PresetListItem* last = selectLastPresetAcrossFolders(!walkFoundNothing)) loadPresetItem(last);
    return -1;
}

PresetListItem* ModulePresetList::selectFirstPresetAcrossFolders()
{
    for (PresetFolder* folder = rootFolder ? rootFolder->findFolderByName("Local", true) : nullptr;
         folder && isFileFolder(folder); folder = folder->nextFolder(true))
        if (showFolderWithItems(folder)) return &items.front();
    return nullptr;
}

PresetListItem* ModulePresetList::selectLastPresetAcrossFolders(bool fileFoldersOnly)
{
    if (!rootFolder) return nullptr;
    PresetFolder* start = currentPresetFolderPath.empty()
                              ? nullptr
                              : rootFolder->findFolderByPath(currentPresetFolderPath, false);
    if (!start) start = rootFolder->findFolderByName("Local", true);
    if (!start) return nullptr;
    PresetFolder* last = start;
    for (PresetFolder* folder = start->nextFolder(true); folder && (!fileFoldersOnly || isFileFolder(folder));
         folder = folder->nextFolder(true))
        last = folder;
    if (showFolderWithItems(last)) return &items.back();
    return findFolderWithItems(last, false) ? &items.back() : nullptr;
}
