#include "gui/presets/ZQ_View_PresetManager.h"

#include "foundation/ZQ_PathBridge.h"
#include "presets/browser/PresetFolder.h"

ZQ_View_PresetManager::ZQ_View_PresetManager(ZQ_ViewMan* owner, const ZQ_Rect& bounds, ModulePresetList* list)
    : ZQ_ViewControl(owner, bounds), list(list)
{
}

void ZQ_View_PresetManager::beginDrag(PresetFolder* folder, int32_t mode)
{
    draggedFolder = folder;
    dragMode = mode;
}

void ZQ_View_PresetManager::endDrag()
{
    draggedFolder = nullptr;
}

void ZQ_View_PresetManager::fillClipboard(ZQ_Clipboard::Clipboard& clipboard)
{
    clipboard.items.clear();
    if (draggedFolder) draggedFolder->describeDragItems(clipboard.items, this, dragMode);
    clipboard.initiator = this;
    clipboard.offeredOperations = getOfferedOperations();
}

uint32_t ZQ_View_PresetManager::getOfferedOperations()
{
    return draggedFolder ? uint32_t(draggedFolder->getDragOperations(dragMode)) : 0u;
}

// Folders moved away by the drop are dropped from the tree by the list's next rebuild.
void ZQ_View_PresetManager::filesMoved(const std::vector<std::filesystem::path>&, bool) {}

void ZQ_View_PresetManager::providePromisedFiles(std::vector<std::filesystem::path>& result,
                                                 const ZQ_Clipboard::Item& item,
                                                 const std::filesystem::path& folder)
{
    if (!draggedFolder) return;
    for (const boost::filesystem::path& path :
         draggedFolder->getPromisedPaths(item, ZQ_FilesystemSupport::toBoostPath(folder)))
        result.push_back(ZQ_FilesystemSupport::toStdPath(path));
}
