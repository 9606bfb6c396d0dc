// One home and the three formats installed as `make install` lays them out, each bundle with the data
// folder of what ships beside it: a preset saved through the CLAP editor is in the VST 3 and VST 2
// editors' browsers, in the user's library, and no install changes a byte. The editors open in X11
// windows of the test's own, one after the other, as three hosts would open them.
#include "ClapX11Editor.h"
#include "Vst2X11Editor.h"
#include "Vst3X11Editor.h"
#include "support/FolderSnapshot.h"
#include "support/ReadOnlyInstallEditor.h"

#include "platform/ZQ_ModuleFile.h"
#include "platform/ZQ_ScriptedDialogs.h"
#include "platform/ZQ_X11Windows.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFolder.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
class OneUserLibrary : public HostEndToEnd
{
  protected:
    void TearDown() override
    {
        ZQ_Platform::setModuleFile({});
        HostEndToEnd::TearDown();
    }

    // The editor of the install's bundle, in an X11 window of the test's own, for as long as `use` runs
    // with it, its window system and its browser's preset list.
    template <class Editor, class Use>
    static void withEditor(const fs::path& plugin, Use use)
    {
        ZQ_Platform::setModuleFile(moduleFileOf(plugin));
        withX11Editor<Editor>(
            [&use](Editor& editor, ZQ_X11Windows& host, ZQ_IPresetList& list)
            {
                auto* presets = dynamic_cast<ModulePresetList*>(&list);
                EXPECT_NE(presets, nullptr) << "the browser's list";
                if (presets) use(editor, host, *presets);
            });
    }

    // The presets the browser shows in its "User" folder once its database is ready.
    template <class Editor>
    static std::vector<std::string> usersPresetsShown(Editor& editor, ZQ_X11Windows& host,
                                                      ModulePresetList& presets)
    {
        const std::shared_ptr<ZQ_Presets::Database>& database = presets.getDatabase();
        if (!database)
        {
            ADD_FAILURE() << "the browser has no database";
            return {};
        }
        const ZQ_Presets::Database::Impl& impl = database->getImpl();
        for (int tick = 0;
             tick < 600 && (impl.getReportedState() != ZQ_Presets::kStateReady || impl.isScanning()); ++tick)
            editor.run(25, &host);
        EXPECT_EQ(impl.getReportedState(), ZQ_Presets::kStateReady);
        PresetFolder* user =
            presets.getRootFolder() ? presets.getRootFolder()->findFolderByName("User", true) : nullptr;
        if (!user)
        {
            ADD_FAILURE() << "the browser has no User folder";
            return {};
        }
        presets.setCurrentFolder(user, true);
        editor.run(100, &host);
        std::vector<std::string> names;
        for (const PresetListItem& item : presets.getItems())
            names.push_back(item.record->name);
        return names;
    }
};
} // namespace

TEST_F(OneUserLibrary, APresetSavedThroughTheClapEditorIsInTheVst3AndVst2EditorsBrowsers)
{
    const std::map<std::string, fs::path> installs = {{"clap", folder / "lib" / "clap"},
                                                      {"vst3", folder / "lib" / "vst3"},
                                                      {"vst2", folder / "lib" / "vst"}};
    std::map<std::string, fs::path> plugins;
    std::map<std::string, std::string> before;
    for (const auto& [format, place] : installs)
    {
        plugins[format] = installPlugin(place, format);
        before[format] = folderSnapshot(place);
    }
    const fs::path library = shortFolder / "home" / ".config" / "ZOF2.data";
    FreshHome home(shortFolder / "home");
    ZQ_Dialog::ScriptedDialogs dialogs;

    withEditor<ClapX11Editor>(plugins["clap"],
                              [](ClapX11Editor& editor, ZQ_X11Windows& host, ModulePresetList& presets)
                              {
                                  presets.savePreset("Mine");
                                  editor.run(100, &host);
                              });
    EXPECT_TRUE(fs::is_regular_file(library / "UserPresets" / "ZOF2" / "Mine.qmp"));

    std::vector<std::string> vst3Shown, vst2Shown;
    withEditor<Vst3X11Editor>(plugins["vst3"],
                              [&](Vst3X11Editor& editor, ZQ_X11Windows& host, ModulePresetList& presets)
                              { vst3Shown = usersPresetsShown(editor, host, presets); });
    withEditor<Vst2X11Editor>(plugins["vst2"],
                              [&](Vst2X11Editor& editor, ZQ_X11Windows& host, ModulePresetList& presets)
                              { vst2Shown = usersPresetsShown(editor, host, presets); });
    EXPECT_NE(std::find(vst3Shown.begin(), vst3Shown.end(), "Mine"), vst3Shown.end()) << "the VST 3 browser";
    EXPECT_NE(std::find(vst2Shown.begin(), vst2Shown.end(), "Mine"), vst2Shown.end()) << "the VST 2 browser";

    for (const auto& box : dialogs.boxes)
        ADD_FAILURE() << "a message box: " << box.caption << ": " << box.text;
    for (const auto& [format, place] : installs)
        EXPECT_EQ(folderSnapshot(place), before[format]) << "the " << format << " install is left as it was";
}
