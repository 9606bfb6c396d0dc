#pragma once
// The info display's presets from the editor's "Presets" list of the preset model.
#include "gui/controls/ZQ_InfoDisplayPresets.h"

class ModulePresetList;

class ZQ_InfoDisplayPresetList : public ZQ_InfoDisplayPresets
{
  public:
    std::vector<Preset> listCurrentFolder(ZQ_ViewMan& viewMan, std::string& currentName) override;
    bool loadListedPreset(ZQ_ViewMan& viewMan, const std::string& path) override;
    std::function<void()> keepFoldersAcrossInit(ZQ_ViewMan& viewMan) override;
    ZQ_DragDrop::Feedback dragOver(ZQ_ViewMan& viewMan, ZQ_DragDrop::Session& session,
                                   const ZQ_Clipboard::Item& item) override;
    bool drop(ZQ_ViewMan& viewMan, ZQ_DragDrop::Session& session, const ZQ_Clipboard::Item& item) override;

    // The process's one instance, installed once.
    static void install();

  private:
    static ModulePresetList* findList(ZQ_ViewMan& viewMan);
};
