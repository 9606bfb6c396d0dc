// The bridge that answers from its own copies of the engine's records and keeps the "Presets" list in
// step with the engine's preset file, through a subclass of the test's own on one engaged audio manager.
#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ValueNames.h"
#include "formats/common/ZQ_Base_View_Interface.h"
#include "formats/common/ZQ_IPresetList.h"
#include "support/TestPlatformViewMan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
class RecordingPresetList : public ZQ_IPresetList
{
  public:
    explicit RecordingPresetList(std::string current) : current(std::move(current)) {}
    const char* getName() const override { return "Presets"; }
    PresetListKind getKind() const override { return PresetListPlugin; }
    const char* getCurrentPresetName() const override { return current.c_str(); }
    const char* getCurrentSuffix() const override { return ""; }
    void setLinkedParameter(int32_t) override {}
    int32_t getLinkedParameter() const override { return 0; }
    void postCurrentPreset(const char* name, const char* extension) override
    {
        posts.push_back(std::string(name) + "|" + extension);
    }
    void setCurrentPreset(const char* name, const char* extension, int64_t) override
    {
        current = name;
        madeCurrent.push_back(std::string(name) + "|" + extension);
    }
    void syncWithDatabaseChanges() override {}
    int32_t getClipboardType() const override { return 0; }

    std::string current;
    std::vector<std::string> posts;
    std::vector<std::string> madeCurrent;
};

class TestBaseView : public ZQ_Base_View_Interface
{
  public:
    TestBaseView() : audioMan(ZQ_FourCC("ZOF2")) { audioMan.engage(); }

    ZQ_AudioMan* getAudioMan() override { return &audioMan; }
    void requestWindowSize(int32_t, int32_t) override {}
    void setParameterGesture(int32_t, bool) override {}
    uintptr_t getWindowHandle() override { return 0; }
    bool setStateInfo(const uint8_t*, size_t, const char*, int32_t) override { return false; }

    // Owned by the bridge, as the lists its view manager makes.
    RecordingPresetList& addPresets(const std::string& current)
    {
        auto* list = new RecordingPresetList(current);
        presetLists.push_back(list);
        return *list;
    }
    void ignoreNextPresetNotification() { ignorePresetNotification = true; }
    bool ignoresNextPresetNotification() const { return ignorePresetNotification; }
    void setPresetFile(const char* text)
    {
        const ZQ_ParameterInfo* file = audioMan.findParameter("PCore", "PFile");
        ASSERT_NE(file, nullptr);
        audioMan.setParameterValueComplex(file->ParamID, text, int32_t(std::strlen(text)) + 1);
    }

    ZOF2_AudioMan audioMan;
};
} // namespace

TEST(BaseViewInterface, PublishedIndicesAnswerTheAutomatableRecordsFromTheCopies)
{
    TestBaseView bridge;
    EXPECT_EQ(bridge.getParamInfo(0, true), nullptr) << "no tables before a view manager";
    EXPECT_EQ(bridge.getParamInfo(0, false), nullptr);
    EXPECT_EQ(bridge.getNumAllParameters(), 0);
    EXPECT_STREQ(bridge.getPresetSuffix(), "fxp");

    TestPlatformViewMan viewMan(&bridge);
    ZQ_AudioMan& engine = bridge.audioMan;
    ASSERT_EQ(bridge.getNumAllParameters(), engine.getNumAllParameters());
    ASSERT_EQ(bridge.getNumModules(), engine.getNumModules());
    int32_t automatable = 0;
    for (int32_t i = 0; i < engine.getNumAllParameters(); ++i)
    {
        const ZQ_ParameterInfo* record = engine.getParamInfo(i, false);
        const ZQ_ParameterInfo* copy = bridge.getParamInfo(i, false);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, record) << "a copy, not the engine's record";
        EXPECT_STREQ(copy->key, record->key);
        if (!(record->flags & ZQ_PF_AUTOMATABLE)) continue;
        ++automatable;
        if (record->kind() == ZQ_PARAM_BINARY) continue;
        const ZQ_ParameterInfo* published = bridge.getParamInfo(record->publishedIndex, true);
        ASSERT_NE(published, nullptr) << record->key;
        EXPECT_EQ(published->ParamID, i) << record->key;
    }
    ASSERT_GT(automatable, 0);
    EXPECT_EQ(bridge.getParamInfo(automatable, true), nullptr);
    EXPECT_EQ(bridge.getParamInfo(-1, true), nullptr);
    EXPECT_EQ(bridge.getParamInfo(bridge.getNumAllParameters(), false), nullptr);
    for (int32_t m = 0; m < bridge.getNumModules(); ++m)
        EXPECT_TRUE(bridge.isModuleUsed(engine.getModuleInfo(m)->shortID)) << m;
    EXPECT_EQ(bridge.getModuleInfo(bridge.getNumModules()), nullptr);
}

// The state's preset is the one the list shows, whatever the list showed before.
TEST(BaseViewInterface, ThePresetFileIsPostedAsTheListsCurrentPreset)
{
    struct Case
    {
        const char* file;
        const char* current;
        std::vector<std::string> posts;
    } cases[] = {
        {"My.Preset.qmp", "My.Preset", {"My.Preset|qmp"}},
        {"My.Preset.qmp", "Other", {"My.Preset|qmp"}},
        {"Dub Siren.qmp", "initialize", {"Dub Siren|qmp"}},
        {"abcd", "abcd", {}},
        {"initialize", "initialize", {"initialize|"}},
        // Both the file and the list's "..." stand for the initial preset.
        {"...", "...", {"initialize|"}},
    };
    for (const Case& c : cases)
    {
        TestBaseView bridge;
        TestPlatformViewMan viewMan(&bridge);
        RecordingPresetList& presets = bridge.addPresets(c.current);
        bridge.setPresetFile(c.file);
        bridge.presentPresetChanged();
        EXPECT_EQ(presets.posts, c.posts) << c.file << " " << c.current;
        ASSERT_EQ(presets.madeCurrent.size(), 1u) << c.file;
        EXPECT_EQ(presets.madeCurrent[0],
                  std::string(std::strcmp(c.current, "...") == 0 ? "initialize" : c.current) + "|fxp");
    }
}

TEST(BaseViewInterface, AnIgnoredNotificationOnlyClearsTheFlag)
{
    TestBaseView bridge;
    TestPlatformViewMan viewMan(&bridge);
    RecordingPresetList& presets = bridge.addPresets("Song");
    bridge.setPresetFile("Song.qmp");
    bridge.ignoreNextPresetNotification();
    bridge.presentPresetChanged();
    EXPECT_FALSE(bridge.ignoresNextPresetNotification());
    EXPECT_TRUE(presets.posts.empty());
    EXPECT_TRUE(presets.madeCurrent.empty());
    bridge.presentPresetChanged();
    EXPECT_EQ(presets.posts, (std::vector<std::string>{"Song|qmp"}));
}

TEST(BaseViewInterface, AnOutsideNameBecomesTheCurrentFxpPreset)
{
    TestBaseView bridge;
    TestPlatformViewMan viewMan(&bridge);
    RecordingPresetList& presets = bridge.addPresets("Old");
    bridge.externSetPresetName("New One");
    EXPECT_EQ(presets.madeCurrent, (std::vector<std::string>{"New One|.fxp"}));
}

TEST(BaseViewInterface, AnEditSetsTheEngineAndIntegerTextsOutsideTheirNamesShowTheNumber)
{
    TestBaseView bridge;
    TestPlatformViewMan viewMan(&bridge);
    ZQ_AudioMan& engine = bridge.audioMan;
    int32_t named = -1, count = 0;
    const ZQ_ValueName* names = nullptr;
    for (int32_t i = 0; i < engine.getNumAllParameters() && named < 0; ++i)
    {
        const ZQ_ParameterInfo* info = engine.getParamInfo(i, false);
        if (info && info->type == ZQ_PARAM_INTEGER && (count = engine.getValueStrings(i, &names, false)) > 1)
            named = i;
    }
    ASSERT_GE(named, 0);
    const ZQ_ParameterInfo* info = engine.getParamInfo(named, false);
    const float second = info->minValue + 1.0f;
    bridge.view_setParameter(named, &second);
    EXPECT_EQ(engine.getParameterValue(named, false), second);
    char text[64];
    bridge.getParameterText(named, nullptr, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(names[1], strnlen(names[1], sizeof(ZQ_ValueName))));
    const float beyond = info->minValue + float(count);
    bridge.getParameterText(named, &beyond, text, sizeof text);
    EXPECT_EQ(std::string(text), std::to_string(int32_t(beyond)));
}
