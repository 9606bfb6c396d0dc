#include "presets/browser/PresetFolderDrag.h"

#include "foundation/ZQ_PathBridge.h"
#include "presets/browser/PresetFolder.h"

void PresetFolderDrag::beginDrag(PresetFolder* folder, int32_t mode)
{
    draggedFolder = folder;
    dragMode = mode;
}

void PresetFolderDrag::endDrag()
{
    draggedFolder = nullptr;
}

void PresetFolderDrag::fillClipboard(ZQ_Clipboard::Clipboard& clipboard)
{
    clipboard.items.clear();
    if (draggedFolder) draggedFolder->describeDragItems(clipboard.items, this, dragMode);
    clipboard.initiator = this;
    clipboard.offeredOperations = getOfferedOperations();
}

uint32_t PresetFolderDrag::getOfferedOperations()
{
    return draggedFolder ? uint32_t(draggedFolder->getDragOperations(dragMode)) : 0u;
}

// Folders moved away by the drop are dropped from the tree by the list's next rebuild.
void PresetFolderDrag::filesMoved(const std::vector<std::filesystem::path>&, bool) {}

void PresetFolderDrag::providePromisedFiles(std::vector<std::filesystem::path>& result,
                                            const ZQ_Clipboard::Item& item,
                                            const std::filesystem::path& folder)
{
    if (!draggedFolder) return;
    for (const boost::filesystem::path& path :
         draggedFolder->getPromisedPaths(item, ZQ_FilesystemSupport::toBoostPath(folder)))
        result.push_back(ZQ_FilesystemSupport::toStdPath(path));
}
