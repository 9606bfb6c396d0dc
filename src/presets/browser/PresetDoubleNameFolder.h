#pragma once
// "Duplicate Names": the presets below the display root whose name another preset carries too.
#include "presets/browser/PresetFolderWithCountInName.h"

class PresetDoubleNameFolder : public PresetFolderWithCountInName
{
  public:
    explicit PresetDoubleNameFolder(std::string name = "Duplicate Names");

    std::string getIconName(bool showIcons) override;
    // The presets the folder lists.
    int32_t countPresets() override;
    std::vector<PresetListItem> getPresets() override;
    void updatePath() override;
    void databaseReloaded() override { markCountStale(); }
    void displayRootChanged() override { markCountStale(); }
    void contentChanged() override { markCountStale(); }
    void metaDataChanged() override { markCountStale(); }
    // Only a change of names (kind 4) changes what the folder lists.
    void presetFieldChanged(int32_t fieldKind) override;
};
