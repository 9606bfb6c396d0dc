#include "../foundation/TestFolder.h"
#include "support/CapturedLog.h"
#include "FakeParameterProvider.h"

#include "engine/ZQ_InterComQueue.h"
#include "foundation/ZQ_Object.h"
#include "params/AudioPrefEnum.h"
#include "params/AudioPreferenceExtractor.h"
#include "params/MidiAssignMap.h"
#include "params/PrefRec.h"
#include "params/ZQ_MidiAssignFile.h"
#include "params/ZQ_PreferencesAudio.h"
#include "params/ZQ_PreferencesFile.h"
#include "params/ZQ_PreferencesView.h"
#include "params/ZQ_View_IPreferenceListener.h"

#include <boost/filesystem/fstream.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
const ZQ_ProductNames names{"q-vo", "ZOF2", "ZOF2"};

class PreferencesTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        makeDataFolder(lib);
        support = userLibrary() / "Support";
    }

    void writeSupportFile(const std::string& name, const std::string& text) { touch(support / name, text); }

    std::string readSupportFile(const std::string& name)
    {
        boost::filesystem::ifstream in(support / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    boost::filesystem::path support;
};

// Records what the loader hands over.
struct RecordingStore : ZQ_IPreferencesStorage
{
    void storePreference(const char* section, const char* key, const char* value, int32_t id, int32_t type,
                         bool) override
    {
        stored.emplace_back(section, key, value, id, type);
    }
    const char* getPreference(const char*, const char*, int32_t) override { return nullptr; }
    void setAuthor(const char* text) override { author = text; }
    std::string getAuthor() override { return author; }

    std::vector<std::tuple<std::string, std::string, std::string, int32_t, int32_t>> stored;
    std::string author;
};

struct CountingListener : ZQ_View_IPreferenceListener
{
    void notifyPreferenceChanged(const char* key, const char* value) override
    {
        calls.push_back(std::string(key) + "=" + value);
    }
    std::vector<std::string> calls;
};

// The InterCom object as the preference set sees it: a queue that is also a tree object.
struct FakeInterCom : ZQ_Object, ZQ_InterComQueue
{
    void queueMessage(const char* addressee, const char* subject, const char* text) override
    {
        queued.push_back(std::string(addressee) + "|" + subject + "|" + text);
    }
    std::vector<std::string> queued;
};
} // namespace

TEST_F(PreferencesTest, ViewWritesAndLoaderReadsTheSameRecordsNewestFirst)
{
    ZQ_PreferencesView view("ZOF2");
    ZQ_PreferencesView::setAuthor("Ann");
    view.setPreference("UI", "DefaultUISize", "120%", 0, 0, names, false, false);
    view.setPreference("AudioPrefs", "HQ Default", "YES", 0, 3, names, false, false);
    view.setPreference("UI", "Path", "a\\:b", 4, 1, names, false, false);
    view.setPreference("UI", "Hover", "on", 0, 2, names, false, false); // transient
    view.storePreferences(names, ZQ_PreferencesView::getAuthor());

    EXPECT_EQ(readSupportFile("com.q-vo.ZOF2.Preferences.txt"),
              "V_PROPERTY name='Author' id='0' value='Ann'\n"
              "V_PROPERTY name='Preference' id='4' value='UI:Path:a\\:b'\n"
              "V_PROPERTY name='Preference' id='0' value='AudioPrefs:HQ Default:YES'\n"
              "V_PROPERTY name='Preference' id='0' value='UI:DefaultUISize:120%'\n");
    EXPECT_NE(view.getSetupPreferences("UI", "Hover", 0), nullptr) << "transient records are found";

    RecordingStore store;
    loadPreferencesFile(names, &store);
    EXPECT_EQ(store.author, "Ann");
    ASSERT_EQ(store.stored.size(), 3u);
    EXPECT_EQ(store.stored[0], std::make_tuple("UI", "Path", "a\\:b", 4, 0));
    EXPECT_EQ(store.stored[1], std::make_tuple("AudioPrefs", "HQ Default", "YES", 0, 3));
}

TEST_F(PreferencesTest, LoaderReportsBadLinesAndGoesOn)
{
    writeSupportFile("com.q-vo.ZOF2.UIprefs.txt",
                     "V_PROPERTY name='Preference' id='1' value='UI:Key:a:b'\n"
                     "PROPERTY name='Preference' value='UI:K:V'\n"
                     "\n"
                     "V_PROPERTY value='UI:Key:ok' /* note */ name='Preference' // comment\n"
                     "V_PROPERTY name='Other' value='x:y:z'\n");
    RecordingStore store;
    startLogCapture();
    loadPreferencesFile(names, &store);
    std::string log = capturedLog();
    EXPECT_NE(log.find("Detected strange number of strings for prefs property 'UI:Key:a:b'"),
              std::string::npos);
    EXPECT_NE(log.find("expecting \"V_PROPERTY\" got \"PROPERTY\""), std::string::npos);
    EXPECT_NE(log.find("expecting \"V_PROPERTY\" got \"\""), std::string::npos) << "empty line";
    ASSERT_EQ(store.stored.size(), 1u) << "the older file name is read when the current one is missing";
    EXPECT_EQ(store.stored[0], std::make_tuple("UI", "Key", "ok", 0, 0));

    ZQ_PreferencesView view("ZOF2");
    view.setPreference("UI", "Key", "new", 0, 0, names, true, false);
    EXPECT_NE(readSupportFile("com.q-vo.ZOF2.Preferences.txt").find("UI:Key:new"), std::string::npos);
}

TEST_F(PreferencesTest, ListenersAreToldOnceAndLongTextsAreRefused)
{
    ZQ_PreferencesView view("ZOF2");
    view.setPreference("UI", "Gamma", "dark", 0, 0, names, false, false);
    PrefRec* record = view.getSetupPreferences("UI", "Gamma", 0);
    ASSERT_NE(record, nullptr);
    CountingListener listener;
    view.registerListenerToPreference(record, &listener);
    view.registerListenerToPreference(record, &listener);
    view.setPreference("UI", "Gamma", "bright", 0, 0, names, false, true);
    EXPECT_EQ(listener.calls, std::vector<std::string>{"Gamma=bright"});
    view.unregisterListenerToPreference(record, &listener);
    view.setPreference("UI", "Gamma", "dark", 0, 0, names, false, true);
    EXPECT_EQ(listener.calls.size(), 1u);

    view.setPreference("UI", "Gamma", std::string(40, 'v').c_str(), 0, 0, names, false, false);
    EXPECT_STREQ(record->value, "dark") << "an over-long value does not overwrite the record";
    EXPECT_EQ(view.getSetupPreferences("UI", "Other", 0), nullptr);
}

TEST_F(PreferencesTest, ChoicesFindTheirSiblingsByExactName)
{
    AudioPrefEnum* light = AudioPrefKinds::MidiControlSmoothing().find("LIGHT");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->value, 1);
    EXPECT_EQ(AudioPrefKinds::MidiControlSmoothing().choice(2)->find("LIGHT"), light);
    EXPECT_EQ(light->find("light"), nullptr);
    EXPECT_EQ(AudioPrefKinds::ControlADefaultCC().find("none")->value, 0);
    EXPECT_EQ(AudioPrefKinds::ControlADefaultCC().choice(2)->getName(), "CC 2 Breath");
    EXPECT_NE(AudioPrefKinds::ControlBDefaultCC().choice(11), AudioPrefKinds::ControlADefaultCC().choice(11));
    EXPECT_EQ(AudioPrefKinds::Multicore_NumberOfThreads().find("4")->value, 4);
}

TEST_F(PreferencesTest, PreferenceSetHoldsTheProductsSevenItemsAndTakesTheFile)
{
    ZQ_PreferencesAudio set(names, true, true);
    ASSERT_EQ(set.getNumItems(), 7);
    EXPECT_EQ(set.findPreference("Control B Default")->value, 11);
    char report[ZQ_PreferencesAudio::reportCapacity];
    ASSERT_TRUE(set.getPreferenceString(report, sizeof report, "BaseLatencyBuffer16"));
    EXPECT_STREQ(report, "BaseLatencyBuffer16:YES");
    EXPECT_EQ(ZQ_PreferencesAudio(names, false, false).getNumItems(), 4);

    writeSupportFile("com.q-vo.ZOF2.Preferences.txt",
                     "V_PROPERTY name='Preference' id='0' value='AudioPrefs:Output Clipper Algorithm:Soft'\n"
                     "V_PROPERTY name='Preference' id='0' value='AudioPrefs:Number Of Threads:4'\n"
                     "V_PROPERTY name='Preference' id='0' value='AudioPrefs:SmoothMidiCtrls:FAST'\n"
                     "V_PROPERTY name='Preference' id='0' value='UI:SmoothMidiCtrls:OFF'\n");
    AudioPreferenceExtractor extractor(&set);
    startLogCapture();
    loadPreferencesFile(names, &extractor);
    std::string log = capturedLog();
    EXPECT_EQ(set.findPreference("Output Clipper Algorithm")->value, 3);
    EXPECT_NE(log.find("didn't find matching preference for \"Number Of Threads\""), std::string::npos);
    EXPECT_NE(log.find("didn't find matching preference value for \"FAST\""), std::string::npos);
    EXPECT_EQ(set.findPreference("SmoothMidiCtrls")->value, 1) << "only the AudioPrefs section applies";
}

TEST_F(PreferencesTest, MidiAssignCommandsChangeTheMapWriteTheFileAndTellTheEditor)
{
    FakeParameterProvider provider;
    provider.addParameter(provider.addModule("ZOF2", "Delay"), "Dry", "Dry");
    ZQ_PreferencesAudio set(names, true, true);
    set.getMidiAssignMap();
    FakeInterCom interCom;

    set.receiveCom("ADD_MIDI_ASSIGN", "1:74=ZOF2:Dry, normal, 0, Encoder127, No", &interCom, &provider);
    ASSERT_EQ(set.midiAssignMap->count, 1);
    std::string counter = std::to_string(ZQ_MidiAssign::writeCount());
    EXPECT_EQ(interCom.queued,
              (std::vector<std::string>{"Preferences|MIDI_ASSIGN_MAP_CHANGED|" + counter,
                                        "MidiLearnPane|MIDI_ASSIGN_MAP_CHANGED|" + counter,
                                        "MidiAssignMenu|MIDI_ASSIGN_MAP_CHANGED|" + counter}));
    EXPECT_NE(readSupportFile("com.q-vo.ZOF2.midiassign.txt").find("1:74=ZOF2:Dry"), std::string::npos);

    set.receiveCom("SINGLE_MIDI_ASSIGN_CHANGED", "0->2:75=ZOF2:Dry, fine, 0, Encoder127, No", &interCom,
                   &provider);
    EXPECT_EQ(set.midiAssignMap->items[0].controller, 75);

    interCom.queued.clear();
    startLogCapture();
    set.receiveCom("SINGLE_MIDI_ASSIGN_CHANGED", "1->2:76=ZOF2:Dry, fine, 0, Encoder127, No", &interCom,
                   &provider);
    set.receiveCom("SINGLE_MIDI_ASSIGN_CHANGED", "0 2:76=ZOF2:Dry", &interCom, &provider);
    set.receiveCom("SINGLE_MIDI_ASSIGN_DELETED", "x", &interCom, &provider);
    std::string log = capturedLog();
    EXPECT_NE(log.find("wtf are you sending me?"), std::string::npos);
    EXPECT_NE(log.find("no delimiter '->' found"), std::string::npos);
    EXPECT_TRUE(interCom.queued.empty());
    EXPECT_EQ(set.midiAssignMap->count, 1);

    set.midiAssignMap->count = MidiAssignMap::maxItems;
    int32_t writes = ZQ_MidiAssign::writeCount();
    startLogCapture();
    set.receiveCom("ADD_MIDI_ASSIGN", "1:74=ZOF2:Dry, normal, 0, Encoder127, No", &interCom, &provider);
    log = capturedLog();
    EXPECT_NE(log.find("too many midi assigns"), std::string::npos);
    EXPECT_EQ(ZQ_MidiAssign::writeCount(), writes + 1) << "the unchanged map is still written";
    EXPECT_EQ(interCom.queued.size(), 3u);

    set.receiveCom("SINGLE_MIDI_ASSIGN_DELETED", "0", &interCom, &provider);
    EXPECT_EQ(set.midiAssignMap->count, MidiAssignMap::maxItems - 1);
}
