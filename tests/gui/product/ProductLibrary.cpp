#include "ProductLibrary.h"

#include "ProductEditor.h"

#include "formats/common/ZQ_IPresetListMaker.h"
#include "gui/core/ZQ_DropServices.h"
#include "gui/presets/ZQ_GuiPresets.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "platform/ZQ_ModuleFile.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/ZQ_PresetManager.h"
#include "support/PresetDatabaseWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

ProductLibrary::ProductLibrary(EditorFixture& editor) : editor(editor)
{
    std::random_device random;
    tmp = fs::canonical(fs::temp_directory_path()) / ("zq-product-library-" + std::to_string(random()));
    fs::create_directories(tmp / "home");
    setenv("HOME", (tmp / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp / "home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp / "home/.config").c_str(), 1);
    const fs::path lib = tmp / "lib";
    fs::create_directories(lib);
    std::ofstream(lib / "ZOF2.so");
    ZQ_Platform::setModuleFile((lib / "ZOF2.so").native());
    const fs::path data = lib / "ZOF2.data";
    local = data / "Presets/ZOF2";
    user = tmp / "home/.config/ZOF2.data/UserPresets/ZOF2";
    fs::create_directories(data / "Data");
    fs::create_directories(local.parent_path());
    fs::copy(ProductEditor::sourceDataFolder() / "Presets/ZOF2", local, fs::copy_options::recursive);
    // The folder the audio manager keeps its MIDI programs in, as it makes it beside the factory banks.
    fs::create_directories(local / "MIDI Programs");
    std::ofstream(local / "MIDI Programs/Midi.Bank.Cache.txt") << "0 \n";
    // The editor's script folder holds the product's tags and NKS mapping.
    for (const char* file : {"ZOF2_Presets.tags", "ZOF2.nksmap"})
        fs::copy_file(ProductEditor::sourceDataFolder() / "Scripts" / file, editor.getDataFolder() / "Scripts" / file,
                      fs::copy_options::overwrite_existing);
    manager = std::make_unique<ZQ_PresetManager>();
    ZQ_IPresetListMaker::setInstance(manager.get());
    ZQ_GuiPresets::install();
}

ProductLibrary::~ProductLibrary()
{
    // As the editor session closes: the lists go before the view manager they are timer clients of.
    editor.getBridge().deletePresetLists();
    editor.close();
    ZQ_IPresetListMaker::setInstance(nullptr);
    ZQ_DropServices::setInstance(nullptr);
    manager.reset();
    ZQ_Platform::setModuleFile({});
    std::error_code error;
    fs::remove_all(tmp, error);
}

ModulePresetList& ProductLibrary::presets()
{
    auto* list = dynamic_cast<ModulePresetList*>(editor.getBridge().findPresetList("Presets"));
    EXPECT_NE(list, nullptr);
    return *list;
}

void ProductLibrary::waitForDatabase()
{
    waitForPresetDatabase(editor, presets());
}

std::optional<ZQ_Point> ProductLibrary::folderRowPoint(const ZQ_View_PresetManager& tree, const std::string& name)
{
    const std::vector<PresetFolderRow> rows = presets().collectFolderRows(false);
    const auto at = std::find_if(rows.begin(), rows.end(),
                                 [&](const PresetFolderRow& row) { return row.folder->getName() == name; });
    if (at == rows.end()) return std::nullopt;
    const ZQ_Rect r = tree.getBounds();
    const auto row = float(at - rows.begin() - tree.getFirstRow());
    return ZQ_Point{r.x + float(at->depth - 1) * 16.0f + 40.0f, r.y + row * ZQ_View_PresetManager::rowHeight + 8.0f};
}
