// NKS presets saved through the list into the NKS user folder, and the conversion of chosen presets.
#include "LibraryListFixture.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "content/NKS_Data.h"
#include "content/NKS_File.h"
#include "content/PluginInfoChunkProperty.h"
#include "support/CapturedLog.h"
#include "support/ReadOnlyFolder.h"

#include <tuple>

using namespace browser_fixture;

namespace
{
class NksSavingTest : public LibraryListFixture
{
  protected:
    // Local/Bass (Bass, Lead, Pad 10, Pad 2) current with Bass current, NKS the save format.
    void SetUp() override
    {
        LibraryListFixture::SetUp();
        makeLibrary({{"Local/Bass/Bass.qmp", presetWith("Ann", "Factory")}});
        showFolder("\\Local\\Bass");
        list->setCurrentPreset("Bass", ".qmp", idOf("Bass"));
        setCoreText("PFold", "\\Local\\Bass");
        setCoreText("DFold", "\\Local");
        setCoreText("PFile", "Bass.qmp");
        bridge.setPatchFormat(3);
    }
    fs::path nksFolder() { return tmp / "home/.config/ZOF2.data/NKS/ZOF2"; }
    // The plug-in state of an NKS file, as the loader reads it.
    std::string nksState(const fs::path& file, int32_t* magic = nullptr)
    {
        NKS_Data data;
        NKS_File::load(file.string(), 0, data);
        if (magic) *magic = data.pluginInfo.findPair(&PluginInfoChunkProperty::VSTmagic)->intValue;
        return std::string(data.getPluginState(), data.getPluginStateSize());
    }
    // Every parameter's key and value, texts included.
    std::vector<std::string> parameterValues()
    {
        std::vector<std::string> values;
        for (int32_t index = 0; index < bridge.getNumAllParameters(); ++index)
        {
            const ZQ_ParameterInfo* info = bridge.getParamInfo(index, false);
            if (!info || info->kind() == ZQ_PARAM_BINARY) continue;
            const void* value = bridge.getParameterValuePtr(index);
            values.push_back(std::string(info->key) + "=" +
                             (!value           ? std::string()
                              : info->isText() ? std::string(static_cast<const char*>(value))
                                               : std::to_string(*static_cast<const float*>(value))));
        }
        return values;
    }
    std::vector<PresetListItem*> itemsNamed(const std::vector<std::string>& names)
    {
        std::vector<PresetListItem*> found;
        for (const std::string& name : names)
            found.push_back(itemNamed(name));
        return found;
    }
};
} // namespace

TEST_F(NksSavingTest, TheStateGoesBehindItsProgramLineWithoutTheBrowserFoldersWhichThePluginKeeps)
{
    makeDataFolder();
    ASSERT_TRUE(list->savePreset("Bass", false, false, nullptr));
    answerAll();
    const fs::path file = nksFolder() / "Bass.nksfx";
    int32_t magic = 0;
    const std::string state = nksState(file, &magic);
    ASSERT_EQ(state.substr(0, 10), "#pgm=Bass\n");
    EXPECT_NE(state.find("#ZQ=ZOF2"), std::string::npos) << "then the state text";
    EXPECT_EQ(state.find("Local"), std::string::npos) << "\"PFold\" and \"DFold\" are empty";
    EXPECT_EQ(magic, findPluginDefinition("ZOF2")->identifier);
    EXPECT_EQ(coreText("PFold"), "\\Local\\Bass");
    EXPECT_EQ(coreText("DFold"), "\\Local");
    EXPECT_FALSE(fs::exists(in("Local/Bass/Bass.nksfx"))) << "NKS files go to the NKS folder only";

    // The file loads back into the plug-in through the list's NKS loader.
    bridge.loads.clear();
    ASSERT_TRUE(list->loadPresetFromFile(file));
    ASSERT_EQ(bridge.loads.size(), 1u);
    EXPECT_EQ(bridge.loads[0].bytes, state);
}

TEST_F(NksSavingTest, AFailedWriteKeepsTheOldFileAndGivesTheBrowserFoldersBack)
{
    makeDataFolder();
    const fs::path folder = nksFolder();
    fs::create_directories(folder / "Taken.nksfx"); // a folder where the file would go
    startLogCapture();
    EXPECT_FALSE(list->saveNksPreset("Taken", folder / "Taken.nksfx"));
    EXPECT_NE(capturedLog().find("Error while trying to write nks file!"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(folder / "Taken.nksfx"));
    EXPECT_EQ(coreText("PFold"), "\\Local\\Bass");
    EXPECT_EQ(coreText("DFold"), "\\Local");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file stays behind";
}

TEST_F(NksSavingTest, WithoutAnNksFolderNothingIsLoadedOrWritten)
{
    EXPECT_FALSE(list->savePreset("Bass", true, false, nullptr));
    answerAll();
    EXPECT_FALSE(list->convertPresets(itemsNamed({"Bass", "Lead"})));
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 2u);
    for (const auto& ask : dialogs.asks)
    {
        EXPECT_EQ(ask.title, "Error");
        EXPECT_EQ(ask.message, "Can't access NKS directory");
        EXPECT_EQ(ask.options, std::vector<std::string>{"OK"});
        EXPECT_EQ(ask.icon, ZQ_Dialog::Icon::Error);
    }
    EXPECT_TRUE(bridge.loads.empty()) << "the check comes before any load";
    EXPECT_EQ(std::string(list->getCurrentPresetName()), "Bass");
}

TEST_F(NksSavingTest, AnNksFolderTheUserMayNotWriteIsRefused)
{
    makeDataFolder();
    fs::create_directories(nksFolder());
    ReadOnlyFolder locked(nksFolder());
    if (!locked.ready()) GTEST_SKIP() << locked.reason;
    startLogCapture();
    EXPECT_FALSE(list->getNksPresetPath("Bass.nksfx"));
    EXPECT_NE(
        capturedLog().find("No permission to save in nks preset directory: '" + nksFolder().string() + "'"),
        std::string::npos);
}

TEST_F(NksSavingTest, ConvertingAsksAboutExistingTargetsAndSkipConvertsTheOthersOnly)
{
    makeDataFolder();
    fs::create_directories(nksFolder());
    writeFile(nksFolder() / "Lead.nksfx", "old");
    writeFile(nksFolder() / "Pad 2.nksfx", "old");
    const std::vector<std::string> before = parameterValues();
    const int32_t undoSteps = viewMan.stateUndoSteps;

    dialogs.choose(1); // "Skip"
    EXPECT_FALSE(list->convertPresets(itemsNamed({"Lead", "Pad 2", "Pad 10"}))) << "converted once answered";
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].title, "2 presets already exists.");
    EXPECT_EQ(dialogs.asks[0].message, "2 of 3 presets already exists.\nWhat to do?");
    EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Replace", "Skip", "Cancel"}));
    EXPECT_EQ(readFile(nksFolder() / "Lead.nksfx"), "old");
    EXPECT_EQ(readFile(nksFolder() / "Pad 2.nksfx"), "old");
    EXPECT_EQ(nksState(nksFolder() / "Pad 10.nksfx").substr(0, 12), "#pgm=Pad 10\n");
    EXPECT_EQ(viewMan.boxes,
              std::vector<std::string>{"Preset Conversion|1 presets saved as .nksfx. Please go to "
                                       "preferences in your NKS host and Rescan the ZOF2 preset "
                                       "directory."});

    EXPECT_EQ(parameterValues(), before) << "the plug-in is as before";
    EXPECT_EQ(std::string(list->getCurrentPresetName()), "Bass");
    EXPECT_EQ(list->getCurrentPresetExtension(), ".qmp");
    EXPECT_EQ(viewMan.stateUndoSteps, undoSteps) << "the snapshot is no undo step";
}

TEST_F(NksSavingTest, OneExistingTargetOffersReplaceOrCancel)
{
    makeDataFolder();
    fs::create_directories(nksFolder());
    writeFile(nksFolder() / "Lead.nksfx", "old");
    for (const auto& [items, choice, replaced] :
         {std::tuple{std::vector<std::string>{"Lead"}, 1, false},
          std::tuple{std::vector<std::string>{"Lead"}, 0, true},
          std::tuple{std::vector<std::string>{"Lead", "Pad 2"}, 2, false}})
    {
        writeFile(nksFolder() / "Lead.nksfx", "old");
        dialogs.asks.clear();
        dialogs.choose(size_t(choice));
        EXPECT_FALSE(list->convertPresets(itemsNamed(items))) << "converted once answered";
        answerAll();
        ASSERT_EQ(dialogs.asks.size(), 1u);
        EXPECT_EQ(dialogs.asks[0].title, "Lead.nksfx already exists.");
        EXPECT_EQ(dialogs.asks[0].message,
                  "preset 'Lead.nksfx' already exists at '" + nksFolder().string() + "'.\nWhat to do?");
        EXPECT_EQ(dialogs.asks[0].options, items.size() == 1
                                               ? (std::vector<std::string>{"Replace", "Cancel"})
                                               : (std::vector<std::string>{"Replace", "Skip", "Cancel"}));
        EXPECT_EQ(readFile(nksFolder() / "Lead.nksfx") != "old", replaced);
    }
    EXPECT_FALSE(fs::exists(nksFolder() / "Pad 2.nksfx")) << "Cancel converts nothing";
}
