#pragma once
// A grouping folder with no content of its own (tag categories and similar groups), with an optional icon.
#include "presets/browser/PresetFolder.h"

class PresetVirtualFolder : public PresetFolder
{
  public:
    PresetVirtualFolder(std::string name, std::optional<std::string> iconName = std::nullopt);

    // The icon's name, when icons are shown and the folder has one.
    std::string getIconName(bool showIcons) override;

  private:
    std::optional<std::string> iconName;
};
