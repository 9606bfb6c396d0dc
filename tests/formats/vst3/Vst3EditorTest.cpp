// The editor view of the VST 3 adapter. What needs no window is asked of the built bundle; the rest
// runs on the adapter linked into this program, whose editor windows the test's offscreen back end
// takes (ZQ_WindowBackend::setCurrent), inside a frame with a run loop of the test's own.
#include "Vst3HostObjects.h"
#include "Vst3Module.h"
#include "Vst3TestInstance.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ValueNames.h"
#include "formats/common/ZQ_IControlPort.h"
#include "formats/common/ZQ_IPresetList.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "formats/common/ZQ_IViewControl.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "formats/vst3/ZQ_VST3_Processor_ZOF2.h"
#include "formats/vst3/ZQ_VST3_ViewInterface.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "presets/browser/ModulePresetList.h"
#include "support/BuildPaths.h"
#include "support/CapturedLog.h"
#include "support/RecordingPort.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Offscreen windows with a descriptor for the host's run loop to watch, as the X11 back end has.
class WatchedWindows : public ZQ_OffscreenWindows
{
  public:
    static constexpr int fd = 42;
    int getFd() const override { return fd; }
    void dispatchEvents() override { ++dispatches; }
    bool isAlive() const override { return alive; }
    int dispatches = 0;
    bool alive = true; // false: the X server has gone
};

// What the editor tells the host of its edits.
class RecordingHandler : public vst3host::ComponentHandler
{
  public:
    vst3::tresult beginEdit(vst3::ParamID id) override
    {
        calls.push_back("begin " + std::to_string(id));
        return vst3::kResultOk;
    }
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override
    {
        calls.push_back("perform " + std::to_string(id));
        values.push_back(value);
        return vst3::kResultOk;
    }
    vst3::tresult endEdit(vst3::ParamID id) override
    {
        calls.push_back("end " + std::to_string(id));
        return vst3::kResultOk;
    }
    std::vector<std::string> calls;
    std::vector<double> values;
};

// A preset list that records what the bridge asks of it.
class RecordingPresetList : public ZQ_IPresetList
{
  public:
    explicit RecordingPresetList(std::string name) : name(std::move(name)) {}
    const char* getName() const override { return name.c_str(); }
    PresetListKind getKind() const override { return kind; }
    const char* getCurrentPresetName() const override { return current.c_str(); }
    const char* getCurrentSuffix() const override { return ""; }
    void setLinkedParameter(int32_t) override {}
    int32_t getLinkedParameter() const override { return 0; }
    void postCurrentPreset(const char* preset, const char* extension) override
    {
        posts.push_back(std::string(preset) + "|" + extension);
    }
    void setCurrentPreset(const char* preset, const char*, int64_t) override { current = preset; }
    void syncWithDatabaseChanges() override {}
    int32_t getClipboardType() const override { return 0; }

    std::string name;
    PresetListKind kind = PresetListPlugin;
    std::string current;
    std::vector<std::string> posts;
};

class RecordingListMaker : public ZQ_IPresetListMaker
{
  public:
    ZQ_IPresetList* createModulePresetList(ZQ_IViewMan*, const char* domainName, const char*, int32_t kind,
                                           uint32_t) override
    {
        auto* list = new RecordingPresetList(domainName);
        list->kind = PresetListKind(kind);
        made = list;
        return list;
    }
    RecordingPresetList* made = nullptr;
};

class Vst3Editor : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ZQ_WindowBackend::setCurrent(&windows);
        plugin = new ZQ_VST3_Processor_ZOF2();
        ASSERT_EQ(plugin->initialize(&application), vst3::kResultOk);
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 64, 48000.0};
        ASSERT_EQ(plugin->setupProcessing(setup), vst3::kResultOk);
        plugin->setComponentHandler(&handler);
        audioMan = plugin->getAudioMan();
        view = static_cast<ZQ_VST3_ViewInterface*>(plugin->createView("editor"));
        ASSERT_NE(view, nullptr);
        parent = windows.createHostWindow(0, 800, 590);
    }
    void TearDown() override
    {
        // The host closes the editor before it ends the instance.
        if (view)
        {
            view->removed();
            view->setFrame(nullptr);
            view->release();
        }
        plugin->setComponentHandler(nullptr);
        plugin->terminate();
        plugin->release();
        ZQ_IPresetListMaker::setInstance(nullptr);
        ZQ_WindowBackend::setCurrent(nullptr);
    }

    vst3::tresult attach(vst3::IPlugFrame* withFrame)
    {
        view->setFrame(withFrame);
        return view->attached(reinterpret_cast<void*>(parent), vst3::kPlatformTypeX11EmbedWindowID);
    }
    // The "Presets" list the editor's script made.
    ModulePresetList* presetList()
    {
        auto* list = dynamic_cast<ModulePresetList*>(view->findPresetList("Presets"));
        EXPECT_NE(list, nullptr) << "the editor has no preset list";
        return list;
    }
    void setPresetFile(const char* text)
    {
        const ZQ_ParameterInfo* file = audioMan->findParameter("PCore", "PFile");
        ASSERT_NE(file, nullptr);
        audioMan->setParameterValueComplex(file->ParamID, text, int32_t(std::strlen(text)) + 1);
    }
    // The first parameter that is no meter, no data and not hidden, whose automatable flag is as asked.
    int32_t findPlainParameter(bool automatable)
    {
        for (int32_t i = 0, n = audioMan->getNumAllParameters(); i < n; ++i)
        {
            const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
            if (!info || info->type == ZQ_PARAM_METER || info->kind() == ZQ_PARAM_BINARY ||
                (info->flags & (ZQ_PF_INTERNAL | ZQ_PF_HIDDEN | ZQ_PF_LOCKED)) ||
                !(info->maxValue > info->minValue))
                continue;
            if (((info->flags & ZQ_PF_AUTOMATABLE) != 0) == automatable) return i;
        }
        return -1;
    }
    // One block of silence through the process call with the host's parameter changes.
    void processBlock(vst3host::ParameterChanges& changes)
    {
        std::vector<float> in(64, 0.0f), left(64), right(64);
        processBlock(in.data(), left.data(), right.data(), changes);
    }
    // One block of 64 frames, `in` on both channels.
    void processBlock(float* in, float* left, float* right, vst3host::ParameterChanges& changes)
    {
        float* inputs[2] = {in, in};
        float* outputs[2] = {left, right};
        vst3::AudioBusBuffers inputBus{2, 0, {inputs}}, outputBus{2, 0, {outputs}};
        vst3host::ParameterChanges out;
        vst3::ProcessData data{};
        data.numSamples = 64;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
        data.inputParameterChanges = &changes;
        data.outputParameterChanges = &out;
        plugin->process(data);
    }

    // The left output for `input` on both channels, in blocks of 64 frames.
    std::vector<float> respond(const std::vector<float>& input)
    {
        std::vector<float> left;
        for (size_t at = 0; at + 64 <= input.size(); at += 64)
        {
            std::vector<float> in(input.begin() + long(at), input.begin() + long(at + 64)), outLeft(64),
                outRight(64);
            vst3host::ParameterChanges changes;
            processBlock(in.data(), outLeft.data(), outRight.data(), changes);
            left.insert(left.end(), outLeft.begin(), outLeft.end());
        }
        return left;
    }
    int latencyRestarts() const
    {
        return int(std::count_if(handler.restarts.begin(), handler.restarts.end(),
                                 [](vst3::int32 flags) { return (flags & vst3::kLatencyChanged) != 0; }));
    }

    WatchedWindows windows;
    vst3host::Application application{"zof2 tests"};
    RecordingHandler handler;
    vst3host::PlugFrame frame;
    RecordingListMaker maker;
    ZQ_VST3_Processor* plugin = nullptr;
    ZOF2_AudioMan* audioMan = nullptr;
    ZQ_VST3_ViewInterface* view = nullptr;
    uintptr_t parent = 0;
};

std::unique_ptr<Vst3Module> bundle()
{
    return std::make_unique<Vst3Module>(zqBuiltVst3Bundle());
}
} // namespace

TEST(Vst3EditorBundle, CreateViewAnswersOneCountedEditorOnlyByItsName)
{
    auto module = bundle();
    Vst3TestInstance instance(module->factory(), module->audioClass().cid, "zof2 tests");
    ASSERT_NE(instance.controller, nullptr);
    for (const char* name : {"view", "editors", "EDITOR", ""})
        EXPECT_EQ(instance.controller->createView(name), nullptr) << name;
    EXPECT_EQ(instance.controller->createView(nullptr), nullptr);

    vst3::IPlugView* first = instance.controller->createView("editor");
    ASSERT_NE(first, nullptr);
    vst3::IPlugView* second = instance.controller->createView("Editor");
    EXPECT_EQ(second, first);
    // The adapter's reference and the two of the host.
    EXPECT_EQ(first->addRef(), 4u);
    EXPECT_EQ(first->release(), 3u);

    struct Case
    {
        const char* type;
        vst3::tresult answer;
    } cases[] = {{"X11EmbedWindowID", vst3::kResultTrue},
                 {"HWND", vst3::kResultFalse},
                 {"NSView", vst3::kResultFalse},
                 {"x11embedwindowid", vst3::kResultFalse},
                 {"", vst3::kResultFalse},
                 {nullptr, vst3::kResultFalse}};
    for (const Case& c : cases)
        EXPECT_EQ(first->isPlatformTypeSupported(c.type), c.answer) << (c.type ? c.type : "null");

    vst3::ViewRect rect{-1, -1, -1, -1};
    ASSERT_EQ(first->getSize(&rect), vst3::kResultOk);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 1000);
    EXPECT_EQ(rect.bottom, 700) << "the product's editor, as it opens";
    EXPECT_EQ(first->canResize(), vst3::kResultFalse);

    void* scaling = nullptr;
    ASSERT_EQ(first->queryInterface(vst3::IPlugViewContentScaleSupport::iid.data(), &scaling),
              vst3::kResultOk);
    auto* scale = static_cast<vst3::IPlugViewContentScaleSupport*>(scaling);
    EXPECT_EQ(scale->setContentScaleFactor(0.0f), vst3::kResultFalse);
    EXPECT_EQ(scale->setContentScaleFactor(2.0f), vst3::kResultTrue);
    ASSERT_EQ(first->getSize(&rect), vst3::kResultOk);
    EXPECT_EQ(rect.right, 2000) << "the host sizes its window for the scaled editor";
    EXPECT_EQ(rect.bottom, 1400);
    scale->release();
    second->release();
    first->release();
}

TEST(Vst3EditorLifetime, TheLastReleaseDestroysTheView)
{
    ZQ_OffscreenWindows windows;
    ZQ_WindowBackend::setCurrent(&windows);
    vst3host::Application application{"zof2 tests"};
    auto* plugin = new ZQ_VST3_Processor_ZOF2();
    ASSERT_EQ(plugin->initialize(&application), vst3::kResultOk);
    vst3::IPlugView* view = plugin->createView("editor");
    ASSERT_NE(view, nullptr);
    startLogCapture();
    // The adapter drops its reference; the host's keeps the view.
    plugin->terminate();
    plugin->release();
    const std::string whileHeld = capturedLog();
    EXPECT_EQ(whileHeld.find("~ZQ_Base_View_Interface"), std::string::npos) << whileHeld;
    startLogCapture();
    EXPECT_EQ(view->release(), 0u);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("ZQ_VST3_ViewInterface::removed (win)"), std::string::npos) << log;
    EXPECT_NE(log.find("ZQ_Base_View_Interface::~ZQ_Base_View_Interface()"), std::string::npos) << log;
    ZQ_WindowBackend::setCurrent(nullptr);
}

TEST_F(Vst3Editor, AttachedTakesOnlyAnX11ParentAndTheRunLoopOfTheFrame)
{
    view->setFrame(&frame);
    EXPECT_EQ(view->attached(reinterpret_cast<void*>(parent), "HWND"), vst3::kResultFalse);
    EXPECT_EQ(view->getWindow(), nullptr);
    EXPECT_EQ(view->getBoundViewMan(), nullptr);
    EXPECT_TRUE(frame.timers.empty());

    for (int round = 0; round < 2; ++round)
    {
        frame.resizeRequests.clear();
        ASSERT_EQ(attach(&frame), vst3::kResultOk) << round;
        ASSERT_NE(view->getWindow(), nullptr);
        EXPECT_NE(view->getWindowHandle(), 0u);
        EXPECT_TRUE(view->isAttached());
        vst3::ViewRect size{};
        view->getSize(&size);
        ASSERT_FALSE(frame.resizeRequests.empty()) << "the host is asked for the editor's size";
        const vst3::ViewRect asked = frame.resizeRequests.back();
        EXPECT_EQ(asked.left, 0);
        EXPECT_EQ(asked.top, 0);
        EXPECT_EQ(asked.right, size.right);
        EXPECT_EQ(asked.bottom, size.bottom);
        EXPECT_EQ(view->getWindow()->getWidth(), size.right);
        ASSERT_EQ(frame.timers.size(), 1u);
        EXPECT_EQ(frame.timers[0].periodMs, 25u);
        ASSERT_EQ(frame.eventHandlers.size(), 1u);
        EXPECT_EQ(frame.eventHandlers[0].fd, WatchedWindows::fd);

        const int dispatched = windows.dispatches;
        frame.fireDescriptor(WatchedWindows::fd);
        EXPECT_EQ(windows.dispatches, dispatched + 1);

        EXPECT_EQ(view->removed(), vst3::kResultOk);
        EXPECT_FALSE(view->isAttached());
        EXPECT_EQ(view->getWindow(), nullptr);
        EXPECT_EQ(view->getBoundViewMan(), nullptr);
        EXPECT_TRUE(frame.timers.empty()) << "removed unregisters the timer";
        EXPECT_TRUE(frame.eventHandlers.empty()) << "removed unregisters the handler";
    }
    view->setFrame(nullptr);
    EXPECT_EQ(frame.referenceCount(), 1u) << "the view keeps no reference to a frame it was taken from";
}

TEST_F(Vst3Editor, AWindowSystemThatHasGoneStopsTheTimerAndTheWatchedDescriptor)
{
    view->setFrame(&frame);
    for (const bool byDescriptor : {true, false})
    {
        windows.alive = true;
        ASSERT_EQ(attach(&frame), vst3::kResultOk);
        ASSERT_EQ(frame.timers.size(), 1u);
        ASSERT_EQ(frame.eventHandlers.size(), 1u);
        windows.alive = false;
        if (byDescriptor)
            frame.fireDescriptor(WatchedWindows::fd);
        else
            frame.runTimers(25);
        EXPECT_TRUE(frame.timers.empty()) << byDescriptor;
        EXPECT_TRUE(frame.eventHandlers.empty()) << byDescriptor;
        EXPECT_EQ(view->removed(), vst3::kResultOk);
        EXPECT_EQ(view->getWindow(), nullptr);
    }
    windows.alive = true;
    view->setFrame(nullptr);
}

TEST_F(Vst3Editor, WithoutARunLoopTheEditorOpensAndSaysItHasNoTimer)
{
    vst3host::PlugFrame plain(false);
    startLogCapture();
    EXPECT_EQ(attach(&plain), vst3::kResultOk);
    const std::string log = capturedLog();
    EXPECT_NE(view->getWindow(), nullptr);
    EXPECT_NE(log.find("the host offers no run loop, the editor has no timer"), std::string::npos) << log;
    EXPECT_FALSE(plain.resizeRequests.empty());
    // The frame goes before the fixture's.
    view->removed();
    view->setFrame(nullptr);
}

TEST_F(Vst3Editor, TheContentScaleReachesTheWindowAndTheHostsSize)
{
    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    vst3::ViewRect before{};
    view->getSize(&before);
    frame.resizeRequests.clear();
    EXPECT_EQ(view->setContentScaleFactor(1.5f), vst3::kResultTrue);
    EXPECT_FLOAT_EQ(view->getBoundViewMan()->getGUIScale(), 1.5f);
    ASSERT_FALSE(frame.resizeRequests.empty());
    const vst3::ViewRect asked = frame.resizeRequests.back();
    EXPECT_EQ(asked.right, int32_t(before.right * 1.5f));
    EXPECT_EQ(asked.bottom, int32_t(before.bottom * 1.5f));
    vst3::ViewRect after{};
    view->getSize(&after);
    EXPECT_EQ(after.right, asked.right);
    EXPECT_EQ(after.bottom, asked.bottom);
    EXPECT_EQ(view->getWindow()->getWidth(), asked.right);
    EXPECT_EQ(view->getWindow()->getHeight(), asked.bottom);
    view->removed();

    // Given before the parent, the editor opens at the scale.
    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    EXPECT_FLOAT_EQ(view->getBoundViewMan()->getGUIScale(), 1.5f);
    EXPECT_EQ(frame.resizeRequests.back().right, asked.right);
    EXPECT_EQ(view->getWindow()->getWidth(), asked.right);
}

TEST_F(Vst3Editor, AContentScaleOutsideHalfToFourIsRefusedAndChangesNothing)
{
    const struct
    {
        float factor;
        vst3::tresult answer;
    } cases[] = {{0.5f, vst3::kResultTrue},
                 {4.0f, vst3::kResultTrue},
                 {1.25f, vst3::kResultTrue},
                 {0.49f, vst3::kResultFalse},
                 {4.01f, vst3::kResultFalse},
                 {50.0f, vst3::kResultFalse},
                 {1e6f, vst3::kResultFalse},
                 {-1.0f, vst3::kResultFalse},
                 {std::numeric_limits<float>::infinity(), vst3::kResultFalse},
                 {std::numeric_limits<float>::quiet_NaN(), vst3::kResultFalse}};
    // Before the parent, then open.
    for (const bool open : {false, true})
    {
        if (open)
        {
            ASSERT_EQ(attach(&frame), vst3::kResultOk);
        }
        for (const auto& c : cases)
        {
            vst3::ViewRect before{};
            view->getSize(&before);
            EXPECT_EQ(view->setContentScaleFactor(c.factor), c.answer) << c.factor << " open " << open;
            vst3::ViewRect after{};
            view->getSize(&after);
            if (c.answer == vst3::kResultFalse)
            {
                EXPECT_EQ(after.right, before.right) << c.factor << " open " << open;
                EXPECT_EQ(after.bottom, before.bottom) << c.factor << " open " << open;
            }
        }
        EXPECT_FLOAT_EQ(view->getContentScale(), 1.25f) << "the last factor taken";
        if (open)
        {
            EXPECT_FLOAT_EQ(view->getBoundViewMan()->getGUIScale(), 1.25f);
        }
    }
}

TEST(Vst3EditorKeys, HostKeyCodesBecomeTheViewManagersCharacters)
{
    struct Case
    {
        vst3::int16 code;
        int32_t character;
    } cases[] = {{vst3::KEY_F1, 'g'},
                 {vst3::KEY_F2, 'c'},
                 {vst3::KEY_F3, 's'},
                 {vst3::KEY_F4, 'i'},
                 {vst3::KEY_F5, 'h'},
                 {vst3::KEY_SPACE, ' '},
                 {vst3::KEY_RETURN, 13},
                 {vst3::KEY_ESCAPE, 27},
                 {vst3::KEY_LEFT, 28},
                 {vst3::KEY_RIGHT, 29},
                 {vst3::KEY_UP, 30},
                 {vst3::KEY_DOWN, 31},
                 {vst3::KEY_TAB, 0},
                 {vst3::KEY_F6, 0},
                 {vst3::KEY_DELETE, 0},
                 {0, 0},
                 {128, '0'},
                 {129, '1'},
                 {128 + 'R' - '0', 'R'},
                 {128 + 'r' - '0', 'r'}};
    for (const Case& c : cases)
        EXPECT_EQ(ZQ_VST3_ViewInterface::keyCharacter(c.code), c.character) << c.code;

    struct Modifiers
    {
        vst3::int16 host;
        int32_t word;
    } modifiers[] = {{0, 0},
                     {vst3::kShiftKey, 1},
                     {vst3::kCommandKey, 4},
                     {vst3::kAlternateKey, 8},
                     {vst3::kControlKey, 0},
                     {vst3::kShiftKey | vst3::kCommandKey | vst3::kAlternateKey, 13}};
    for (const Modifiers& m : modifiers)
        EXPECT_EQ(ZQ_VST3_ViewInterface::modifierWord(m.host), m.word) << m.host;
}

TEST_F(Vst3Editor, OnKeyDownAnswersWhetherTheEditorTookTheKey)
{
    EXPECT_EQ(view->onKeyDown(0, vst3::KEY_F3, 0), vst3::kResultFalse) << "no editor open";
    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    EXPECT_EQ(view->onKeyDown('\t', vst3::KEY_TAB, 0), vst3::kResultFalse);
    // Alt+R redoes, as in the other formats.
    EXPECT_EQ(view->onKeyDown('r', vst3::int16(128 + 'r' - '0'), vst3::kAlternateKey), vst3::kResultTrue);
    EXPECT_EQ(view->onKeyDown('u', vst3::int16(128 + 'u' - '0'), vst3::kAlternateKey), vst3::kResultTrue);
}

TEST_F(Vst3Editor, AnAutomatableEditReachesTheHostWithItsGesturesAndAnotherOneDoesNot)
{
    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    const int32_t automatable = findPlainParameter(true);
    const int32_t other = findPlainParameter(false);
    ASSERT_GE(automatable, 0);
    ASSERT_GE(other, 0);
    const ZQ_ParameterInfo* info = audioMan->getParamInfo(automatable, false);
    const float value = info->minValue + 0.25f * (info->maxValue - info->minValue);
    view->setParameterGesture(automatable, true);
    view->view_setParameter(automatable, &value);
    view->setParameterGesture(automatable, false);
    const std::string id = std::to_string(info->publishedIndex);
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin " + id, "perform " + id, "end " + id}));
    ASSERT_EQ(handler.values.size(), 1u);
    EXPECT_NEAR(handler.values[0], normalizeParamValue(info, value), 1e-6);
    EXPECT_FLOAT_EQ(audioMan->getParameterValue(automatable, false), value);

    handler.calls.clear();
    const ZQ_ParameterInfo* otherInfo = audioMan->getParamInfo(other, false);
    const float otherValue = otherInfo->maxValue;
    view->setParameterGesture(other, true);
    view->view_setParameter(other, &otherValue);
    view->setParameterGesture(other, false);
    EXPECT_TRUE(handler.calls.empty());
    EXPECT_FLOAT_EQ(audioMan->getParameterValue(other, false), otherValue);
}

TEST_F(Vst3Editor, ThePresetFileIsPostedAsNameAndExtension)
{
    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    ModulePresetList* presets = presetList();
    ASSERT_NE(presets, nullptr);
    const std::string current = presets->getCurrentPresetName();
    struct Case
    {
        const char* file;
        bool posted;
        const char* name;
        const char* extension;
    } cases[] = {
        {"initialize", true, "initialize", ""},
        {"a.b.qmp", true, "a.b", "qmp"},
        {"My.Preset.qmp", true, "My.Preset", "qmp"},
        {".hidden", true, ".hidden", ""},
        {"a.fxp", true, "a", "fxp"},
        {"abcd", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases)
    {
        // No timer runs here, so what was posted stays pending.
        setPresetFile("none.qmp");
        view->presentPresetChanged();
        ASSERT_EQ(presets->getPendingName(), "none");
        setPresetFile(c.file);
        view->presentPresetChanged();
        const std::string expected = c.posted ? c.name : "none";
        EXPECT_EQ(presets->getPendingName(), expected) << c.file;
        EXPECT_EQ(presets->getPendingExtension(), c.posted ? c.extension : "qmp") << c.file;
        EXPECT_EQ(presets->getCurrentPresetName(), current)
            << "the current preset is left to the list's timer";
    }
}

TEST_F(Vst3Editor, ValuesReachTheControlsOnlyWhileTheEditorIsOpen)
{
    const int32_t index = findPlainParameter(true);
    ASSERT_GE(index, 0);
    const ZQ_ParameterInfo* info = audioMan->getParamInfo(index, false);
    const float value = info->maxValue;
    RecordingPort control;
    view->extern_setParameter(index, &value, false); // detached: nothing, and no crash

    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    ASSERT_TRUE(view->connect(&control, index, true));
    view->extern_setParameter(info->publishedIndex, &value, true);
    ASSERT_EQ(control.values.size(), 1u);
    EXPECT_EQ(control.values[0], value);
    // The host's value arrives through the adapter at once on the main thread.
    ASSERT_EQ(plugin->setParamNormalized(vst3::ParamID(info->publishedIndex), 0.0), vst3::kResultOk);
    ASSERT_EQ(control.values.size(), 2u);
    EXPECT_FLOAT_EQ(control.values[1], info->minValue);
    view->connect(&control, index, false);
    view->removed();
    control.values.clear();
    view->extern_setParameter(index, &value, false);
    EXPECT_TRUE(control.values.empty());
    view->setFrame(nullptr);
}

TEST_F(Vst3Editor, IntegerTextsAreRoundedAndOutsideTheirNamesShowTheNumber)
{
    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    int32_t named = -1, count = 0;
    const ZQ_ValueName* names = nullptr;
    for (int32_t i = 0, n = audioMan->getNumAllParameters(); i < n && named < 0; ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, false);
        if (info && info->type == ZQ_PARAM_INTEGER &&
            (count = audioMan->getValueStrings(i, &names, false)) > 1)
            named = i;
    }
    ASSERT_GE(named, 0) << "no integer parameter with value names";
    const ZQ_ParameterInfo* info = audioMan->getParamInfo(named, false);
    char text[64];
    const float nearSecond = info->minValue + 0.6f;
    view->getParameterText(named, &nearSecond, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(names[1], strnlen(names[1], sizeof(ZQ_ValueName))));
    const float beyond = info->minValue + float(count) + 2.0f;
    view->getParameterText(named, &beyond, text, sizeof text);
    EXPECT_EQ(std::string(text), std::to_string(int32_t(beyond)));
    const float below = info->minValue - 1.0f;
    view->getParameterText(named, &below, text, sizeof text);
    EXPECT_EQ(std::string(text), std::to_string(int32_t(below)));
}

TEST_F(Vst3Editor, AModulePresetLeavesTheModuleSelectionAtZeroAndRefreshesTheControls)
{
    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    const ZQ_ParameterInfo* select = audioMan->findParameter("PCore", "SelMod");
    ASSERT_NE(select, nullptr);
    const ZQ_ModuleInfo* module = audioMan->getModuleInfo(1);
    ASSERT_NE(module, nullptr);
    char moduleName[sizeof module->displayName + 1] = {};
    std::memcpy(moduleName, module->displayName, sizeof module->displayName);
    ZQ_IPresetListMaker::setInstance(&maker);
    view->createPresetList(moduleName, moduleName, PresetListModule, 0);

    const int32_t index = findPlainParameter(true);
    RecordingPort control;
    ASSERT_TRUE(view->connect(&control, index, true));
    int32_t length = 0;
    const char* state = audioMan->getStateInfo(&length, nullptr);
    ASSERT_TRUE(state && length > 0);
    const std::vector<uint8_t> bytes(state, state + length);
    EXPECT_TRUE(view->setStateInfo(bytes.data(), bytes.size(), moduleName, 0));
    EXPECT_EQ(audioMan->getParameterValue(select->ParamID, false), 0.0f);
    ASSERT_FALSE(control.values.empty()) << "every control shows the loaded value";
    EXPECT_FLOAT_EQ(control.values.back(), audioMan->getParameterValue(index, false));
    view->connect(&control, index, false);
}

TEST_F(Vst3Editor, AudioThreadChangesReachTheEditorAtTheNextTimerStep)
{
    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    ASSERT_NE(presetList(), nullptr);
    setPresetFile("Program.qmp");
    const std::string posted = "ZQ_VST3_ViewInterface::presentPresetChanged Program qmp";
    const int32_t index = findPlainParameter(true);
    const ZQ_ParameterInfo* info = audioMan->getParamInfo(index, false);
    RecordingPort control;
    ASSERT_TRUE(view->connect(&control, index, true));

    constexpr int blocks = 200;
    std::thread audio(
        [&]
        {
            for (int b = 1; b <= blocks; ++b)
            {
                vst3host::ParameterChanges changes;
                changes.add(vst3::ParamID(info->publishedIndex), 0, double(b % 2));
                processBlock(changes);
            }
        });
    // The host's main loop runs meanwhile.
    for (int step = 0; step < 50; ++step)
        frame.runTimers(25);
    audio.join();
    frame.runTimers(25);
    ASSERT_FALSE(control.values.empty());
    EXPECT_FLOAT_EQ(control.values.back(), info->minValue) << "the last value the host sent";
    view->connect(&control, index, false);

    // A program change waits for the timer. Sequenced: the preset list takes the posted preset on the
    // timer after, and reading the state beside a render call is the engine's business, not this test's.
    vst3host::ParameterChanges change;
    change.add(ZQ_VST3_Processor::programID, 0, 9.0 / 127.0);
    startLogCapture();
    std::thread single([&] { processBlock(change); });
    single.join();
    const std::string onAudioThread = capturedLog();
    EXPECT_EQ(onAudioThread.find(posted), std::string::npos)
        << "nothing of the editor runs on the audio thread";
    startLogCapture();
    frame.runTimers(25);
    const std::string atTimer = capturedLog();
    EXPECT_NE(atTimer.find(posted), std::string::npos) << atTimer;
}

// The editor's "Base Latency" switch changes the latency of a running instance: the host hears of it by
// a latency restart from its own run loop, and what it then reads is the delay the dry signal has.
TEST_F(Vst3Editor, ABaseLatencySwitchReachesTheHostAsTheDelayOfTheDrySignal)
{
    ASSERT_EQ(attach(&frame), vst3::kResultOk);
    // The dry signal alone, well below full scale, so that the output clipper stays linear.
    for (const auto& [key, value] : {std::pair{"Wet", 0.0f}, std::pair{"Dry", 25.0f}})
    {
        const int32_t index = audioMan->findParameterIndex("ZOF2", key);
        ASSERT_GE(index, 0) << key;
        audioMan->setParameterValue(index, value, false);
    }
    std::vector<float> impulse(4096, 0.0f);
    impulse[0] = 0.5f;
    // The host's loop runs for 100 ms of real time: the audio manager's idle timer goes by the clock.
    const auto passHostTime = [this]
    {
        for (int step = 0; step < 4; ++step)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            frame.runTimers(25);
        }
    };
    passHostTime();
    // Back as it began at the end: the setting outlives the instance.
    struct Case
    {
        const char* value;
        vst3::uint32 latency; // the output clipper's 9 at 48 kHz, with or without the base 16
    } cases[] = {{"NO", 9}, {"YES", 25}, {"NO", 9}, {"YES", 25}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        respond(impulse); // the instance runs when the user switches
        const int restarts = latencyRestarts();
        view->sendInterComMessage("AudioMan", "COM_SET_AUDIO_PREF",
                                  (std::string("BaseLatencyBuffer16:") + c.value).c_str());
        passHostTime();
        EXPECT_EQ(latencyRestarts(), restarts + 1);
        // What a host does on a latency restart.
        plugin->setActive(false);
        EXPECT_EQ(plugin->getLatencySamples(), c.latency);
        plugin->setActive(true);
        EXPECT_NEAR(SignalMeasures::centroid(respond(impulse)), c.latency, 0.5);
    }
}
