// The VST 2.4 editor: the effect the library's entry makes, linked into this program so that its
// editor windows go to the test's offscreen back end, driven by the host harness through the AEffect.
#include "Vst2Effect.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ValueNames.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst2/ZQ_VST_Edit.h"
#include "formats/vst2/ZQ_VST_Editor.h"
#include "formats/vst2/ZQ_VST_Entry.h"
#include "formats/vst2/ZQ_VST_View_Interface.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "support/CapturedLog.h"
#include "support/PlainParameter.h"
#include "support/RecordingPort.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// A preset list of the editor that records what the bridge makes current or posts.
class RecordingList : public ZQ_IPresetList
{
  public:
    RecordingList(std::string name, PresetListKind kind) : name(std::move(name)), kind(kind) {}
    const char* getName() const override { return name.c_str(); }
    PresetListKind getKind() const override { return kind; }
    const char* getCurrentPresetName() const override { return current.c_str(); }
    const char* getCurrentSuffix() const override { return suffix.c_str(); }
    void setLinkedParameter(int32_t) override {}
    int32_t getLinkedParameter() const override { return 0; }
    void postCurrentPreset(const char* presetName, const char* extension) override
    {
        posted.emplace_back(presetName, extension);
    }
    void setCurrentPreset(const char* presetName, const char* extension, int64_t) override
    {
        current = presetName;
        suffix = extension;
    }
    void syncWithDatabaseChanges() override {}
    int32_t getClipboardType() const override { return 3; }

    std::string name;
    PresetListKind kind;
    std::string current, suffix;
    std::vector<std::pair<std::string, std::string>> posted;
};

class RecordingListMaker : public ZQ_IPresetListMaker
{
  public:
    ZQ_IPresetList* createModulePresetList(ZQ_IViewMan*, const char* domainName, const char*, int32_t kind,
                                           uint32_t) override
    {
        return new RecordingList(domainName, PresetListKind(kind));
    }
};

// One instance from the library's entry, and a host window of 100 x 100 to open its editor in.
struct EditorInstance
{
    EditorInstance(ZQ_OffscreenWindows& windows, Vst2HostAnswers answers = {}) : host(std::move(answers))
    {
        AEffect* e = host.open(ZQ_VST_Entry::createEffect);
        EXPECT_NE(e, nullptr);
        adapter = static_cast<ZQ_VST_Edit*>(static_cast<AudioEffect*>(e->object));
        editor = static_cast<ZQ_VST_Editor*>(adapter->getEditor());
        host.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        host.dispatch(effMainsChanged, 0, 1);
        parent = windows.createHostWindow(0, 100, 100);
    }
    // The editor's preset lists are recording ones.
    bool open(uintptr_t window)
    {
        ZQ_IPresetListMaker::setInstance(&maker);
        return host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)) == 1;
    }
    bool open() { return open(parent); }
    ZQ_VST_View_Interface& bridge() const { return *editor->getViewInterface(); }
    ZOF2_AudioMan& audioMan() const { return *adapter->getAudioMan(); }
    // The bridge's first list of that name; one of that kind is made when there is none.
    RecordingList& list(const char* name, PresetListKind kind)
    {
        ZQ_IPresetList* found = bridge().findPresetList(name);
        if (!found) found = bridge().createPresetList(name, name, kind, 0);
        return *static_cast<RecordingList*>(found);
    }
    void processBlock(VstInt32 frames = 64)
    {
        const size_t count = size_t(frames);
        std::vector<float> silence(count, 0.0f), left(count), right(count);
        float* in[2] = {silence.data(), silence.data()};
        float* out[2] = {left.data(), right.data()};
        AEffect* e = host.effect();
        e->processReplacing(e, in, out, frames);
    }

    // The left output for `input` on both channels, in blocks of 64 frames.
    std::vector<float> respond(const std::vector<float>& input)
    {
        std::vector<float> left;
        for (size_t at = 0; at + 64 <= input.size(); at += 64)
        {
            std::vector<float> in(input.begin() + long(at), input.begin() + long(at + 64)), outLeft(64),
                outRight(64);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {outLeft.data(), outRight.data()};
            AEffect* e = host.effect();
            e->processReplacing(e, inputs, outputs, 64);
            left.insert(left.end(), outLeft.begin(), outLeft.end());
        }
        return left;
    }

    Vst2Effect host;
    ZQ_VST_Edit* adapter = nullptr;
    ZQ_VST_Editor* editor = nullptr;
    uintptr_t parent = 0;
    RecordingListMaker maker;
};

class Vst2Editor : public testing::Test
{
  protected:
    void SetUp() override { ZQ_WindowBackend::setCurrent(&windows); }
    void TearDown() override
    {
        ZQ_IPresetListMaker::setInstance(nullptr);
        ZQ_WindowBackend::setCurrent(nullptr);
    }

    ZQ_OffscreenWindows windows;
};

std::pair<int32_t, int32_t> sizeOf(ZQ_OffscreenWindows& windows, uintptr_t window)
{
    int32_t width = -1, height = -1;
    EXPECT_TRUE(windows.getSize(window, width, height));
    return {width, height};
}
} // namespace

TEST(Vst2EditorKeys, VirtualKeysMapToTheFrameworksCodesAndPlainCharactersStayTheHosts)
{
    struct Case
    {
        unsigned char virt;
        VstInt32 character;
        int32_t code;
    } cases[] = {
        {VKEY_RETURN, 0, 13}, {VKEY_ESCAPE, 0, 27}, {VKEY_LEFT, 0, 28}, {VKEY_RIGHT, 0, 29},
        {VKEY_UP, 0, 30},     {VKEY_DOWN, 0, 31},   {VKEY_DELETE, 0, 8}, {VKEY_F1, 0, 'g'},
        {VKEY_F2, 0, 'c'},    {VKEY_F3, 0, 's'},    {VKEY_F4, 0, 'i'},  {VKEY_F5, 0, 'h'},
        {0, 'a', 0},          {VKEY_TAB, 0, 0},     {VKEY_F6, 0, 0},    {VKEY_EQUALS, '=', 0},
        {VKEY_EQUALS + 1, 'x', 'x'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZQ_VST_Editor::frameworkKeyCode(VstKeyCode{c.character, c.virt, 0}), c.code) << int(c.virt);
}

TEST_F(Vst2Editor, TheHostsKeysReachTheViewManagerOnlyWhenMapped)
{
    EditorInstance instance(windows);
    ASSERT_TRUE(instance.open());
    startLogCapture();
    instance.host.dispatch(effEditKeyDown, 0, VKEY_F3);
    EXPECT_NE(capturedLog().find("ZQ_VST_Editor::handleKeyEvent 115"), std::string::npos);

    startLogCapture();
    EXPECT_EQ(instance.host.dispatch(effEditKeyDown, 'a', 0), 0) << "a plain letter is the host's";
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("ZQ_VST_Editor::handleKeyEvent"), std::string::npos);
    EXPECT_NE(log.find("q-vo plugin doesn't use key"), std::string::npos);
    EXPECT_EQ(instance.host.dispatch(effEditKeyUp, 0, VKEY_F3), 0);
}

TEST_F(Vst2Editor, TheEditorSizesTheHostsFrameThroughTheHostOrTheWindowWalk)
{
    struct Case
    {
        const char* host;
        bool sizeWindow;
        bool hostAsked;
        bool parentFollows; // the window's own walk resizes the host's window
    } cases[] = {
        {"Plain", false, false, true},
        {"Plain", true, true, false},
        {"Orion", true, true, true},
    };
    for (const Case& c : cases)
    {
        Vst2HostAnswers answers;
        answers.productString = c.host;
        if (c.sizeWindow) answers.abilities = {"sizeWindow"};
        EditorInstance instance(windows, answers);
        ERect* before = nullptr;
        ASSERT_EQ(instance.host.dispatch(effEditGetRect, 0, 0, &before), 1);
        EXPECT_EQ(before->right - before->left, 800);
        EXPECT_EQ(before->bottom - before->top, 590);
        ASSERT_TRUE(instance.open()) << c.host << c.sizeWindow;

        ERect* rect = nullptr;
        ASSERT_EQ(instance.host.dispatch(effEditGetRect, 0, 0, &rect), 1);
        const std::pair<int32_t, int32_t> size{rect->right - rect->left, rect->bottom - rect->top};
        ASSERT_GT(size.first, 0);
        EXPECT_EQ(sizeOf(windows, instance.editor->getWindowHandle()), size);
        const auto expectedRequests =
            c.hostAsked ? std::vector<std::pair<VstInt32, VstInt32>>{size} : std::vector<std::pair<VstInt32, VstInt32>>{};
        EXPECT_EQ(instance.host.recorded.sizeRequests, expectedRequests) << c.host << c.sizeWindow;
        EXPECT_EQ(sizeOf(windows, instance.parent), c.parentFollows ? size : std::make_pair(100, 100))
            << c.host << c.sizeWindow;
    }
}

TEST_F(Vst2Editor, OpenWithoutAKnownParentBuildsNothingAndCloseThenOpenWorks)
{
    EditorInstance instance(windows);
    const size_t hostWindows = windows.getWindowCount();
    for (const uintptr_t parent : {uintptr_t(0), uintptr_t(987654)})
    {
        EXPECT_FALSE(instance.open(parent)) << parent;
        EXPECT_EQ(instance.editor->getViewInterface(), nullptr);
        EXPECT_EQ(instance.editor->getViewMan(), nullptr);
        EXPECT_EQ(windows.getWindowCount(), hostWindows);
        EXPECT_EQ(instance.host.dispatch(effEditIdle), 0);
    }
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(instance.open()) << round;
        EXPECT_TRUE(instance.editor->isOpen());
        EXPECT_EQ(windows.getWindowCount(), hostWindows + 1);
        instance.host.dispatch(effEditIdle);
        instance.host.dispatch(effEditClose);
        EXPECT_FALSE(instance.editor->isOpen());
        EXPECT_EQ(instance.editor->getWindow(), nullptr);
        EXPECT_EQ(windows.getWindowCount(), hostWindows);
    }
}

TEST_F(Vst2Editor, OnlyAutomatableEditsReachTheHostBetweenTheirGestures)
{
    EditorInstance instance(windows);
    ASSERT_TRUE(instance.open());
    ZOF2_AudioMan& audioMan = instance.audioMan();
    ZQ_VST_View_Interface& bridge = instance.bridge();

    const int32_t plain = findPlainParameter(audioMan, false);
    ASSERT_GE(plain, 0);
    const float plainValue = audioMan.getParamInfo(plain, false)->maxValue;
    bridge.setParameterGesture(plain, true);
    bridge.view_setParameter(plain, &plainValue);
    bridge.setParameterGesture(plain, false);
    EXPECT_EQ(audioMan.getParameterValue(plain, false), plainValue);
    EXPECT_TRUE(instance.host.recorded.automation.empty());
    EXPECT_TRUE(instance.host.recorded.beginEdits.empty());
    EXPECT_TRUE(instance.host.recorded.endEdits.empty());

    const int32_t automatable = findPlainParameter(audioMan, true);
    ASSERT_GE(automatable, 0);
    const ZQ_ParameterInfo* info = audioMan.getParamInfo(automatable, false);
    const float value = info->minValue + 0.25f * (info->maxValue - info->minValue);
    bridge.setParameterGesture(automatable, true);
    EXPECT_TRUE(instance.host.recorded.automation.empty()) << "nothing before the edit";
    bridge.view_setParameter(automatable, &value);
    bridge.setParameterGesture(automatable, false);
    EXPECT_EQ(instance.host.recorded.beginEdits, std::vector<VstInt32>{info->publishedIndex});
    EXPECT_EQ(instance.host.recorded.endEdits, std::vector<VstInt32>{info->publishedIndex});
    ASSERT_EQ(instance.host.recorded.automation.size(), 1u);
    EXPECT_EQ(instance.host.recorded.automation[0].index, info->publishedIndex);
    EXPECT_FLOAT_EQ(instance.host.recorded.automation[0].value, 0.25f);
    EXPECT_FLOAT_EQ(audioMan.getParameterValue(automatable, false), value);
}

// Unlike the other formats' bridges, which answer from their copies, the records handed out are the
// audio manager's own, by internal and by published index.
TEST_F(Vst2Editor, TheBridgeHandsOutTheAudioManagersOwnRecords)
{
    EditorInstance instance(windows);
    ASSERT_TRUE(instance.open());
    ZOF2_AudioMan& audioMan = instance.audioMan();
    ZQ_VST_View_Interface& bridge = instance.bridge();
    ASSERT_EQ(bridge.getNumAllParameters(), audioMan.getNumAllParameters());
    for (const bool published : {false, true})
        for (int32_t i = 0, n = audioMan.getNumParameters(published); i < n; ++i)
            ASSERT_EQ(bridge.getParamInfo(i, published), audioMan.getParamInfo(i, published)) << i << published;
}

TEST_F(Vst2Editor, IntegerTextsShowTheirValuesNames)
{
    EditorInstance instance(windows);
    ASSERT_TRUE(instance.open());
    ZOF2_AudioMan& audioMan = instance.audioMan();
    int32_t named = -1;
    const ZQ_ValueName* names = nullptr;
    for (int32_t i = 0, n = audioMan.getNumAllParameters(); i < n && named < 0; ++i)
        if (const ZQ_ParameterInfo* info = audioMan.getParamInfo(i, false);
            info && info->type == ZQ_PARAM_INTEGER && audioMan.getValueStrings(i, &names, false) > 1)
            named = i;
    ASSERT_GE(named, 0) << "no integer parameter with value names";
    const float second = audioMan.getParamInfo(named, false)->minValue + 1.0f;
    char text[64];
    instance.bridge().getParameterText(named, &second, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(names[1], strnlen(names[1], sizeof(ZQ_ValueName))));
}

TEST_F(Vst2Editor, ThePresetFileParameterPostsItsNameAndExtension)
{
    struct Case
    {
        const char* file;
        std::vector<std::pair<std::string, std::string>> posted;
    } cases[] = {
        {"Abcd.qmp", {{"Abcd", "qmp"}}},
        {"Abcde", {{"Abcde", ""}}},
        {"A.b.cd", {{"A.b", "cd"}}},
        {".hidden", {{".hidden", ""}}},
        {"Abcd", {}},
    };
    EditorInstance instance(windows);
    ASSERT_TRUE(instance.open());
    RecordingList& presets = instance.list("Presets", PresetListPlugin);
    const ZQ_ParameterInfo* file = instance.audioMan().findParameter("PCore", "PFile");
    ASSERT_NE(file, nullptr);
    for (const Case& c : cases)
    {
        presets.posted.clear();
        instance.bridge().view_setParameter(file->ParamID, c.file);
        instance.bridge().presentPresetChanged();
        EXPECT_EQ(presets.posted, c.posted) << c.file;
    }
}

TEST_F(Vst2Editor, AModulePresetLoadsIntoItsModuleAndLeavesTheSelectionAtZero)
{
    EditorInstance instance(windows);
    ASSERT_TRUE(instance.open());
    ZOF2_AudioMan& audioMan = instance.audioMan();
    const int32_t member = findPlainParameter(audioMan, true);
    ASSERT_GE(member, 0);
    const ZQ_ModuleInfo* module = instance.bridge().getModuleInfo(audioMan.getParamInfo(member, false)->moduleID);
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(instance.list(module->displayName, PresetListModule).getKind(), PresetListModule);
    const int32_t selectModule = audioMan.findParameterIndex("PCore", "SelMod");
    ASSERT_GE(selectModule, 0);
    RecordingPort selection;
    ASSERT_TRUE(instance.bridge().connect(&selection, selectModule, true));

    int32_t length = 0;
    const char* text = audioMan.getStateInfo(&length, nullptr);
    ASSERT_NE(text, nullptr);
    const std::string state(text, size_t(length));
    const int displayUpdates = instance.host.recorded.displayUpdates;
    ASSERT_TRUE(instance.bridge().setStateInfo(reinterpret_cast<const uint8_t*>(state.data()), state.size(),
                                               module->displayName, 0));
    EXPECT_EQ(selection.values, (std::vector<float>{float(module->moduleID), 0.0f}));
    EXPECT_EQ(audioMan.getParameterValue(selectModule, false), 0.0f);
    EXPECT_GT(instance.host.recorded.displayUpdates, displayUpdates);
    instance.bridge().connect(&selection, selectModule, false);
}

TEST_F(Vst2Editor, AProgramRenamedByTheHostShowsInThePresetsList)
{
    EditorInstance instance(windows);
    ASSERT_TRUE(instance.open());
    RecordingList& presets = instance.list("Presets", PresetListPlugin);
    char name[] = "Night Drive";
    instance.host.dispatch(effSetProgramName, 0, 0, name);
    EXPECT_EQ(presets.current, "Night Drive");
    EXPECT_EQ(presets.suffix, "fxp");
    EXPECT_EQ(instance.host.text(effGetProgramName, 0, kVstMaxProgNameLen), "Night Drive");
}

TEST_F(Vst2Editor, ValuesAutomatedFromTheAudioThreadReachTheControlsAtTheNextIdle)
{
    EditorInstance instance(windows);
    ASSERT_TRUE(instance.open());
    ZOF2_AudioMan& audioMan = instance.audioMan();
    const int32_t automatable = findPlainParameter(audioMan, true);
    ASSERT_GE(automatable, 0);
    const ZQ_ParameterInfo* info = audioMan.getParamInfo(automatable, false);
    RecordingPort control;
    ASSERT_TRUE(instance.bridge().connect(&control, automatable, true));

    constexpr int blocks = 250;
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            AEffect* e = instance.host.effect();
            for (int b = 1; b <= blocks; ++b)
            {
                e->setParameter(e, info->publishedIndex, float(b % 100) / 100.0f);
                instance.processBlock();
            }
            done.store(true, std::memory_order_release);
        });
    // The host's idle calls go on meanwhile, as a host's user-interface thread makes them.
    while (!done.load(std::memory_order_acquire))
    {
        instance.host.dispatch(effEditIdle);
        std::this_thread::yield();
    }
    audio.join();
    instance.host.dispatch(effEditIdle);
    ASSERT_FALSE(control.values.empty());
    AEffect* e = instance.host.effect();
    EXPECT_NEAR(e->getParameter(e, info->publishedIndex), float(blocks % 100) / 100.0f, 0.5f / (info->maxValue - info->minValue));
    EXPECT_EQ(control.values.back(), audioMan.getParameterValue(automatable, false)) << "the last value set";
    const size_t shown = control.values.size();
    instance.host.dispatch(effEditIdle);
    EXPECT_EQ(control.values.size(), shown) << "nothing new, nothing shown";
    instance.bridge().connect(&control, automatable, false);
}

// The editor's "Base Latency" switch changes the latency of a running instance: the host hears of it
// at its editor idle calls, and the initial delay it then reads is the delay the dry signal has.
TEST_F(Vst2Editor, ABaseLatencySwitchReachesTheHostAsTheDelayOfTheDrySignal)
{
    EditorInstance instance(windows);
    ASSERT_TRUE(instance.open());
    // The dry signal alone, well below full scale, so that the output clipper stays linear.
    ZOF2_AudioMan& audioMan = instance.audioMan();
    for (const auto& [key, value] : {std::pair{"Wet", 0.0f}, std::pair{"Dry", 25.0f}})
    {
        const int32_t index = audioMan.findParameterIndex("ZOF2", key);
        ASSERT_GE(index, 0) << key;
        audioMan.setParameterValue(index, value, false);
    }
    std::vector<float> impulse(4096, 0.0f);
    impulse[0] = 0.5f;
    // The host idles the editor for 100 ms of real time: the audio manager's idle timer goes by the clock.
    const auto passHostTime = [&instance]
    {
        for (int step = 0; step < 4; ++step)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            instance.host.dispatch(effEditIdle);
        }
    };
    passHostTime();
    // Back as it began at the end: the setting outlives the instance.
    struct Case
    {
        const char* value;
        VstInt32 latency; // the output clipper's 9 at 48 kHz, with or without the base 16
    } cases[] = {{"NO", 9}, {"YES", 25}, {"NO", 9}, {"YES", 25}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        instance.respond(impulse); // the instance runs when the user switches
        const int ioChanges = instance.host.recorded.ioChanges;
        instance.bridge().sendInterComMessage("AudioMan", "COM_SET_AUDIO_PREF",
                                              (std::string("BaseLatencyBuffer16:") + c.value).c_str());
        passHostTime();
        EXPECT_EQ(instance.host.recorded.ioChanges, ioChanges + 1);
        EXPECT_EQ(instance.host.recorded.latencyAtIoChange, c.latency);
        EXPECT_EQ(instance.host.effect()->initialDelay, c.latency);
        EXPECT_NEAR(SignalMeasures::centroid(instance.respond(impulse)), c.latency, 0.5);
    }
}

TEST_F(Vst2Editor, AClickThroughTheEditorIsTakenAsTheWindowTakesIt)
{
    EditorInstance instance(windows);
    EXPECT_FALSE(instance.editor->mouseDown(10, 10)) << "no editor open";
    instance.editor->timer();
    instance.editor->redraw();
    ASSERT_TRUE(instance.open());
    const uintptr_t window = instance.editor->getWindowHandle();
    const auto button = [&](ZQ_WindowEvent::Type type, int32_t x, int32_t y)
    {
        ZQ_WindowEvent e;
        e.type = type;
        e.x = x;
        e.y = y;
        e.button = ZQ_WindowEvent::Left;
        windows.inject(window, e);
    };
    const std::pair<int32_t, int32_t> points[] = {{400, 280}, {60, 20}, {700, 500}, {-50, -50}};
    for (const auto& [x, y] : points)
    {
        startLogCapture();
        const bool taken = instance.editor->mouseDown(x, y);
        EXPECT_NE(capturedLog().find("mouse"), std::string::npos);
        button(ZQ_WindowEvent::ButtonUp, x, y);
        button(ZQ_WindowEvent::ButtonDown, x, y);
        EXPECT_EQ(windows.getCapture() == window, taken) << x << "," << y;
        button(ZQ_WindowEvent::ButtonUp, x, y);
        instance.editor->timer();
    }
    EXPECT_FALSE(instance.editor->mouseDown(-50, -50)) << "outside the editor";
    instance.editor->redraw();
    instance.host.dispatch(effEditIdle);
}

TEST_F(Vst2Editor, TheBridgeCountsEveryParameterAndSharesOneStaticRecord)
{
    EditorInstance first(windows), second(windows);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    EXPECT_EQ(first.bridge().getNumAllParameters(), first.audioMan().getNumAllParameters());
    EXPECT_GT(first.bridge().getNumAllParameters(), first.audioMan().getNumParameters(true));
    EXPECT_EQ(first.bridge().getStaticRecord(), second.bridge().getStaticRecord());
    EXPECT_NE(first.bridge().getStaticRecord(), nullptr);
}

