#pragma once
// A stand-in for the preset manager view's drag of a folder: the folder it carries, the folder's items
// and operations, and its promised files.
#include "formats/common/ZQ_Clipboard.h"
#include "foundation/ZQ_PathBridge.h"
#include "presets/browser/PresetFolder.h"
#include "presets/browser/PresetFolderDragSource.h"

class FolderDragStandIn : public PresetFolderDragSource,
                          public ZQ_Clipboard::Initiator,
                          public ZQ_Clipboard::Promiser
{
  public:
    explicit FolderDragStandIn(ModulePresetList* list) : list(list) {}

    ModulePresetList* getPresetList() const override { return list; }
    PresetFolder* getDraggedFolder() const override { return draggedFolder; }

    void beginDrag(PresetFolder* folder, int32_t mode)
    {
        draggedFolder = folder;
        dragMode = mode;
    }
    void endDrag() { draggedFolder = nullptr; }

    void collectItems(std::vector<ZQ_Clipboard::Item>& items) override
    {
        if (draggedFolder) draggedFolder->describeDragItems(items, this, dragMode);
    }
    uint32_t getAllowedOperations() override
    {
        return draggedFolder ? uint32_t(draggedFolder->getDragOperations(dragMode)) : 0u;
    }
    void filesMovedAway(const std::vector<std::filesystem::path>&, bool) override {}
    std::string getShortModuleType() const override
    {
        return list ? list->getModuleShortName() : std::string();
    }
    void providePromisedFiles(std::vector<std::filesystem::path>& result, const ZQ_Clipboard::Item& item,
                              const std::filesystem::path& folder,
                              const ZQ_Clipboard::ProducedLater& later) override
    {
        if (!draggedFolder) return;
        for (const boost::filesystem::path& path :
             draggedFolder->getPromisedPaths(item, ZQ_FilesystemSupport::toBoostPath(folder), later))
            result.push_back(ZQ_FilesystemSupport::toStdPath(path));
    }

  private:
    ModulePresetList* list; // not owned
    PresetFolder* draggedFolder = nullptr;
    int32_t dragMode = 0;
};
