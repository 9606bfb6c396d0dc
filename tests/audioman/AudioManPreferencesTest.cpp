#include "../foundation/TestFolder.h"
#include "TestProduct.h"
#include "support/CapturedLog.h"
#include "support/ReadOnlyFolder.h"

#include "audioman/ZQ_InstanceRecs.h"
#include "audioman/ZQ_InterComObject.h"
#include "params/AudioPrefEnum.h"
#include "params/CustomParamTable.h"
#include "params/MidiAssignMap.h"
#include "params/ZQ_ParaMan.h"
#include "params/ZQ_ParameterTable.h"
#include "params/ZQ_PreferencesAudio.h"
#include "platform/ZQ_ScriptedDialogs.h"
#include "platform/ZQ_Timer.h"

#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Records the state loads that reach the audio manager.
class RecordingProduct : public TestProduct
{
  public:
    void setStateInfo(const char* text, int32_t length, int32_t mode) override
    {
        loads.emplace_back(std::string(text, size_t(length)), mode);
        TestProduct::setStateInfo(text, length, mode);
    }
    std::vector<std::pair<std::string, int32_t>> loads;
};

class AudioManPreferencesTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        data = makeDataFolder(lib);
        user = userLibrary();
    }

    static void send(ZQ_AudioMan& product, const std::string& message)
    {
        int32_t index = 0;
        product.getInterCom()->setParameterComplex(&index, message.c_str(), int32_t(message.size()) + 1);
    }

    static std::vector<std::string> poll(ZQ_AudioMan& product)
    {
        ZQ_InterComObject* interCom = product.getInterCom();
        std::lock_guard guard(ZQ_InterComObject::processLock());
        std::vector<std::string> messages;
        int32_t waiting = int32_t(*static_cast<float*>(interCom->getParameterPointer(2)));
        for (int32_t i = 0; i < waiting; ++i)
            if (auto* text = static_cast<const char*>(interCom->getParameterData(1)))
                messages.emplace_back(text);
        return messages;
    }

    std::string readFile(const boost::filesystem::path& path)
    {
        boost::filesystem::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    boost::filesystem::path data, user;
};
} // namespace

TEST_F(AudioManPreferencesTest, PreferencesFileLineDecidesTheAudioPreference)
{
    touch(user / "Support" / "com.q-vo.ZOF2.Preferences.txt",
          "V_PROPERTY name='Preference' id='0' value='AudioPrefs:Output Clipper Algorithm:Soft'\n");
    TestProduct product;
    product.start();
    AudioPrefEnum* algorithm = product.findPreference("Output Clipper Algorithm");
    ASSERT_NE(algorithm, nullptr);
    EXPECT_EQ(algorithm->value, 3);
    float number = 0.0f;
    EXPECT_TRUE(product.findPreferenceNumber("SmoothMidiCtrls", number));
    EXPECT_EQ(number, 1.0f);
    EXPECT_FALSE(product.findPreferenceNumber("Control A Default", number))
        << "the test product has no Control A/B";
    EXPECT_EQ(product.findPreference("Number Of Threads"), nullptr);
}

TEST_F(AudioManPreferencesTest, EveryInstanceReadsThePreferencesFileAtItsStart)
{
    const auto file = user / "Support" / "com.q-vo.ZOF2.Preferences.txt";
    touch(file, "V_PROPERTY name='Preference' id='0' value='AudioPrefs:Output Clipper Algorithm:Soft'\n");
    TestProduct first;
    first.start();
    EXPECT_EQ(first.findPreference("Output Clipper Algorithm")->value, 3);

    // Saved by another process meanwhile: the next instance, sharing the set, brings it up to date.
    touch(file, "V_PROPERTY name='Preference' id='0' value='AudioPrefs:Output Clipper Algorithm:Medium'\n");
    TestProduct second;
    second.start();
    EXPECT_EQ(second.getInstanceRec()->preferences, first.getInstanceRec()->preferences);
    EXPECT_EQ(first.findPreference("Output Clipper Algorithm")->value, 2);
}

TEST_F(AudioManPreferencesTest, WithEveryPreferenceSetTakenAnInstanceRunsWithoutOne)
{
    ProcessDescription other{};
    for (int i = 0; i < ZQ_InstanceRecs::numPreferenceSets; ++i)
    {
        std::snprintf(other.productName, sizeof other.productName, "Other%d", i);
        ASSERT_NE(ZQ_InstanceRecs::findOrCreatePreferences(other, false), nullptr);
    }
    startLogCapture();
    TestProduct product;
    product.start();
    std::string log = capturedLog();
    EXPECT_NE(log.find("ERROR more than 32 ZOF2 ZQ_PreferencesAudio instances!"), std::string::npos);
    EXPECT_NE(log.find("AudioMan::engage: No preferences yet?!?"), std::string::npos);
    EXPECT_EQ(product.getInstanceRec()->preferences, nullptr);
    EXPECT_EQ(product.findPreference("Output Clipper Algorithm"), nullptr);
    EXPECT_EQ(product.getEngageState(), ZQ_AudioMan::Engaged);
}

TEST_F(AudioManPreferencesTest, InterComSetsAndReportsAudioPreferences)
{
    TestProduct product;
    product.start();
    send(product, "\\@AudioMan\\#COM_SET_AUDIO_PREF\\+BaseLatencyBuffer16:NO");
    product.setLatency(0);
    int32_t without = product.getInstanceInfo()->latencySamples;
    send(product, "\\@AudioMan\\#COM_SET_AUDIO_PREF\\+BaseLatencyBuffer16:YES");
    EXPECT_EQ(product.getOverride(1), 1);
    EXPECT_EQ(product.getInstanceInfo()->latencySamples, without + 16);

    startLogCapture();
    send(product, "\\@AudioMan\\#COM_SET_AUDIO_PREF\\+BaseLatencyBuffer16 NO");
    send(product, "\\@AudioMan\\#COM_SET_AUDIO_PREF\\+BaseLatencyBuffer16:MAYBE");
    send(product, "\\@AudioMan\\#COM_SET_AUDIO_PREF\\+NoSuchKey:YES");
    std::string log = capturedLog();
    EXPECT_NE(log.find("no delimiter ':' found"), std::string::npos);
    EXPECT_NE(log.find("didn't find matching preference value for \"MAYBE\""), std::string::npos);
    EXPECT_NE(log.find("didn't find matching preference for \"NoSuchKey\""), std::string::npos);
    EXPECT_EQ(product.getOverride(1), 1);

    send(product, "\\@AudioMan\\#COM_REQUEST_AUDIO_PREF\\+SmoothMidiCtrls");
    EXPECT_EQ(poll(product),
              std::vector<std::string>{"\\@ViewMan\\#COM_AUDIO_PREF_STATE_REPORT\\+SmoothMidiCtrls:LIGHT"});
}

TEST_F(AudioManPreferencesTest, AddedMidiAssignIsWrittenAndAnnounced)
{
    TestProduct product;
    product.start();
    product.callbacks.clear();
    send(product, "\\@Preferences\\#ADD_MIDI_ASSIGN\\+1:74=Pass:Gain, normal, 0, Encoder127, No");
    std::string file = readFile(user / "Support" / "com.q-vo.ZOF2.midiassign.txt");
    EXPECT_NE(file.find("1:74=Pass:Gain, normal, 0, Encoder127, No //PassThrough:Gain\n"), std::string::npos)
        << file;
    std::vector<std::string> messages = poll(product);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].rfind("\\@Preferences\\#MIDI_ASSIGN_MAP_CHANGED\\+", 0), 0u);
    EXPECT_EQ(messages[1].rfind("\\@MidiLearnPane\\#MIDI_ASSIGN_MAP_CHANGED\\+", 0), 0u);
    EXPECT_EQ(messages[2].rfind("\\@MidiAssignMenu\\#MIDI_ASSIGN_MAP_CHANGED\\+", 0), 0u);
    EXPECT_EQ(product.callbacks, (std::vector<std::pair<int32_t, int32_t>>{{8, 0}}));

    startLogCapture();
    TestProduct second;
    second.start();
    std::string log = capturedLog();
    EXPECT_EQ(log.find("READING midiAssignFile"), std::string::npos) << "a second instance shares the map";
}

TEST_F(AudioManPreferencesTest, SavedMidiAssignsAreReadAtTheNextStart)
{
    {
        TestProduct product;
        product.start();
        send(product, "\\@Preferences\\#ADD_MIDI_ASSIGN\\+2:11=Pass:Mode, integer, 0, Encoder127, No");
    }
    startLogCapture();
    TestProduct product;
    product.start();
    std::string log = capturedLog();
    EXPECT_NE(log.find("READING midiAssignFile"), std::string::npos);
    product.requestMidiAssignSave();
    int32_t before = int32_t(poll(product).size());
    ZQ_Timer::tick(product.getTimerID());
    EXPECT_EQ(int32_t(poll(product).size()), before + 3) << "the idle timer saves and announces";
}

TEST_F(AudioManPreferencesTest, PublishedParametersFileMovesAParameterToItsHostSlot)
{
    touch(user / "Support" / "com.q-vo.ZOF2.publicparams.txt", "0:Pass:Mode\"Mode X\"\n");
    TestProduct product;
    product.start();
    int32_t mode = product.findParameterIndex("Pass", "Mode");
    ASSERT_GE(mode, 0);
    EXPECT_EQ(product.getInternalIndex(0), mode);
    EXPECT_EQ(product.getPublishedIndex(mode), 0);
    EXPECT_STREQ(product.getParamInfo(0, true)->name, "Mode X");
    EXPECT_NE(product.getCustomParamTable(), nullptr);
}

TEST_F(AudioManPreferencesTest, DefaultPresetIsLoadedAtEngage)
{
    touch(data / "Presets" / "ZOF2" / "default.qmp", "#ZQ=ZOF2\n");
    RecordingProduct product;
    product.start();
    ASSERT_FALSE(product.loads.empty());
    EXPECT_EQ(product.loads.back(), std::make_pair(std::string("#ZQ=ZOF2\n"), 0));
    EXPECT_EQ(product.getPresetFadeStage(), int32_t(ZQ_AudioMan::presetFade_Start))
        << "a state load starts the preset-change fade";
    EXPECT_EQ(product.getPresetFadeGain(), 0.0f);
}

TEST_F(AudioManPreferencesTest, PrepareAndFetchHandOverTheCachedText)
{
    TestProduct product;
    product.start();
    int32_t length = 0;
    const char* direct = product.getStateInfo(&length, nullptr);
    int32_t prepared = product.prepareStateInfo(nullptr);
    EXPECT_EQ(prepared, length);
    EXPECT_EQ(product.getStateInfoCachePhase(), 1);
    int32_t fetched = -1;
    const char* text = product.fetchStateInfo(&fetched);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, direct) << "the cache is the manager's own copy";
    EXPECT_EQ(fetched, prepared);
    EXPECT_EQ(std::memcmp(text, direct, size_t(length)), 0);
    EXPECT_EQ(product.getStateInfoCachePhase(), 0);

    startLogCapture();
    EXPECT_EQ(product.fetchStateInfo(&fetched), text) << "an older cache is handed out again";
    std::string log = capturedLog();
    EXPECT_NE(log.find("stateInfoCachePhase not 1 during fetch"), std::string::npos);
}

TEST_F(AudioManPreferencesTest, PresetNamesDropKnownExtensions)
{
    TestProduct product;
    product.start();
    const std::pair<const char*, const char*> cases[] = {
        {".qmp", "initialize"}, {"..a", "initialize"},  {"a.qmp", "a"},
        {"Lead.nksf", "Lead"},  {"Pad.txt", "Pad.txt"}, {"", "initialize"},
    };
    for (const auto& [file, expected] : cases)
    {
        std::strcpy(product.getParaMan()->PFile, file);
        char name[64];
        product.getPresetName(name, sizeof name);
        EXPECT_STREQ(name, expected) << file;
    }
    std::strcpy(product.getParaMan()->PFile, "Longer Name");
    char cut[5];
    product.getPresetName(cut, sizeof cut);
    EXPECT_STREQ(cut, "Long");

    product.setPresetName("Bright Lead.vstpreset");
    EXPECT_STREQ(product.getParaMan()->PFile, "Bright Lead");
    std::strcpy(product.getParaMan()->PFold, "Factory/Leads");
    char folder[8];
    product.getPresetFolder(folder, sizeof folder);
    EXPECT_STREQ(folder, "Factory");
}

// The first line "#pgm=NAME" that the formats with a program name put before a state (and a host that
// loads a preset file) names the preset after the text's own file name, which keeps its extension when
// both name the same preset.
TEST_F(AudioManPreferencesTest, TheNameLineOfAStateNamesItsPreset)
{
    TestProduct product;
    product.start();
    std::strcpy(product.getParaMan()->PFile, "Dub Siren.qmp");
    int32_t length = 0;
    const char* text = product.getStateInfo(&length, nullptr);
    ASSERT_NE(text, nullptr);
    const std::string state(text, size_t(length));
    const std::pair<const char*, const char*> cases[] = {
        {"", "Dub Siren.qmp"},
        {"#pgm=Dub Siren\n", "Dub Siren.qmp"},
        {"#pgm=Dub Siren.qmp\r\n", "Dub Siren.qmp"},
        {"#pgm=Night Drive.qmp\n", "Night Drive.qmp"},
        {"#pgm=Night Drive\n", "Night Drive"},
        {"#pgm=...\n", "Dub Siren.qmp"},
        {"#pgm=\n", "Dub Siren.qmp"},
    };
    for (const auto& [line, expected] : cases)
    {
        std::strcpy(product.getParaMan()->PFile, "Other.qmp");
        const std::string loaded = line + state;
        product.setStateInfo(loaded.data(), int32_t(loaded.size()), 0);
        EXPECT_STREQ(product.getParaMan()->PFile, expected) << line;
    }
}

TEST_F(AudioManPreferencesTest, PrintBinaryStateDirectiveDumpsTheStateIntoTheSupportFolder)
{
    TestProduct product;
    product.start();
    product.getParaMan()->setAllowDirectives(true);
    const std::string directive = "!PRINT_BINARY_STATE=YES\n";
    product.setStateInfo(directive.c_str(), int32_t(directive.size()), 0);
    product.getParaMan()->setAllowDirectives(false);
    int32_t length = 0;
    product.getStateInfo(&length, nullptr);
    const std::string dump = readFile(user / "Support" / "ZOF2.20500.state.h");
    EXPECT_EQ(dump.rfind("int initStateSize = " + std::to_string(length) + ";\n\nchar init_state[] = {\n", 0),
              0u)
        << dump.substr(0, 80);
}

TEST_F(AudioManPreferencesTest, PreferencesSurviveClosingEveryInstance)
{
    const CustomParamTable* table = nullptr;
    {
        TestProduct product;
        product.start();
        send(product, "\\@AudioMan\\#COM_SET_AUDIO_PREF\\+BaseLatencyBuffer16:NO");
        EXPECT_EQ(product.getOverride(1), 0);
        table = product.getCustomParamTable();
        ASSERT_NE(table, nullptr);
    }
    // No file holds the changed preference; the next instance still has it, and the same table.
    TestProduct product;
    product.start();
    EXPECT_EQ(product.getOverride(1), 0);
    EXPECT_EQ(product.findPreference("BaseLatencyBuffer16")->getName(), "NO");
    EXPECT_EQ(product.getCustomParamTable(), table);
}

namespace
{
ino_t inodeOf(const boost::filesystem::path& file)
{
    struct stat status
    {
    };
    ::stat(file.c_str(), &status);
    return status.st_ino;
}
} // namespace

TEST_F(AudioManPreferencesTest, SavingUnchangedFilesWritesNothing)
{
    boost::filesystem::create_directories(user / "UserPresets" / "ZOF2" / "MIDI Programs" / "Bank A");
    TestProduct product;
    product.start();
    send(product, "\\@Preferences\\#ADD_MIDI_ASSIGN\\+1:74=Pass:Gain, normal, 0, Encoder127, No");
    product.saveMidiAssigns();
    const auto assigns = user / "Support" / "com.q-vo.ZOF2.midiassign.txt";
    const auto cache = user / "UserPresets" / "ZOF2" / "MIDI Programs" / "Midi.Bank.Cache.txt";
    EXPECT_NE(readFile(cache).find("Bank 0: Bank A (0)\n"), std::string::npos);
    const ino_t assignsBefore = inodeOf(assigns), cacheBefore = inodeOf(cache);
    product.saveMidiAssigns();
    EXPECT_EQ(inodeOf(assigns), assignsBefore);
    EXPECT_EQ(inodeOf(cache), cacheBefore);
}

// An earlier version kept the user's MIDI assignments in the install, which may no longer be written.
TEST_F(AudioManPreferencesTest, AReadOnlyInstallsEarlierAssignmentsAreReadAndTheChangesKeptInTheUsersLibrary)
{
    const std::string installed = "1:20=Pass:Gain, normal, 0, Encoder127, No\n";
    touch(data / "Support" / "com.q-vo.ZOF2.midiassign.txt", installed);
    boost::filesystem::create_directories(data / "Presets" / "ZOF2" / "MIDI Programs");
    const auto assigns = user / "Support" / "com.q-vo.ZOF2.midiassign.txt";
    {
        ReadOnlyFolder locked(lib);
        if (!locked.ready()) GTEST_SKIP() << locked.reason;
        startLogCapture();
        {
            TestProduct product;
            product.start();
            EXPECT_EQ(product.getInstanceRec()->preferences->getMidiAssignMap()->count, 1)
                << "the installed file is read";
            send(product, "\\@Preferences\\#ADD_MIDI_ASSIGN\\+1:74=Pass:Mode, integer, 0, Encoder127, No");
            product.saveMidiAssigns();
        }
        const std::string log = capturedLog();
        EXPECT_EQ(log.find("Failed to fix permissions"), std::string::npos) << log;
        EXPECT_EQ(log.find("Can't open midiAssignFile"), std::string::npos) << log;
        EXPECT_NE(readFile(assigns).find("1:74=Pass:Mode"), std::string::npos);
        EXPECT_EQ(readFile(data / "Support" / "com.q-vo.ZOF2.midiassign.txt"), installed);
        EXPECT_EQ(boost::filesystem::status(lib).permissions() & 0777, 0555);

        // A fresh start (the library loaded anew) reads the user's file first.
        ZQ_InstanceRecs::releaseUnused();
        TestProduct product;
        product.start();
        EXPECT_EQ(product.getInstanceRec()->preferences->getMidiAssignMap()->count, 2);
    }
}

// The editor's start asks for the data folder only when there is none: an install, read-only or not,
// has no support folder of its own (the user's support files are in the user's library) and is not
// taken for a missing data folder.
TEST_F(AudioManPreferencesTest, AnOpenedEditorAsksForTheDataFolderOnlyWhenThereIsNone)
{
    ZQ_Dialog::ScriptedDialogs dialogs;
    const auto userSupport = user / "Support";
    {
        ReadOnlyFolder locked(lib);
        if (!locked.ready()) GTEST_SKIP() << locked.reason;
        TestProduct product;
        product.start();
        send(product, "\\@AudioMan\\#COM_VIEW_INITIALIZED\\+");
        ZQ_Dialog::ScriptedDialogs::settle();
        EXPECT_EQ(dialogs.boxes.size(), 0u) << dialogs.boxes.front().caption;
        EXPECT_TRUE(boost::filesystem::is_directory(userSupport));
        EXPECT_FALSE(boost::filesystem::exists(data / "Support"));
    }
    {
        // Nor does a writable install.
        TestProduct product;
        product.start();
        send(product, "\\@AudioMan\\#COM_VIEW_INITIALIZED\\+");
        ZQ_Dialog::ScriptedDialogs::settle();
        EXPECT_EQ(dialogs.boxes.size(), 0u);
        EXPECT_TRUE(boost::filesystem::is_directory(userSupport));
        EXPECT_FALSE(boost::filesystem::exists(data / "Support"));
    }
    ZQ_InstanceRecs::releaseUnused();
    boost::filesystem::remove_all(data);
    TestProduct product;
    product.start();
    send(product, "\\@AudioMan\\#COM_VIEW_INITIALIZED\\+");
    ZQ_Dialog::ScriptedDialogs::settle();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "ZOF2.data missing");
}
