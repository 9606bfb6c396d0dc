#pragma once
// The root of one list's folder tree: named "\", always expanded, and the end of every question that
// travels up the tree.
#include "presets/browser/PresetFolder.h"

class PresetRootFolder : public PresetFolder
{
  public:
    explicit PresetRootFolder(ModulePresetList* owner);

    bool isRoot() override { return true; }
    // The root's path stays "\".
    void updatePath() override {}
    ModulePresetList* getModulePresetList() override { return owner; }
    bool canBeDisplayRoot() override { return true; }

  private:
    ModulePresetList* owner; // not owned
};

std::unique_ptr<PresetRootFolder> makeRootFolder(ModulePresetList* owner);
