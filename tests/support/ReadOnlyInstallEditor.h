#pragma once
// A system install that nobody may write to, used by someone whose home is new: zof2-host opens the
// format's editor from it, an editor of this process saves a preset through its preset list, and the
// install keeps its bytes while the user's files appear below "~/.config/ZOF2.data". The install is
// laid out as scripts/install-bundles lays it: the bundle, and beside it the data folder with the
// editor's folders and the factory banks only.
#include "support/BuildPaths.h"
#include "support/FolderSnapshot.h"
#include "support/ReadOnlyFolder.h"
#include "support/X11EditorPicture.h"

#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_View_Interface.h"
#include "platform/ZQ_ModuleFile.h"
#include "platform/ZQ_ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// HOME is a new folder while the object lives; the variables that would lead the user's files
// elsewhere are unset, and all of them come back as they were.
class FreshHome
{
  public:
    explicit FreshHome(const fs::path& home)
    {
        fs::create_directories(home);
        for (const char* name :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DESKTOP_DIR"})
        {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        setenv("HOME", home.c_str(), 1);
    }
    ~FreshHome()
    {
        for (const auto& [name, value] : saved)
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

  private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

// The built plug-in of that format copied into `folder` with the data folder an install gives it;
// answers the plug-in's path.
inline fs::path installPlugin(const fs::path& folder, const std::string& format)
{
    const fs::path builtData = fs::path(zqBuildDataDir()).parent_path(),
                   data = folder / "ZOF2.data";
    fs::create_directories(data / "Data");
    fs::create_directories(data / "Presets" / "ZOF2");
    for (const char* name : {"Scripts", "Images", "Fonts"})
        fs::copy(builtData / "Data" / name, data / "Data" / name, fs::copy_options::recursive);
    // What the build ships: no tags an editor of an earlier version compiled beside the build's scripts.
    for (const auto& entry : fs::directory_iterator(data / "Data" / "Scripts"))
        if (entry.path().extension() == ".tagsdb") fs::remove(entry.path());
    std::ifstream banks(builtData.parent_path() / "factory-banks.txt");
    for (std::string bank; std::getline(banks, bank);)
        if (!bank.empty())
            fs::copy(builtData / "Presets" / "ZOF2" / bank, data / "Presets" / "ZOF2" / bank,
                     fs::copy_options::recursive);
    const fs::path built = builtPlugin(format), plugin = folder / built.filename();
    fs::copy(built, plugin, fs::copy_options::recursive);
    return plugin;
}

// The preset list of the plug-in's own presets among the editor's.
inline ZQ_IPresetList* pluginPresetList(const ZQ_View_Interface& bridge)
{
    for (ZQ_IPresetList* list : bridge.getPresetLists())
        if (list->getKind() == PresetListPlugin) return list;
    return nullptr;
}

// An editor of this process in an X11 window of its own, embedded as a host embeds it and run a moment,
// while `use(editor, window system, the plug-in's preset list)` runs; closed after it.
template <class Editor, class Use>
void withX11Editor(Use use)
{
    ZQ_X11Windows host;
    Editor editor(EditorWindows::X11);
    const uintptr_t top =
        host.createTopLevel(Editor::firstTopLevelSize.first, Editor::firstTopLevelSize.second);
    EXPECT_TRUE(editor.embed(host, top));
    editor.run(editorRunMs, &host);
    ZQ_IPresetList* presets = pluginPresetList(editor.bridge());
    EXPECT_NE(presets, nullptr) << "the editor has the plug-in's preset list";
    if (presets) use(editor, host, *presets);
    editor.close();
    host.destroyWindow(top);
}

class ReadOnlyInstallEditor : public X11EditorPicture
{
  protected:
    explicit ReadOnlyInstallEditor(std::string format) : X11EditorPicture(std::move(format), "") {}

    // `Editor` as X11EditorPicture.h describes it, with bridge(): the editor's ZQ_View_Interface.
    template <class Editor>
    void expectTheEditorSavesIntoTheUsersFolder()
    {
        const fs::path install = folder / "install", own = folder / "home" / ".config" / "ZOF2.data";
        const std::string& format = pluginFormat();
        const fs::path plugin = installPlugin(install, format);
        const std::string before = folderSnapshot(install);
        {
            FreshHome home(folder / "home");
            ReadOnlyFolder locked(install);
            if (!locked.ready()) GTEST_SKIP() << locked.reason;

            const std::string png = path("editor.png");
            HostRun run = runHost({"editor", "--format", format, "--png", png, "--plugin", plugin.string()});
            EXPECT_EQ(run.exitCode, 0) << tailOf(run.err);
            EXPECT_EQ(run.err.find("Installation Issue"), std::string::npos) << "the editor found its script";
            EXPECT_EQ(run.err.find("[message box]"), std::string::npos) << tailOf(run.err);
            ZQ_PngImage image;
            EXPECT_TRUE(readPng(png, image)) << png;

            ZQ_Dialog::ScriptedDialogs dialogs;
            ZQ_Platform::setModuleFile(moduleFileOf(plugin));
            saveAPreset<Editor>("Mine");
            for (const auto& box : dialogs.boxes)
                ADD_FAILURE() << "a message box: " << box.caption << ": " << box.text;
        }
        for (const char* file :
             {"PresetDatabase/ZOF2_Presets.presetsdb", "PresetDatabase/ZOF2_Presets.tagsdb",
              "Support/com.q-vo.ZOF2.Preferences.txt", "Support/com.q-vo.ZOF2.midiassign.txt",
              "UserPresets/ZOF2/Mine.qmp"})
            EXPECT_TRUE(fs::is_regular_file(own / file)) << file << " in the user's folder";
        EXPECT_EQ(folderSnapshot(install), before) << "the install is left as it was";
    }

  private:
    // The editor in a window of this process saves the instance's state as a preset, as its save
    // dialog does.
    template <class Editor>
    void saveAPreset(const char* name)
    {
        withX11Editor<Editor>(
            [name](Editor& editor, ZQ_X11Windows& host, ZQ_IPresetList& presets)
            {
                presets.savePreset(name);
                editor.run(100, &host);
            });
    }
};
