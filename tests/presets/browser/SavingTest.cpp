// Saving presets through the list: the proposed name, the save folder, the overwrite question with its
// backups, the database entry, and saves that fail without harming the old file or the current preset.
#include "LibraryListFixture.h"

#include "support/CapturedLog.h"
#include "support/ReadOnlyFolder.h"

using namespace browser_fixture;

namespace
{
const std::string oldBass = presetWith("Ann", "Factory");

class SavingTest : public LibraryListFixture
{
  protected:
    // Local/Bass (Bass, Bass 2, Bass 3, Lead, Pad 10, Pad 2), the current folder with Bass current.
    void SetUp() override
    {
        LibraryListFixture::SetUp();
        makeLibrary({{"Local/Bass/Bass.qmp", oldBass},
                     {"Local/Bass/Bass 2.qmp", presetWith("", "")},
                     {"Local/Bass/Bass 3.qmp", presetWith("", "")}});
        showFolder("\\Local\\Bass");
        list->setCurrentPreset("Bass", ".qmp", idOf("Bass"));
        setCoreText("PFold", "\\Local\\Bass");
        setCoreText("PFile", "Bass.qmp");
    }
    float value(TestBridge& instance, int32_t index)
    {
        return instance.audioMan.getParameterValue(index, false);
    }
    // Number parameters of the delay and an LFO, set to that part of their range.
    std::vector<int32_t> changeModuleParameters(size_t count, float position)
    {
        const std::pair<const char*, const char*> keys[] = {
            {"ZOF2", "Wet"}, {"ZOF2", "FBM"}, {"LFO1", "Rate"}};
        std::vector<int32_t> changed;
        for (const auto& [module, key] : keys)
        {
            if (changed.size() == count) break;
            const ZQ_ParameterInfo* info = bridge.findParameter(module, key);
            if (!info) continue;
            const float target = info->minValue + position * (info->maxValue - info->minValue);
            bridge.view_setParameter(info->ParamID, &target);
            changed.push_back(info->ParamID);
        }
        return changed;
    }
};
} // namespace

TEST_F(SavingTest, GenerationalSaveProposesTheNextFreeNumberOnlyWhenOnAndNotSuppressed)
{
    const struct
    {
        const char* name;
        bool numbersPresent; // Bass 2 and Bass 3 beside Bass
        bool on;
        bool suppressed;
        const char* proposed;
    } cases[] = {
        {"Bass", false, true, false, "Bass 2"}, {"Bass 2", true, true, false, "Bass 4"},
        {"Bass", true, true, false, "Bass 4"},  {"Fresh", true, true, false, "Fresh"},
        {"Bass", true, false, false, "Bass"},   {"Bass", true, true, true, "Bass"},
        {"", true, true, false, "Presets"},     {"", true, false, false, "Presets"},
    };
    for (const auto& c : cases)
    {
        for (const char* file : {"Local/Bass/Bass 2.qmp", "Local/Bass/Bass 3.qmp"})
            if (c.numbersPresent)
                writeFile(in(file));
            else
                fs::remove(in(file));
        list->option(PresetBrowserOptions::GenerationalSave).set(c.on);
        list->suppressGenerationalSave = c.suppressed;
        EXPECT_EQ(list->makeSaveName(c.name), c.proposed)
            << c.name << " " << c.numbersPresent << c.on << c.suppressed;
    }
}

TEST_F(SavingTest, TheSaveFolderIsTheCurrentOneOrUserWhenAlwaysSaveIntoUserFolderIsOn)
{
    EXPECT_EQ(list->getSaveFolder(), folderAt("\\Local\\Bass"));
    list->option(PresetBrowserOptions::AlwaysSaveIntoUserFolder).set(true);
    EXPECT_EQ(list->getSaveFolder(), folderAt("\\User"));
    list->suppressUserFolderSave = true;
    EXPECT_EQ(list->getSaveFolder(), folderAt("\\Local\\Bass"));
    list->suppressUserFolderSave = false;

    ASSERT_TRUE(list->savePreset("Mine", false, false, nullptr));
    answerAll();
    EXPECT_TRUE(fs::exists(in("User/Mine.qmp")));
    EXPECT_EQ(impl().getPresetPath(idOf("Mine")).getText(), "\\User");
}

TEST_F(SavingTest, BackupAndSaveFillsBakBak1Bak2AndThenStartsOverKeepingThePresetID)
{
    const int64_t bass = idOf("Bass");
    std::string previous = oldBass;
    for (const char* backup : {".bak", ".bak1", ".bak2"})
    {
        viewMan.overwriteAnswers = {1};
        EXPECT_FALSE(list->savePreset("Bass", false, false, nullptr)) << "saved once answered";
        answerAll();
        EXPECT_EQ(readFile(in("Local/Bass/Bass.qmp").string() + backup), previous) << backup;
        previous = readFile(in("Local/Bass/Bass.qmp"));
        EXPECT_NE(previous.find("#ZQ=ZOF2"), std::string::npos) << "the plug-in's state";
        EXPECT_EQ(idOf("Bass"), bass) << "the entry is read again under its presetID";
    }
    EXPECT_EQ(viewMan.overwriteAsked, (std::vector<std::string>{"Bass", "Bass", "Bass"}));
    viewMan.overwriteAnswers = {1};
    EXPECT_FALSE(list->savePreset("Bass", false, false, nullptr));
    answerAll();
    EXPECT_EQ(trashed(), (std::vector<std::string>{"Bass.qmp.bak", "Bass.qmp.bak1", "Bass.qmp.bak2"}));
    EXPECT_EQ(readFile(in("Local/Bass/Bass.qmp.bak")), previous);
    EXPECT_FALSE(fs::exists(in("Local/Bass/Bass.qmp.bak1")));
}

TEST_F(SavingTest, OverwriteReplacesWithoutBackupCancelKeepsAndAQuickSaveAsksNothing)
{
    viewMan.overwriteAnswers = {0};
    EXPECT_FALSE(list->savePreset("Bass", false, false, nullptr));
    answerAll();
    EXPECT_EQ(readFile(in("Local/Bass/Bass.qmp")), oldBass) << "Cancel";

    viewMan.overwriteAnswers = {2};
    EXPECT_FALSE(list->savePreset("Bass", false, false, nullptr));
    EXPECT_EQ(readFile(in("Local/Bass/Bass.qmp")), oldBass) << "nothing before the answer";
    answerAll();
    const std::string overwritten = readFile(in("Local/Bass/Bass.qmp"));
    EXPECT_NE(overwritten, oldBass);

    viewMan.overwriteAsked.clear();
    changeModuleParameters(1, 0.25f);
    EXPECT_TRUE(list->savePreset("Bass", true, false, nullptr));
    answerAll();
    EXPECT_TRUE(viewMan.overwriteAsked.empty());
    EXPECT_NE(readFile(in("Local/Bass/Bass.qmp")), overwritten);
    EXPECT_FALSE(fs::exists(in("Local/Bass/Bass.qmp.bak")));
    EXPECT_TRUE(trashed().empty());
    EXPECT_EQ(std::count_if(fs::directory_iterator(in("Local/Bass")), fs::directory_iterator(),
                            [](const fs::directory_entry& entry)
                            {
                                return entry.path().filename().string().find(".tmp") != std::string::npos ||
                                       entry.path().filename().string().find(".probe") != std::string::npos;
                            }),
              0)
        << "no temporary file stays behind";
}

TEST_F(SavingTest, ANewPresetIsRegisteredBecomesCurrentAndItsStateNamesItsFolderAndFile)
{
    bridge.instanceFlags.clear();
    bridge.edits.clear();
    ASSERT_TRUE(list->savePreset("  Fresh ", false, false, nullptr));
    answerAll();
    // The saved state names the preset's folder and file.
    setCoreText("PFold", "elsewhere");
    setCoreText("PFile", "other.qmp");
    const std::string saved = readFile(in("Local/Bass/Fresh.qmp"));
    bridge.setStateInfo(reinterpret_cast<const uint8_t*>(saved.data()), saved.size(), "Presets", 0);
    EXPECT_EQ(coreText("PFold"), "\\Local\\Bass");
    EXPECT_EQ(coreText("PFile"), "Fresh.qmp");
    EXPECT_EQ(impl().getPresetPath(idOf("Fresh")).getText(), "\\Local\\Bass");
    EXPECT_EQ(std::string(list->getCurrentPresetName()), "Fresh");
    EXPECT_EQ(list->getCurrentPresetID(), std::optional<int64_t>(idOf("Fresh")));
    EXPECT_EQ(coreText("PFile"), "Fresh.qmp");
    ASSERT_FALSE(bridge.instanceFlags.empty());
    EXPECT_EQ(bridge.instanceFlags.back(), 1.0f) << "the state is taken while \"0Instnc\" is 1";
    EXPECT_EQ(value(bridge, bridge.indexOf("PCore", "0Instnc")), 0.0f) << "and 0 afterwards";
    const auto set = std::find(bridge.edits.begin(), bridge.edits.end(), "0Instnc=1.000000");
    ASSERT_NE(set, bridge.edits.end());
    EXPECT_NE(std::find(set, bridge.edits.end(), "0Instnc=0.000000"), bridge.edits.end());
}

TEST_F(SavingTest, AFailedSaveKeepsTheOldFileByteForByteAndTheCurrentPreset)
{
    const struct
    {
        const char* what;
        bool noQuestion;
        bool stateless;
        bool readOnly;
        std::vector<int32_t> answers;
        std::string box;
    } cases[] = {
        {"an empty state with Backup + Save", false, true, false, {1}, ""},
        {"an empty state with a quick save", true, true, false, {}, ""},
        {"a read-only folder with a quick save",
         true,
         false,
         true,
         {},
         "Saving file failed|Sorry, this didn't work. \nPlease check your permissions or contact q-vo "
         "support."},
        {"a read-only folder with Overwrite", false, false, true, {2}, ""},
    };
    for (const auto& c : cases)
    {
        viewMan.boxes.clear();
        viewMan.overwriteAnswers = c.answers;
        bridge.stateless = c.stateless;
        {
            std::unique_ptr<ReadOnlyFolder> locked;
            if (c.readOnly)
            {
                locked = std::make_unique<ReadOnlyFolder>(in("Local/Bass"));
                if (!locked->ready()) GTEST_SKIP() << locked->reason;
            }
            EXPECT_FALSE(list->savePreset("Bass 2", c.noQuestion, false, nullptr)) << c.what;
            answerAll();
        }
        bridge.stateless = false;
        EXPECT_EQ(readFile(in("Local/Bass/Bass 2.qmp")), presetWith("", "")) << c.what;
        EXPECT_FALSE(fs::exists(in("Local/Bass/Bass 2.qmp.bak"))) << c.what;
        EXPECT_EQ(std::string(list->getCurrentPresetName()), "Bass") << c.what;
        EXPECT_EQ(list->getCurrentPresetID(), std::optional<int64_t>(idOf("Bass"))) << c.what;
        EXPECT_EQ(coreText("PFile"), "Bass.qmp") << c.what;
        EXPECT_EQ(coreText("PFold"), "\\Local\\Bass") << c.what;
        EXPECT_EQ(value(bridge, bridge.indexOf("PCore", "0Instnc")), 0.0f) << c.what;
        answerAll();
        EXPECT_EQ(viewMan.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box})
            << c.what;
    }
}

TEST_F(SavingTest, ModulePresetsNeedACurrentFileFolder)
{
    ModulePresetList lfo(viewMan, viewMan, "ZOF2", "Lfo1", "LFO1", PresetListModule);
    startLogCapture();
    EXPECT_FALSE(lfo.savePreset("Slow", false, false, nullptr));
    answerAll();
    EXPECT_NE(capturedLog().find("Error can't save module preset: no target folder selected."),
              std::string::npos);
}

TEST_F(SavingTest, AModulePresetIsSavedIntoTheCurrentFolderAndSelected)
{
    BridgeLists::of(bridge).clear();
    list.reset();
    makeList(PresetListModule, "Lfo1");
    list->setCurrentFolder(bass, true);
    ASSERT_TRUE(list->savePreset("Slow", false, false, nullptr));
    answerAll();
    const std::string saved = readFile(library / "Local/Bass/Slow.qmp");
    EXPECT_NE(saved.find("#cm="), std::string::npos) << saved;
    EXPECT_EQ(std::string(list->getCurrentPresetName()), "Slow");
    EXPECT_EQ(list->getSelection(), std::vector<fs::path>{library / "Local/Bass/Slow.qmp"});
    viewMan.overwriteAnswers = {0};
    EXPECT_FALSE(list->savePreset("Slow", false, false, nullptr)) << "Cancel";
    answerAll();
}

TEST_F(SavingTest, APresetSavedThroughTheListLoadsInAFreshInstanceWithTheSameParameters)
{
    const std::vector<int32_t> changed = changeModuleParameters(3, 0.75f);
    ASSERT_EQ(changed.size(), 3u);
    ASSERT_TRUE(list->savePreset("Engaged", false, false, nullptr));
    answerAll();

    ListBridge fresh;
    const std::string file = readFile(in("Local/Bass/Engaged.qmp"));
    fresh.setStateInfo(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "Presets", 0);
    for (const int32_t index : changed)
        EXPECT_FLOAT_EQ(value(fresh, index), value(bridge, index)) << bridge.getParamInfo(index, false)->key;
}

TEST_F(SavingTest, EachSaveFormatWritesItsOwnFileWhereItBelongs)
{
    makeDataFolder();
    const struct
    {
        int32_t format;
        bool instrument;
        const char* name;
        const char* file; // below the test's folder
        const char* holds;
    } cases[] = {
        {1, false, "Text", "Library/Local/Bass/Text.qmp", "#ZQ=ZOF2"},
        {7, false, "Other", "Library/Local/Bass/Other.qmp", "#ZQ=ZOF2"},
        {45, false, "Rack", "Library/Local/Bass/Rack.repatch", "<?xml"},
        {0, false, "Program", "Library/Local/Bass/Program.qmp", "CcnK"}, // the test bridge's own suffix
        {3, false, "Effect", "home/.config/ZOF2.data/NKS/ZOF2/Effect.nksfx", "RIFF"},
        {3, true, "Instrument", "home/.config/ZOF2.data/NKS/ZOF2/Instrument.nksf", "RIFF"},
    };
    for (const auto& c : cases)
    {
        ProcessDescription description = viewMan.getProcessDescription();
        description.isInstrument = c.instrument;
        viewMan.setProcessDescription(description);
        bridge.setPatchFormat(c.format);
        ASSERT_TRUE(list->savePreset(c.name, false, false, nullptr)) << c.format;
        answerAll();
        EXPECT_NE(readFile(tmp / c.file).find(c.holds), std::string::npos) << c.format;
    }
}
