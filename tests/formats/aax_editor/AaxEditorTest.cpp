// The AAX editor in the host's view container: sizes, the edits that go through the host's automation
// or the data model's custom data, texts and state from the data model, preset names, the clicks the
// host takes, and an editor whose data model runs in another process.
#include "AaxTestHost.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/aax/ZQ_AAX_Describe.h"
#include "formats/aax/ZQ_AAX_EffectGUI_Win.h"
#include "formats/aax/ZQ_AAX_Parameters.h"
#include "formats/aax/ZQ_AAX_ViewInterface.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "platform/ZQ_ModuleFile.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using P = ZQ_AAX_Parameters;

// The "Presets" list as the editor's bridge tells it the current preset.
class PostedPresets : public ZQ_IPresetList
{
  public:
    const char* getName() const override { return "Presets"; }
    PresetListKind getKind() const override { return PresetListPlugin; }
    const char* getCurrentPresetName() const override { return ""; }
    const char* getCurrentSuffix() const override { return ""; }
    void setLinkedParameter(int32_t) override {}
    int32_t getLinkedParameter() const override { return 0; }
    void postCurrentPreset(const char* name, const char* extension) override
    {
        posted->push_back(std::string(name) + "|" + extension);
    }
    void setCurrentPreset(const char*, const char*, int64_t) override {}
    void syncWithDatabaseChanges() override {}
    int32_t getClipboardType() const override { return 3; }

    std::vector<std::string>* posted = nullptr;
};

class PostedPresetsMaker : public ZQ_IPresetListMaker
{
  public:
    ZQ_IPresetList* createModulePresetList(ZQ_IViewMan*, const char*, const char*, int32_t, uint32_t) override
    {
        auto* list = new PostedPresets;
        list->posted = &posted;
        return list;
    }
    std::vector<std::string> posted;
};

// The data model as the editor sees it through a host's proxy, in this process or another one (then
// the same answers except the process identifier); it records what the editor registers.
class ProxyModel : public AAX_CEffectParameters
{
  public:
    ProxyModel(AAX_CEffectParameters& model, bool otherProcess) : model(model), otherProcess(otherProcess) {}
    AAX_Result GetParameterNormalizedValue(AAX_CParamID identifier, double* value) const override
    {
        return model.GetParameterNormalizedValue(identifier, value);
    }
    AAX_Result SetParameterNormalizedValue(AAX_CParamID identifier, double value) override
    {
        return model.SetParameterNormalizedValue(identifier, value);
    }
    AAX_Result TouchParameter(AAX_CParamID identifier) override { return model.TouchParameter(identifier); }
    AAX_Result ReleaseParameter(AAX_CParamID identifier) override { return model.ReleaseParameter(identifier); }
    AAX_Result GetCustomData(AAX_CTypeID dataID, uint32_t size, void* data, uint32_t* written) override
    {
        const AAX_Result result = model.GetCustomData(dataID, size, data, written);
        if (otherProcess && dataID == P::k_ProcessID && *written == sizeof(int64_t))
        {
            const int64_t other = int64_t(getpid()) + 1;
            std::memcpy(data, &other, sizeof other);
        }
        return result;
    }
    AAX_Result DoCustomData(AAX_CTypeID dataID, uint32_t size, const void* data) override
    {
        if (dataID == P::k_ViewInterface) registrations.push_back(data);
        return model.DoCustomData(dataID, size, data);
    }

    std::vector<const void*> registrations;

  private:
    AAX_CEffectParameters& model;
    bool otherProcess;
};

class AaxEditor : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ZQ_WindowBackend::setCurrent(&windows);
        ASSERT_EQ(GetEffectDescriptions(&collection), AAX_SUCCESS);
        instance = std::make_unique<AaxInstance>(onlyEffect(collection), true);
        auto create = reinterpret_cast<AAX_CCreateEffectGUIProc>(
            onlyEffect(collection).procs.at(AAX_eProcPtrID_Create_EffectGUI));
        editor.reset(static_cast<ZQ_AAX_EffectGUI_Win*>(create()));
        container = std::make_unique<TestViewContainer>(windows.createHostWindow(0, 1000, 800));
    }
    void TearDown() override
    {
        if (editor) editor->Uninitialize();
        editor.reset();
        instance.reset();
        ZQ_IPresetListMaker::setInstance(nullptr);
        ZQ_WindowBackend::setCurrent(nullptr);
    }
    void open(AAX_CEffectParameters* model = nullptr)
    {
        ASSERT_EQ(editor->Initialize(model ? model : &instance->model()), AAX_SUCCESS);
        ASSERT_EQ(editor->SetViewContainer(container.get()), AAX_SUCCESS);
        ASSERT_NE(editor->getViewMan(), nullptr);
    }
    ZQ_AAX_ViewInterface& bridge() { return *editor->getViewInterface(); }
    // The first record of the engine that matches, by its internal index.
    int32_t findRecord(const std::function<bool(const ZQ_ParameterInfo&)>& matches)
    {
        for (int32_t i = 0; i < bridge().getNumAllParameters(); ++i)
            if (const ZQ_ParameterInfo* info = bridge().getParamInfo(i, false); info && matches(*info)) return i;
        ADD_FAILURE() << "no such parameter";
        return 0;
    }
    int32_t automatableFloat()
    {
        return findRecord([](const ZQ_ParameterInfo& info)
                          { return info.type == ZQ_PARAM_FLOAT && (info.flags & ZQ_PF_AUTOMATABLE); });
    }
    int32_t plainFloat()
    {
        return findRecord(
            [](const ZQ_ParameterInfo& info)
            {
                return info.type == ZQ_PARAM_FLOAT &&
                       !(info.flags & (ZQ_PF_AUTOMATABLE | ZQ_PF_INTERNAL | ZQ_PF_INSTANCE_SETTING | ZQ_PF_VOLATILE)) &&
                       info.maxValue > info.minValue;
            });
    }
    float engineValue(int32_t index) { return instance->audioMan()->getParameterValue(index, false); }

    ZQ_OffscreenWindows windows;
    TestCollection collection;
    std::unique_ptr<AaxInstance> instance;
    std::unique_ptr<ZQ_AAX_EffectGUI_Win> editor;
    std::unique_ptr<TestViewContainer> container;
};
} // namespace

TEST_F(AaxEditor, TheViewIs300SquareUntilOpenedThenTheEditorsOwnSizeToldToTheContainer)
{
    AAX_Point size{};
    ASSERT_EQ(editor->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.vert, 300.0f);
    EXPECT_EQ(size.horz, 300.0f);
    EXPECT_EQ(editor->ParameterUpdated("1"), AAX_SUCCESS) << "nothing to update without a view";

    open();
    ASSERT_EQ(editor->GetViewSize(&size), AAX_SUCCESS);
    ASSERT_EQ(container->sizes.size(), 1u);
    EXPECT_EQ(container->sizes[0].vert, size.vert);
    EXPECT_EQ(container->sizes[0].horz, size.horz);
    EXPECT_GT(size.horz, 0.0f);
    ASSERT_NE(editor->getWindow(), nullptr);
    EXPECT_EQ(windows.getWalkParent(editor->getWindow()->getHandle()), container->parent)
        << "the editor sits in the host's window";

    ASSERT_EQ(editor->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(editor->getViewMan(), nullptr);
    ASSERT_EQ(editor->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.horz, 300.0f);
}

// The product's data folder beside the plug-in: the editor's folders are those of its data files
// folder, where the other formats' editors and the build put them.
TEST_F(AaxEditor, TheEditorsFoldersAreThoseOfTheDataFilesFolder)
{
    const std::filesystem::path lib = std::filesystem::temp_directory_path() /
                                      ("zq-aax-editor-" + std::to_string(::getpid())),
                                data = lib / "ZOF2.data" / "Data";
    std::filesystem::create_directories(data);
    std::ofstream(lib / "ZOF2.so").flush();
    ZQ_Platform::setModuleFile(lib / "ZOF2.so");
    open();
    ZQ_Platform::setModuleFile({});
    const std::pair<int32_t, const char*> folders[] = {
        {ZQ_ViewMan::pathScripts, "Scripts"}, {ZQ_ViewMan::pathImages, "Images"}, {ZQ_ViewMan::pathFonts, "Fonts"}};
    for (const auto& [slot, name] : folders)
    {
        EXPECT_EQ(editor->getViewMan()->getPath(slot), data / name) << name;
    }
    editor->Uninitialize();
    editor.reset();
    std::filesystem::remove_all(lib);
}

TEST_F(AaxEditor, AutomatableEditsGoThroughTheHostOthersStraightToTheDataModel)
{
    open();
    std::vector<std::string>& requests = instance->controller.automation.requests;
    const int32_t automated = automatableFloat();
    const ZQ_ParameterInfo* info = bridge().getParamInfo(automated, false);
    const std::string id = P::hexParameterID(info);
    const float target = info->minValue + 0.25f * (info->maxValue - info->minValue);
    bridge().setParameterGesture(automated, true);
    bridge().view_setParameter(automated, &target);
    bridge().setParameterGesture(automated, false);
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], "touch " + id);
    EXPECT_EQ(requests[1].rfind("set " + id + " 0.25", 0), 0u) << requests[1];
    EXPECT_EQ(requests[2], "release " + id);
    EXPECT_NEAR(engineValue(automated), target, 1e-4f * (info->maxValue - info->minValue));
    EXPECT_NEAR(*static_cast<float*>(bridge().getParameterValuePtr(automated)), target,
                1e-4f * (info->maxValue - info->minValue));

    requests.clear();
    const int32_t plain = plainFloat();
    const ZQ_ParameterInfo* plainInfo = bridge().getParamInfo(plain, false);
    const float value = plainInfo->maxValue;
    bridge().setParameterGesture(plain, true);
    bridge().view_setParameter(plain, &value);
    EXPECT_TRUE(requests.empty()) << "the host never sees parameters it does not automate";
    EXPECT_EQ(engineValue(plain), value);
    EXPECT_EQ(*static_cast<float*>(bridge().getParameterValuePtr(plain)), value);
}

TEST_F(AaxEditor, HostChangesReachTheEditorByTheirHexadecimalIdentifier)
{
    open();
    const int32_t automated = automatableFloat();
    const ZQ_ParameterInfo* info = bridge().getParamInfo(automated, false);
    ASSERT_EQ(instance->model().UpdateParameterNormalizedValue(P::hexParameterID(info), 1.0, AAX_eUpdateSource_Parameter),
              AAX_SUCCESS);
    EXPECT_EQ(editor->ParameterUpdated(P::hexParameterID(info)), AAX_SUCCESS);
    EXPECT_EQ(*static_cast<float*>(bridge().getParameterValuePtr(automated)), info->maxValue);
    EXPECT_EQ(editor->ParameterUpdated("zz"), AAX_SUCCESS) << "no digits read as published index 0";
}

TEST_F(AaxEditor, ThePresetTextIsPostedAsNameAndExtension)
{
    PostedPresetsMaker maker;
    ZQ_IPresetListMaker::setInstance(&maker);
    open();
    if (!bridge().findPresetList("Presets"))
        ASSERT_NE(bridge().createPresetList("Presets", "Presets", PresetListPlugin, 0), nullptr);
    const ZQ_ParameterInfo* file = bridge().findParameter("PCore", "PFile");
    ASSERT_NE(file, nullptr);
    const struct
    {
        const char* text;
        const char* posted;
    } cases[] = {{"Name.qmp", "Name|qmp"}, {".Name", ".Name|"}, {"N.qm", nullptr}, {"a.b.tfx", "a.b|tfx"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        maker.posted.clear();
        std::vector<char> text(size_t(file->maxValue), '\0');
        std::strncpy(text.data(), c.text, text.size() - 1);
        instance->audioMan()->setParameterValueComplex(file->ParamID, text.data(), int32_t(text.size()));
        maker.posted.clear();
        bridge().presentPresetChanged();
        if (c.posted)
        {
            ASSERT_EQ(maker.posted.size(), 1u);
            EXPECT_EQ(maker.posted[0], c.posted);
        }
        else
            EXPECT_TRUE(maker.posted.empty());
    }
}

TEST_F(AaxEditor, WithoutAMakerOfItsOwnTheEditorHasThePresetLibrarysList)
{
    open();
    const ZQ_IPresetList* presets = bridge().findPresetList("Presets");
    ASSERT_NE(presets, nullptr) << "the editor's script finds its preset list";
    EXPECT_EQ(presets->getKind(), PresetListPlugin);
    EXPECT_NE(ZQ_IPresetListMaker::getInstance(), nullptr);
}

TEST_F(AaxEditor, OnlyTheHostsClickKindReachesTheContainer)
{
    open();
    container->modifiers = 0x6;
    const int32_t automated = automatableFloat();
    EXPECT_FALSE(bridge().passParameterClickToHost(automated, 7));
    EXPECT_TRUE(container->mouseDowns.empty());
    EXPECT_TRUE(bridge().passParameterClickToHost(automated, ZQ_AAX_ViewInterface::hostClickKind));
    ASSERT_EQ(container->mouseDowns.size(), 1u);
    EXPECT_EQ(container->mouseDowns[0].first, P::hexParameterID(bridge().getParamInfo(automated, false)));
    EXPECT_EQ(container->mouseDowns[0].second, 0x6u);
}

TEST_F(AaxEditor, SelectorTextsComeFromTheDataModel)
{
    open();
    ZOF2_AudioMan* audioMan = instance->audioMan();
    const ZQ_ValueName* names = nullptr;
    const int32_t selector = findRecord(
        [&](const ZQ_ParameterInfo& info)
        { return info.type == ZQ_PARAM_INTEGER && audioMan->getValueStrings(info.ParamID, &names, false) > 1; });
    audioMan->getValueStrings(selector, &names, false);
    const float second = bridge().getParamInfo(selector, false)->minValue + 1;
    char text[64] = {};
    bridge().getParameterText(selector, &second, text, sizeof text);
    EXPECT_STREQ(text, names[1]);
}

TEST_F(AaxEditor, TheStateGoesOutAndComesBackThroughCustomData)
{
    open();
    const int32_t plain = plainFloat();
    const float before = engineValue(plain);
    const std::vector<uint8_t> state = bridge().getStateInfo("");
    ASSERT_FALSE(state.empty());
    const float changed = bridge().getParamInfo(plain, false)->maxValue;
    ASSERT_NE(changed, before);
    bridge().view_setParameter(plain, &changed);
    ASSERT_EQ(engineValue(plain), changed);
    EXPECT_TRUE(bridge().setStateInfo(state.data(), state.size(), "", 0));
    EXPECT_EQ(engineValue(plain), before);
}

TEST_F(AaxEditor, TheDataModelKnowsTheEditorOfItsOwnProcessUntilItCloses)
{
    ProxyModel proxy(instance->model(), false);
    open(&proxy);
    EXPECT_EQ(bridge().getAudioMan(), instance->audioMan());
    ZQ_View_Interface* shown = &bridge();
    ASSERT_EQ(editor->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(proxy.registrations, (std::vector<const void*>{shown, nullptr}));
}

TEST_F(AaxEditor, AnEditorOfADataModelInAnotherProcessWorksThroughCustomDataAlone)
{
    ProxyModel proxy(instance->model(), true);
    open(&proxy);
    EXPECT_EQ(bridge().getAudioMan(), nullptr);
    EXPECT_GT(bridge().getNumAllParameters(), 0);
    const int32_t plain = plainFloat();
    const float value = bridge().getParamInfo(plain, false)->maxValue;
    bridge().view_setParameter(plain, &value);
    EXPECT_EQ(engineValue(plain), value);
    EXPECT_EQ(*static_cast<float*>(bridge().getParameterValuePtr(plain)), value);
    ASSERT_EQ(editor->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_TRUE(proxy.registrations.empty()) << "the data model keeps no pointer into another process";
}
