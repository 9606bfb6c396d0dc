/*
 * Builds the root, whose path is set here because its updatePath does nothing.
 */
#include "presets/browser/PresetRootFolder.h"

PresetRootFolder::PresetRootFolder(ModulePresetList* owner) : PresetFolder("\\"), owner(owner)
{
    path = ZQ_Presets::BrowserPath("\\");
    expanded = true;
}

std::unique_ptr<PresetRootFolder> makeRootFolder(ModulePresetList* owner)
{
    return std::make_unique<PresetRootFolder>(owner);
}
