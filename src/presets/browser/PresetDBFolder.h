#pragma once
// A file folder whose presets are the preset database's rows of its directory. Its sub-folders come
// from the database's directory cache, or from the disk.
#include "presets/browser/PresetFileFolder.h"

class PresetDirectoryCache;

class PresetDBFolder : public PresetFileFolder
{
  public:
    using PresetFileFolder::PresetFileFolder;

    // Also binds the condition to the new path.
    void setPath(const ZQ_Presets::BrowserPath& newPath) override;
    // 0 and nothing without a database in state 2, 3 or 6.
    int32_t countPresets() override;
    // In natural order of their names; nothing when the directory is gone.
    std::vector<PresetListItem> getPresets() override;
    // The whole directory tree below, from the disk.
    void scanSubFolders() override;
    std::unique_ptr<PresetFolder> makeChildFolder(const std::string& childName,
                                                  const Path& directory) override;
    // The whole tree below from the cache node's children; null leaves no children.
    void buildFromDirectoryCache(const PresetDirectoryCache* node);

    const std::string& getWhereClause() const { return whereClause; }
    const std::vector<std::string>& getParameters() const { return parameters; }

  private:
    // The folder the audio manager keeps its MIDI programs in, at the top of the user's presets (and of
    // the factory library's, where an earlier install kept it): the product's own, not a bank.
    bool isProductsOwnFolder(const std::string& childName);

    // The presets whose browser path is this folder's, the path bound to the "?".
    std::string whereClause;
    std::vector<std::string> parameters;
};
