#pragma once
// A file folder that lists the preset files of its directory itself, without the database: the folders
// of module presets and tuning files. Attached under a root it builds its subfolders from the disk.
#include "presets/browser/PresetFileFolder.h"

class PresetFSFolder : public PresetFileFolder
{
  public:
    using PresetFileFolder::PresetFileFolder;

    // Without the existence check; 0 for a directory that cannot be listed.
    int32_t countPresets() override;
    // Sorted naturally; the presetIDs count the accepted files in directory order.
    std::vector<PresetListItem> getPresets() override;
    bool hasPresets() override;
    // Also rebuilds the subfolders from the directory.
    void updatePath() override;
    void scanSubFolders() override;
    std::unique_ptr<PresetFolder> makeChildFolder(const std::string& childName,
                                                  const Path& directory) override;

  private:
    // The regular files of the directory that pass the list's file filter, in directory order; stops
    // after the first when firstOnly.
    std::vector<Path> listPresetFiles(bool firstOnly);
};
