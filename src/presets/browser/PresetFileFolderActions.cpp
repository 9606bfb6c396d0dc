// The file folder's rename and delete actions, carried out by the list that owns the tree.
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFileFolder.h"

void PresetFileFolder::rename(ZQ_IViewMan*, const std::string& newName)
{
    if (ModulePresetList* list = getModulePresetList()) list->renameFolder(this, newName);
}

void PresetFileFolder::performAction(const std::string& action, const std::vector<std::string>&)
{
    if (action != getDeleteActionName()) return;
    if (ModulePresetList* list = getModulePresetList()) list->deleteFolder(this, false);
}
