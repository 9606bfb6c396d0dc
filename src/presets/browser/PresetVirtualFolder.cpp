#include "presets/browser/PresetVirtualFolder.h"

PresetVirtualFolder::PresetVirtualFolder(std::string name, std::optional<std::string> iconName)
    : PresetFolder(std::move(name)), iconName(std::move(iconName))
{
}

std::string PresetVirtualFolder::getIconName(bool showIcons)
{
    return showIcons && iconName ? *iconName : std::string();
}
