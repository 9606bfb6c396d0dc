#include "gui/presets/ZQ_View_PresetManager.h"

ZQ_View_PresetManager::ZQ_View_PresetManager(ZQ_ViewMan* owner, const ZQ_Rect& bounds, ModulePresetList* list)
    : ZQ_ViewControl(owner, bounds), PresetFolderDrag(list)
{
}
