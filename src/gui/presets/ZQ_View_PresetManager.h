#pragma once
// The preset manager view as far as the folders rely on it: the list it shows and, while it drags a
// folder of that list, the folder.
#include "formats/common/ZQ_Clipboard.h"
#include "gui/core/ZQ_ViewControl.h"
#include "presets/browser/PresetFolderDragSource.h"

class ModulePresetList;
class PresetFolder;

class ZQ_View_PresetManager : public ZQ_ViewControl,
                              public ZQ_Clipboard::Initiator,
                              public ZQ_Clipboard::Promiser,
                              public PresetFolderDragSource
{
  public:
    ZQ_View_PresetManager(ZQ_ViewMan* owner, const ZQ_Rect& bounds, ModulePresetList* list);

    const char* getControlType() const override { return "PresetManager"; }
    ModulePresetList* getPresetList() const override { return list; }
    PresetFolder* getDraggedFolder() const override { return draggedFolder; }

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
