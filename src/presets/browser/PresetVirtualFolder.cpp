#include "presets/browser/PresetVirtualFolder.h"

#include "gui/core/ZQ_ViewMan.h"

PresetVirtualFolder::PresetVirtualFolder(std::string name, std::optional<std::string> iconName)
    : PresetFolder(std::move(name)), iconName(std::move(iconName))
{
}

ZQ_Graphic* PresetVirtualFolder::getIcon(ZQ_ViewMan* viewMan, bool showIcons)
{
    if (!showIcons || !iconName || !viewMan) return nullptr;
    return viewMan->findGraphicAnyPath(iconName->c_str());
}
