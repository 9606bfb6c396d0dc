#include "formats/common/RecordingViews.h"
#include "formats/common/TestBridge.h"
#include "foundation/TestFolder.h"
#include "support/CapturedLog.h"
#include "support/TestPlatformViewMan.h"

#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "gui/core/ZQ_GuiOptionNames.h"
#include "gui/core/ZQ_PreferenceDescriptions.h"
#include "gui/core/ZQ_ViewInstanceRecord.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/PrefRec.h"
#include "params/ZQ_MidiControllerNames.h"
#include "params/AudioPrefEnum.h"
#include "params/ZQ_PreferencesAudio.h"
#include "params/ZQ_PreferencesView.h"

#include <gtest/gtest.h>

#include <boost/filesystem/fstream.hpp>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Records what the editor sends to the audio side instead of delivering it.
class PreferenceInterComBridge : public TestBridge
{
  public:
    void sendInterComMessage(const char* addressee, const char* subject, const char* text) override
    {
        sent.push_back(std::string(addressee) + "|" + subject + "|" + text);
    }
    std::vector<std::string> sent;
};

struct RecordingListener : ZQ_View_IPreferenceListener
{
    void notifyPreferenceChanged(const char* key, const char* value) override
    {
        calls.push_back(std::string(key) + "=" + value);
    }
    std::vector<std::string> calls;
};

struct ReloadCountingGraphic : ZQ_Graphic
{
    explicit ReloadCountingGraphic(ZQ_GuiOwner* owner) : ZQ_Graphic(owner, 0) {}
    bool reload(bool force) override
    {
        reloads += force ? 1 : 0;
        return true;
    }
    int32_t reloads = 0;
};

ProcessDescription product(const char* name)
{
    ProcessDescription description{};
    std::strcpy(description.displayName, name);
    std::strcpy(description.makerWord, "q-vo");
    std::strcpy(description.folderName, "ZOF2");
    std::strcpy(description.productName, name);
    return description;
}

class PreferenceStoreTest : public TestFolder
{
  protected:
    void SetUp() override
    {
        TestFolder::SetUp();
        makeDataFolder(lib);
        support = userLibrary() / "Support";
        bridge = std::make_unique<PreferenceInterComBridge>();
        viewMan = makeEditor("ZOF2");
    }

    void TearDown() override
    {
        viewMan.reset();
        bridge.reset();
        TestFolder::TearDown();
    }

    std::unique_ptr<TestPlatformViewMan> makeEditor(const char* name)
    {
        auto editor = std::make_unique<TestPlatformViewMan>(bridge.get());
        editor->setProcessDescription(product(name));
        return editor;
    }

    std::string preferencesFile()
    {
        boost::filesystem::ifstream in(support / "com.q-vo.ZOF2.Preferences.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    const PrefRec* record(const char* section, const char* key, int32_t id = 0)
    {
        return viewMan->getPreferencesView()->getSetupPreferences(section, key, id);
    }

    boost::filesystem::path support;
    std::unique_ptr<PreferenceInterComBridge> bridge;
    std::unique_ptr<TestPlatformViewMan> viewMan;
};
} // namespace

TEST_F(PreferenceStoreTest, TypedGettersStoreTheirDefaultsOnceAndWriteTheFile)
{
    EXPECT_EQ(viewMan->getIntPreference("Grid", "Step", 0, 8, 1), 8);
    EXPECT_STREQ(viewMan->getPreference("Grid", "Step", 0), "8");
    EXPECT_EQ(viewMan->getIntPreference("Grid", "Step", 0, 3, 1), 8); // the stored text wins
    EXPECT_FLOAT_EQ(viewMan->getFloatPreference("Font", "FontSize", 0, 9.5f, 0), 9.5f);
    EXPECT_STREQ(viewMan->getPreference("Font", "FontSize", 0), "9.500000");
    EXPECT_STREQ(viewMan->getStringPreference("AudioPrefs", "Number Of Threads", 0, "4", 3), "4");
    viewMan->storePreference("Grid", "Step", "12", 0, 1, false);
    EXPECT_EQ(viewMan->getIntPreference("Grid", "Step", 0, 8, 1), 12);

    const std::string file = preferencesFile();
    EXPECT_NE(file.find("value='Font:FontSize:9.500000'"), std::string::npos) << file;
    EXPECT_NE(file.find("value='AudioPrefs:Number Of Threads:4'"), std::string::npos) << file;
    // Written when the defaults were stored; the later store without the file left it as it was.
    EXPECT_NE(file.find("value='Grid:Step:8'"), std::string::npos) << file;
}

TEST_F(PreferenceStoreTest, StoreNotifiesTheListenersAndSetPreferenceDoesNot)
{
    RecordingListener listener;
    viewMan->storePreference("AllViews", "KeyControl", "NO", 0, 1, false);
    viewMan->registerListenerToPreference("AllViews", "KeyControl", 0, &listener);
    viewMan->registerListenerToPreference("AllViews", "KeyControl", 0, &listener); // no second entry
    EXPECT_EQ(viewMan->getNumPreferenceListeners(), 1u);

    viewMan->storePreference("AllViews", "KeyControl", "YES", 0, 1, false);
    viewMan->setPreference("AllViews", "KeyControl", "NO", 0, 1, false);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"KeyControl=YES"}));
    EXPECT_STREQ(viewMan->getPreference("AllViews", "KeyControl", 0), "NO");

    viewMan->unregisterListenerToPreference("AllViews", "KeyControl", 0, &listener);
    EXPECT_EQ(viewMan->getNumPreferenceListeners(), 0u);
}

TEST_F(PreferenceStoreTest, OptionsAttachOnlyToAStoredPreference)
{
    const ZQ_PreferenceDescription* gamma = ZQ_PreferenceDescriptions::find("AllViews", "Graphics Gamma");
    ASSERT_NE(gamma, nullptr);
    startLogCapture();
    viewMan->setPreferenceGUIInfo("AllViews", "Graphics Gamma", 0, gamma);
    EXPECT_NE(capturedLog().find(
                  "ZQ_ViewMan::setPreferenceGUIInfo -> no such prederence found: AllViews Graphics Gamma 0"),
              std::string::npos);
    EXPECT_EQ(record("AllViews", "Graphics Gamma"), nullptr);

    viewMan->storePreference("AllViews", "Graphics Gamma", "dark", 0, 1, false);
    viewMan->setPreferenceGUIInfo("AllViews", "Graphics Gamma", 0, gamma);
    const PrefRec* stored = record("AllViews", "Graphics Gamma");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->optionKind, 2);
    ASSERT_EQ(stored->optionCount, 5);
    EXPECT_STREQ(stored->optionTexts + 4 * 32, "darker");
}

TEST_F(PreferenceStoreTest, DefaultsOfScriptsAndAllViewsKeepTheirOrderForTheWriter)
{
    viewMan->storePreference("AllViews", "Grid", "8", 0, 2, false);
    viewMan->storePreference("All", "Glow", "YES", 2, 4, false);
    viewMan->storePreference("AllViews", "KeyControl", "NO", 0, 1, false); // main list
    std::vector<std::string> defaults;
    for (const PrefRec* entry : viewMan->getDefaultPreferences())
        defaults.push_back(std::string(entry->section) + ":" + entry->key + ":" + entry->value);
    EXPECT_EQ(defaults, (std::vector<std::string>{"AllViews:Grid:8", "All:Glow:YES"}));
}

TEST_F(PreferenceStoreTest, LoadingTheFileFillsTheStoreAndTheAuthor)
{
    touch(support / "com.q-vo.ZOF2.Preferences.txt",
          "V_PROPERTY name='Author' id='0' value='Ann'\n"
          "V_PROPERTY name='Preference' id='0' value='AllViews:DefaultUISize:150%'\n"
          "V_PROPERTY name='Preference' id='1' value='Wire In:WireWeight:hair'\n");
    viewMan->loadPreferences();
    EXPECT_EQ(viewMan->getAuthor(), "Ann");
    EXPECT_STREQ(viewMan->getPreference("AllViews", "DefaultUISize", 0), "150%");
    EXPECT_STREQ(viewMan->getPreference("Wire In", "WireWeight", 1), "hair");
}

TEST_F(PreferenceStoreTest, EditorsOfOneProductShareOneRecordAndTheLastToCloseWritesTheFile)
{
    std::unique_ptr<TestPlatformViewMan> second = makeEditor("ZOF2");
    // What each editor's set-up does.
    ++viewMan->getInstanceRecord()->users;
    ++second->getInstanceRecord()->users;
    EXPECT_EQ(viewMan->getInstanceRecord(), second->getInstanceRecord());
    EXPECT_EQ(second->getInstanceID(), 2);
    viewMan->storePreference("AllViews", "KeyControl", "YES", 0, 1, false);
    EXPECT_STREQ(second->getPreference("AllViews", "KeyControl", 0), "YES");

    startLogCapture();
    viewMan->beforeDelete();
    std::string log = capturedLog();
    EXPECT_NE(log.find("Records Still existing: 1"), std::string::npos) << log;
    EXPECT_FALSE(boost::filesystem::exists(support / "com.q-vo.ZOF2.Preferences.txt"));

    startLogCapture();
    second->beforeDelete();
    log = capturedLog();
    EXPECT_EQ(log.find("Records Still existing"), std::string::npos) << log;
    EXPECT_NE(log.find("~ZQ_ViewInstanceRecord for ZOF2"), std::string::npos) << log;
    EXPECT_NE(log.find("ZQ_PreferencesView::destroy instance destroyed"), std::string::npos) << log;
    EXPECT_NE(preferencesFile().find("value='AllViews:KeyControl:YES'"), std::string::npos);
}

TEST_F(PreferenceStoreTest, AThirtyThirdProductGetsARecordWithoutPreferences)
{
    std::vector<std::unique_ptr<TestPlatformViewMan>> others;
    for (int i = 1; i < 32; ++i)
    {
        others.push_back(makeEditor(("Product" + std::to_string(i)).c_str()));
        ASSERT_NE(others.back()->getPreferencesView(), nullptr);
    }
    ASSERT_NE(viewMan->getPreferencesView(), nullptr);
    std::unique_ptr<TestPlatformViewMan> last = makeEditor("Product33");
    startLogCapture();
    ZQ_ViewInstanceRecord* record = last->getInstanceRecord();
    std::string log = capturedLog();
    EXPECT_NE(log.find("ERROR more than 32 Product33 ZQ_PreferencesView instances!"), std::string::npos)
        << log;
    EXPECT_EQ(record->preferencesView, nullptr);
    EXPECT_STREQ(record->name, "Product33");

    startLogCapture();
    last->storePreference("AllViews", "KeyControl", "YES", 0, 1, false);
    EXPECT_EQ(last->getPreference("AllViews", "KeyControl", 0), nullptr);
    EXPECT_EQ(last->getIntPreference("Grid", "Step", 0, 8, 1), 8); // the default is still the answer
    log = capturedLog();
    EXPECT_NE(log.find("no Inst rec to provide for prefs"), std::string::npos);
}

TEST_F(PreferenceStoreTest, OwnPreferencesGetTheirDefaultsOptionsAndTheAudioSidesValues)
{
    viewMan->storePreference("AudioPrefs", "SmoothMidiCtrls", "SMOOTH", 0, 3, false);
    viewMan->registerViewsPreferenceListeners();
    viewMan->registerViewsPreferenceListeners(); // a second registration keeps what is stored

    EXPECT_STREQ(viewMan->getPreference("AudioPrefs", "SmoothMidiCtrls", 0), "SMOOTH");
    EXPECT_STREQ(viewMan->getPreference("AllViews", "DefaultUISize", 0), "100%");
    EXPECT_STREQ(viewMan->getPreference("All", "MouseWheel Raster", 0), "YES");
    EXPECT_STREQ(viewMan->getPreference("AudioPrefs", "Output Clipper Threshold", 0), "0 dB");
    EXPECT_STREQ(viewMan->getPreference("AudioPrefs", "Control A Default", 0),
                 midiControllerMenuList()[2].text);
    EXPECT_STREQ(viewMan->getPreference("AudioPrefs", "Control B Default", 0),
                 midiControllerMenuList()[11].text);
    // Only one theme or none: no skin choice.
    EXPECT_EQ(viewMan->getPreference("AllViews", "DefaultSkin", 0), nullptr);
    const PrefRec* size = record("AllViews", "DefaultUISize");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->optionCount, 14);
    EXPECT_STREQ(size->optionTexts + 13 * 32, "200%");
    EXPECT_TRUE(size->listeners.empty()); // the scale follows it elsewhere
    EXPECT_EQ(record("AudioPrefs", "SmoothMidiCtrls")->listeners.size(), 1u);
    EXPECT_EQ(record("AllViews", "Graphics Gamma")->listeners.size(), 1u);
    // The defaults were stored without writing the file.
    EXPECT_FALSE(boost::filesystem::exists(support / "com.q-vo.ZOF2.Preferences.txt"));

    std::vector<std::string> requests;
    for (const std::string& message : bridge->sent)
        if (message.rfind("AudioMan|COM_REQUEST_AUDIO_PREF|", 0) == 0) requests.push_back(message.substr(32));
    const std::vector<std::string> audioKeys{
        "BaseLatencyBuffer16", "SmoothMidiCtrls", "Control A Default",        "Control B Default",
        "NKS Auto Map",        "NKS Colour Fit",  "Output Clipper Threshold", "Output Clipper Algorithm"};
    std::vector<std::string> twice = audioKeys;
    twice.insert(twice.end(), audioKeys.begin(), audioKeys.end());
    EXPECT_EQ(requests, twice);

    startLogCapture();
    viewMan->unregisterViewsPreferenceListeners();
    const std::string log = capturedLog();
    EXPECT_NE(log.find("ZQ_ViewMan::unregisterViewsPreferenceListeners"), std::string::npos);
    EXPECT_EQ(viewMan->getNumPreferenceListeners(), 0u);
}

// An editor closed before the audio side answered its requests writes its defaults to the file, which
// the next instance's engine loads: they must be the engine's own initial choices, or opening the
// editor changes the sound.
TEST(PreferenceDescriptions, AudioDefaultsAreTheEnginesInitialChoices)
{
    ZQ_PreferencesAudio engine({"q-vo", "ZOF2", "ZOF2"}, true, true);
    int32_t compared = 0;
    for (const ZQ_PreferenceDescription& description : ZQ_PreferenceDescriptions::all())
    {
        if (description.scope != ZQ_PreferenceDescription::scopeAudio) continue;
        AudioPrefEnum* initial = engine.findPreference(description.key);
        if (!initial) continue; // kept by the editor only
        EXPECT_EQ(initial->getName(), description.defaultValue) << description.key;
        ++compared;
    }
    EXPECT_GE(compared, 6);
}

TEST_F(PreferenceStoreTest, AChangedAudioPreferenceGoesToTheAudioSide)
{
    viewMan->registerViewsPreferenceListeners();
    bridge->sent.clear();
    viewMan->storePreference("AudioPrefs", "SmoothMidiCtrls", "OFF", 0, 3, false);
    viewMan->storePreference("AllViews", "KeyControl", "YES", 0, 1, false);   // the editor's own
    viewMan->setPreference("AudioPrefs", "NKS Auto Map", "YES", 0, 3, false); // not told
    EXPECT_EQ(bridge->sent, (std::vector<std::string>{"AudioMan|COM_SET_AUDIO_PREF|SmoothMidiCtrls:OFF"}));
}

TEST_F(PreferenceStoreTest, GraphicsGammaReadsNamesAndNumbersAndFallsBackToNeutral)
{
    startLogCapture();
    EXPECT_EQ(viewMan->getGraphicsGamma(), 2);
    EXPECT_NE(capturedLog().find("getGraphicsGamma() value undefined"), std::string::npos);
    const struct
    {
        const char* stored;
        int32_t gamma;
        bool alarm;
    } cases[] = {{"darker", 4, false}, {"dark", 3, false}, {"brighter", 0, false},
                 {"3", 3, false},      {"0", 0, false},    {"3x", 2, true},
                 {"7", 2, true},       {"-1", 2, true},    {"", 2, true}};
    for (const auto& c : cases)
    {
        viewMan->storePreference("AllViews", "Graphics Gamma", c.stored, 0, 1, false);
        startLogCapture();
        EXPECT_EQ(viewMan->getGraphicsGamma(), c.gamma) << c.stored;
        const bool alarmed = capturedLog().find("getGraphicsGamma() undefined value") != std::string::npos;
        EXPECT_EQ(alarmed, c.alarm) << c.stored;
    }
}

TEST_F(PreferenceStoreTest, SettingTheGammaStoresItsNameAndReloadsTheGraphicsOnce)
{
    auto* graphic = new ReloadCountingGraphic(viewMan.get());
    viewMan->addGraphic(graphic);
    viewMan->applyStoredGraphicsGamma(); // nothing stored: "neutral" becomes the stored value
    EXPECT_STREQ(viewMan->getPreference("AllViews", "Graphics Gamma", 0), "neutral");
    EXPECT_EQ(graphic->reloads, 0);

    startLogCapture();
    viewMan->setGraphicsGamma(4);
    viewMan->setGraphicsGamma(4);
    std::string log = capturedLog();
    EXPECT_STREQ(viewMan->getPreference("AllViews", "Graphics Gamma", 0), "darker");
    EXPECT_NE(log.find("graphics Gamma darker"), std::string::npos);
    EXPECT_NE(log.find("inGamma == graphicsGamma - 4"), std::string::npos);
    EXPECT_EQ(graphic->reloads, 1);
    EXPECT_NE(preferencesFile().find("value='AllViews:Graphics Gamma:darker'"), std::string::npos);

    for (int32_t index : {5, -1})
    {
        startLogCapture();
        viewMan->setGraphicsGamma(index);
        log = capturedLog();
        EXPECT_NE(log.find("inGamma " + std::to_string(index)), std::string::npos) << index;
        EXPECT_STREQ(viewMan->getPreference("AllViews", "Graphics Gamma", 0), "neutral");
    }
}

TEST_F(PreferenceStoreTest, StartScaleComesFromGScaleOrTheDefaultUISize)
{
    const int32_t scaleIndex = bridge->indexOf("PCore", "GScale");
    ASSERT_GE(scaleIndex, 0);
    const struct
    {
        float step;
        const char* defaultSize; // null: none stored
        float scale;
    } cases[] = {{1.0f, nullptr, 1.1f}, {-3.0f, nullptr, 0.7f}, {10.0f, "150%", 2.0f},
                 {0.0f, "150%", 1.5f},  {0.0f, "70%", 0.7f},    {0.0f, "125%", 1.0f},
                 {0.0f, nullptr, 1.0f}, {11.0f, nullptr, 1.0f}, {-4.0f, nullptr, 1.0f}};
    int32_t round = 0;
    for (const auto& c : cases)
    {
        // A product of its own each time: nothing stored before.
        std::unique_ptr<TestPlatformViewMan> editor = makeEditor(("Scale" + std::to_string(++round)).c_str());
        bridge->overrides[scaleIndex] = c.step;
        if (c.defaultSize) editor->storePreference("AllViews", "DefaultUISize", c.defaultSize, 0, 1, false);
        editor->applyInitialGUIScale();
        EXPECT_FLOAT_EQ(editor->getGUIScale(), c.scale)
            << c.step << " " << (c.defaultSize ? c.defaultSize : "");
        EXPECT_FLOAT_EQ(editor->getInverseGUIScale(), 1.0f / c.scale);
        EXPECT_FLOAT_EQ(editor->getDrawingContext()->getScale(), c.scale);
    }
}

TEST_F(PreferenceStoreTest, ThePresetListTakesTheThemeParametersSizeAsItsNameLimit)
{
    struct Maker : ZQ_IPresetListMaker
    {
        ZQ_IPresetList* createModulePresetList(ZQ_IViewMan*, const char* domainName, const char* shortName,
                                               int32_t kind, uint32_t extra) override
        {
            calls.push_back(std::string(domainName) + "|" + shortName + "|" + std::to_string(kind) + "|" +
                            std::to_string(extra));
            return nullptr;
        }
        std::vector<std::string> calls;
    } maker;
    ZQ_IPresetListMaker* before = ZQ_IPresetListMaker::getInstance();
    ZQ_IPresetListMaker::setInstance(&maker);
    viewMan->createPresetList();
    ZQ_IPresetListMaker::setInstance(before);
    const ZQ_ParameterInfo* file = bridge->findParameter("PCore", "GFile");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(maker.calls,
              (std::vector<std::string>{"Presets|main|0|" + std::to_string(int(file->maxValue))}));
}

TEST(PreferenceDescriptionsTest, KeysAreUniqueAndDefaultsAreAmongTheirOptions)
{
    const std::vector<ZQ_PreferenceDescription>& all = ZQ_PreferenceDescriptions::all();
    EXPECT_EQ(all.size(), 35u);
    for (const ZQ_PreferenceDescription& description : all)
    {
        EXPECT_EQ(ZQ_PreferenceDescriptions::find(description.section, description.key), &description);
        bool found = false;
        for (int32_t i = 0; i < description.optionCount; ++i)
            found = found || std::strcmp(description.options[i], description.defaultValue) == 0;
        EXPECT_TRUE(found) << description.key;
        const bool unflagged = std::strcmp(description.key, "DefaultUISize") == 0 ||
                               std::strcmp(description.key, "Number Of Threads") == 0;
        EXPECT_EQ(description.flag, unflagged ? 0 : 1) << description.key;
    }
    EXPECT_EQ(ZQ_PreferenceDescriptions::find("Wire In", "WireWeight")->id, 1);
    EXPECT_EQ(ZQ_PreferenceDescriptions::find("AllViews", "Nothing"), nullptr);
}

TEST(GuiOptionNamesTest, TheFixedListsHoldTheirTextsInOrderAndTheWireDescriptionsOfferTheirs)
{
    auto texts = [](const ZQ_PreferenceOptionList& list)
    {
        std::vector<std::string> all;
        for (int32_t i = 0; i < list.count; ++i)
            all.emplace_back(list.texts[i]);
        return all;
    };
    EXPECT_EQ(texts(ZQ_GuiOptionNames::graphicGeometry),
              (std::vector<std::string>{"x", "y", "w", "h", "value", "frames", "width", "height"}));
    const std::vector<std::string> keys = texts(ZQ_GuiOptionNames::layoutDescriptionKeys);
    EXPECT_EQ(keys.size(), 23u);
    EXPECT_EQ(keys.front(), "Type");
    EXPECT_EQ(keys[12], "MaxTextSize");
    EXPECT_EQ(keys.back(), "RootControl");
    EXPECT_EQ(texts(ZQ_GuiOptionNames::wireTransparencies),
              (std::vector<std::string>{"solid", "see thru", "x-ray", "ghosted"}));
    const ZQ_PreferenceDescription* weight = ZQ_PreferenceDescriptions::find("Wire In", "WireWeight");
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->optionCount, 5);
    EXPECT_STREQ(weight->options[4], "natural");
}
