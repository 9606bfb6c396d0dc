#pragma once
// A grouping folder with no content of its own (tag categories and similar groups), with an optional icon.
#include "presets/browser/PresetFolder.h"

class PresetVirtualFolder : public PresetFolder
{
  public:
    PresetVirtualFolder(std::string name, std::optional<std::string> iconName = std::nullopt);

    // The view manager's graphic of the icon's name, when icons are shown and the folder has one.
    ZQ_Graphic* getIcon(ZQ_ViewMan* viewMan, bool showIcons) override;

  private:
    std::optional<std::string> iconName;
};
