#include "presets/browser/PresetFolderWithCountInName.h"

PresetFolderWithCountInName::PresetFolderWithCountInName(std::string name) : PresetFolder(std::move(name)) {}

std::string PresetFolderWithCountInName::getDisplayName()
{
    if (displayName.empty())
        displayName =
            getSummary() + (needsRefresh ? std::string(" (*)") : " (" + std::to_string(count) + ")");
    return displayName;
}

bool PresetFolderWithCountInName::hasContent()
{
    return count != 0 || PresetFolder::hasContent();
}

void PresetFolderWithCountInName::refreshCount()
{
    needsRefresh = false;
    count = countPresets();
    displayName.clear();
    getDisplayName();
}

void PresetFolderWithCountInName::markCountStale()
{
    displayName.clear();
    needsRefresh = true;
}
