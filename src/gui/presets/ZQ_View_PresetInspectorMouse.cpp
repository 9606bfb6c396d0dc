// The preset inspector's pointer: the scroll bar, and the double click on the name that renames the
// current preset.
#include "gui/presets/ZQ_View_PresetInspector.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_View_Label.h"
#include "presets/browser/ModulePresetList.h"

#include <cstring>

bool ZQ_View_PresetInspector::mouseDown(ZQ_Point point, int32_t)
{
    const float before = scrollBar.position;
    bool onThumb = false;
    scrollBar.mouseDown(point, onThumb);
    if (scrollBar.position != before) redraw();
    return onThumb;
}

void ZQ_View_PresetInspector::mouseDoubleClick(ZQ_Point point, int32_t modifiers)
{
    if (nameLabel && nameLabel->isVisible() && nameLabel->getBounds().contains(point))
        startRename();
    else
        mouseDown(point, modifiers);
}

void ZQ_View_PresetInspector::mouseDrag(ZQ_Point point, int32_t)
{
    if (scrollBar.dragTo(point)) redraw();
}

void ZQ_View_PresetInspector::mouseUp(ZQ_Point)
{
    scrollBar.anchor.reset();
    scrollBar.startPosition.reset();
}

void ZQ_View_PresetInspector::mouseWheel(int32_t amount, int32_t)
{
    const float before = scrollBar.position;
    if (scrollBar.scrollBy(amount) && scrollBar.position != before) redraw();
}

// ---------------------------------------------------------------------------------------------
// Renaming

void ZQ_View_PresetInspector::startRename()
{
    ModulePresetList* list = presetList();
    if (!viewMan || !list || !list->findCurrentPreset().item) return;
    std::strncpy(renameBuffer, list->getCurrentPresetName(), sizeof renameBuffer - 1);
    viewMan->startTextInput(this, int32_t(sizeof renameBuffer), renameBuffer, reinterpret_cast<void*>(renameInputTag));
}

void ZQ_View_PresetInspector::finishRename(intptr_t tag)
{
    if (tag != renameInputTag)
    {
        ZQ_STD::logPrintf("unsupported meta data type for text input.");
        return;
    }
    ModulePresetList* list = presetList();
    const std::string name = renameBuffer;
    if (!list || name.empty() || name == list->getCurrentPresetName())
    {
        ZQ_STD::logPrintf("no new name given - current preset rename discarded");
        return;
    }
    if (PresetListItem* item = list->findCurrentPreset().item) list->renamePreset(item, name);
}
