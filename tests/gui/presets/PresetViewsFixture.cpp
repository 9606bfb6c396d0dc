#include "PresetViewsFixture.h"

#include "audioman/ProcessDescription.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/core/ZQ_DropServices.h"
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/presets/ZQ_GuiPresets.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "platform/ZQ_ModuleFile.h"
#include "presets/browser/ZQ_PresetManager.h"
#include "support/BuildPaths.h"
#include "support/MenuInput.h"
#include "support/PresetDatabaseWait.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = boost::filesystem;

namespace
{
std::string readText(const fs::path& file)
{
    std::ifstream stream(file.native(), std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// The state text with the "Wet" line of the "ZOF2" section set to the value.
std::string withWet(const std::string& state, float wet)
{
    const size_t section = state.find("\n#cm=ZOF2\n");
    const size_t line = section == std::string::npos ? section : state.find("\nWet=", section);
    if (line == std::string::npos) return state;
    const size_t end = state.find('\n', line + 1);
    char value[32];
    std::snprintf(value, sizeof value, "\nWet=%.2f", double(wet));
    return state.substr(0, line) + value + state.substr(end);
}
} // namespace

PresetViewsFixture::PresetViewsFixture() : editor(EditorFixture::Product::ZOF2) {}
PresetViewsFixture::PresetViewsFixture(std::unique_ptr<ZQ_AudioMan> product) : editor(std::move(product)) {}
PresetViewsFixture::~PresetViewsFixture() = default;

void PresetViewsFixture::SetUp()
{
    tmp = fs::canonical(fs::temp_directory_path()) / fs::unique_path("zq-preset-views-%%%%-%%%%");
    fs::create_directories(tmp / "home");
    setenv("HOME", (tmp / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (tmp / "home/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp / "home/.config").c_str(), 1);
    const fs::path lib = tmp / "lib";
    fs::create_directories(lib);
    const std::string folderName = editor.getAudioMan().getInstanceInfo()->folderName;
    const std::string product = editor.getAudioMan().getInstanceInfo()->productName;
    std::ofstream((lib / (folderName + ".so")).native());
    ZQ_Platform::setModuleFile((lib / (folderName + ".so")).native());
    data = lib / (folderName + ".data");
    fs::create_directories(data / "Data");
    library = tmp / "home/.config" / (folderName + ".data");
    local = data / "Presets" / product;
    user = library / "UserPresets" / product;

    const std::vector<uint8_t> state = editor.getBridge().getStateInfo(nullptr);
    defaultState.assign(state.begin(), state.end());
    for (int number = 1; number <= 25; ++number)
        writePreset(bankA(number), float(number), "Bank A");
    writePreset(local / "Bank B/B1.qmp", 51, "Bank B");
    writePreset(local / "Bank B/B2.qmp", 52, "Bank B");
    writePreset(user / "Mine/U1.qmp", 71, "Mine");
    fs::create_directories(local / "Empty");

    // The editor's script folder holds ZOF2's tags and NKS mapping, under the product's name.
    const fs::path shipped = fs::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "data/ZOF2.data/Scripts";
    const fs::path scripts = (editor.getDataFolder() / "Scripts").native();
    fs::copy_file(shipped / "ZOF2_Presets.tags", scripts / (product + "_Presets.tags"));
    fs::copy_file(shipped / "ZOF2.nksmap", scripts / (product + ".nksmap"));

    manager = std::make_unique<ZQ_PresetManager>();
    ZQ_IPresetListMaker::setInstance(manager.get());
    ZQ_GuiPresets::install();
}

void PresetViewsFixture::TearDown()
{
    // The view manager takes the bridge's lists along when it goes.
    editor.close();
    ZQ_IPresetListMaker::setInstance(nullptr);
    ZQ_DropServices::setInstance(nullptr);
    manager.reset();
    ZQ_Platform::setModuleFile({});
    boost::system::error_code error;
    fs::remove_all(tmp, error);
}

PresetViewsFixture::Path PresetViewsFixture::bankA(int number) const
{
    char name[16];
    std::snprintf(name, sizeof name, "A%02d.qmp", number);
    return local / "Bank A" / name;
}

void PresetViewsFixture::writePreset(const Path& file, float wet, const std::string& bank)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file.native(), std::ios::binary)
        << "/*@Meta\n\nBank:\n'" << bank << "'\n\nAuthor:\n'Tests'\n\n*/\n" << withWet(defaultState, wet);
}

void PresetViewsFixture::openEditor(const std::string& script)
{
    editor.writeScript(script.empty() ? readText(fs::path(ZQ_TEST_DATA_DIR) / "gui/preset-views.txt") : script);
    editor.open(600, 400);
    waitForDatabase();
}

void PresetViewsFixture::waitForDatabase()
{
    waitForPresetDatabase(editor, presets());
}

void PresetViewsFixture::countFoldersInEveryDraw()
{
    // The counts' time budget never runs out on a clock that stands still.
    presets().setRowsClock([] { return std::chrono::steady_clock::time_point(); });
}

ModulePresetList& PresetViewsFixture::presets()
{
    auto* list = dynamic_cast<ModulePresetList*>(editor.getBridge().findPresetList("Presets"));
    EXPECT_NE(list, nullptr);
    return *list;
}

PresetFolder* PresetViewsFixture::folder(const char* name)
{
    return presets().getRootFolder()->findFolderByName(name, true);
}

void PresetViewsFixture::showFolder(const char* name)
{
    presets().setCurrentFolder(folder(name), true);
    editor.tick();
}

ZQ_View_PresetSelector* PresetViewsFixture::selector(const char* name)
{
    return dynamic_cast<ZQ_View_PresetSelector*>(editor.findControl(name));
}

std::map<std::string, uint32_t> menuEntriesShownBy(EditorFixture& editor, const std::function<void()>& open)
{
    std::map<std::string, uint32_t> shown;
    open();
    if (!editor.shownMenu()) return shown;
    const ZQ_MenuEntry* entries = editor.getViewMan().getMenuEntries();
    for (int32_t i = 1; i <= editor.getViewMan().getMenuItemCount(); ++i)
        if (entries[i].text) shown[entries[i].text] = entries[i].flags;
    editor.closeMenu();
    return shown;
}

std::map<std::string, uint32_t> PresetViewsFixture::entriesOfMenu(const std::function<void()>& open)
{
    return menuEntriesShownBy(editor, open);
}

const ZQ_OffscreenWindows::Drag* PresetViewsFixture::dragOutOfTheEditor(ZQ_Point at)
{
    editor.advanceClock(1000);
    editor.press(at.x, at.y);
    editor.drag(700.0f, at.y);
    return editor.getWindows().getDrag(editor.getWindow().getHandle());
}

void PresetViewsFixture::endDragOut(ZQ_Point at, uint32_t performed)
{
    editor.release(700.0f, at.y);
    editor.getWindows().finishDrag(editor.getWindow().getHandle(), performed);
}
