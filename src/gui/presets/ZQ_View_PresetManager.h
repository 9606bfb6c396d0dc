#pragma once
// The preset manager view as far as the folders rely on it: the list it shows and the drag of one of
// that list's folders.
#include "gui/core/ZQ_ViewControl.h"
#include "presets/browser/PresetFolderDrag.h"

class ZQ_View_PresetManager : public ZQ_ViewControl, public PresetFolderDrag
{
  public:
    ZQ_View_PresetManager(ZQ_ViewMan* owner, const ZQ_Rect& bounds, ModulePresetList* list);

    const char* getControlType() const override { return "PresetManager"; }
};
