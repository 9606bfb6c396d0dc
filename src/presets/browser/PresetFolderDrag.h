#pragma once
// A drag of a folder of one preset list, as the preset manager view starts it: the folder's clipboard
// items and operations, and its promised files. The folders take a folder that this drag of their own
// list carries as the set of its presets.
#include "formats/common/ZQ_Clipboard.h"

class ModulePresetList;
class PresetFolder;

class PresetFolderDrag : public ZQ_Clipboard::Initiator, public ZQ_Clipboard::Promiser
{
  public:
    explicit PresetFolderDrag(ModulePresetList* list) : list(list) {}

    ModulePresetList* getPresetList() const { return list; }
    // Null while presets, not a folder, are dragged.
    PresetFolder* getDraggedFolder() const { return draggedFolder; }

    // A drag of one of the list's folders (mode as the folder's drag items take it), or of presets
    // with null; endDrag forgets the folder, which a rebuild of the tree may destroy.
    void beginDrag(PresetFolder* folder, int32_t mode);
    void endDrag();

    // The dragged folder's items and operations; its promised files come from the folder.
    void fillClipboard(ZQ_Clipboard::Clipboard& clipboard) override;
    uint32_t getOfferedOperations() override;
    void filesMoved(const std::vector<std::filesystem::path>& files, bool droppedHere) override;
    void providePromisedFiles(std::vector<std::filesystem::path>& result, const ZQ_Clipboard::Item& item,
                              const std::filesystem::path& folder) override;

  private:
    ModulePresetList* list; // not owned
    PresetFolder* draggedFolder = nullptr;
    int32_t dragMode = 0;
};
