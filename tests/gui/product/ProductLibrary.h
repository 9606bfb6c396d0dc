#pragma once
// The factory library as an installed plug-in finds it: ZOF2.data/Presets/ZOF2 beside a plug-in file of
// the test's own, with a home of the test's own for the user's presets and settings, the process's list
// maker and the preset views, as the editor session installs them. Made before the editor opens; its
// end closes the editor first, as the session does.
#include "foundation/ZQ_Point.h"
#include "support/EditorFixture.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class ModulePresetList;
class ZQ_PresetManager;
class ZQ_View_PresetManager;

class ProductLibrary
{
  public:
    explicit ProductLibrary(EditorFixture& editor);
    ~ProductLibrary();
    ProductLibrary(const ProductLibrary&) = delete;
    ProductLibrary& operator=(const ProductLibrary&) = delete;

    // Ticks the editor until the database of its "Presets" list is ready and idle.
    void waitForDatabase();
    ModulePresetList& presets();
    // Where a click on the named folder's row of the browser's tree lands; none when the tree lists no such folder.
    std::optional<ZQ_Point> folderRowPoint(const ZQ_View_PresetManager& tree, const std::string& name);

    std::filesystem::path tmp;
    std::filesystem::path local; // Presets/ZOF2
    std::filesystem::path user;  // UserPresets/ZOF2 of the user's library

  private:
    EditorFixture& editor;
    std::unique_ptr<ZQ_PresetManager> manager;
};
