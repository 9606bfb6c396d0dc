// The editor of the CLAP plug-in. The gui interface itself is asked of the built bundle; everything
// that needs a window runs on the adapter linked into this program, whose editor windows the test's
// offscreen back end takes (ZQ_WindowBackend::setCurrent).
#include "ClapEditorInstance.h"

#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/clap/ZQ_CLAP_Plugin.h"
#include "formats/clap/ZQ_CLAP_View_Interface.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "foundation/ZQ_Object.h"
#include "foundation/ZQ_TimerClient.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "platform/ZQ_Timer.h"
#include "support/CapturedLog.h"
#include "support/PlainParameter.h"
#include "support/RecordingPort.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Options = ClapTestHost::Options;

// Offscreen windows with a descriptor for the host to watch, as the X11 back end has.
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

// Counts the steps of a view manager's timer.
struct TimerCounter : ZQ_TimerClient
{
    bool timerCallback() override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

// Messages of the scale change the editor's objects receive.
struct ScaleListener : ZQ_Object
{
    explicit ScaleListener(ZQ_ObjectHost* host) : ZQ_Object(host) {}
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_ScaleChanged) ++scaleChanges;
        ZQ_Object::receiveMessage(sender, message, param, data);
    }
    int scaleChanges = 0;
};

// Without the product's data folder the editor opens on its "no GUI resources" pane, at that pane's size.
const auto fallbackPaneSize = std::make_pair(600u, 400u);

class ClapEditor : public testing::Test
{
  protected:
    void SetUp() override { ZQ_WindowBackend::setCurrent(&windows); }
    void TearDown() override { ZQ_WindowBackend::setCurrent(nullptr); }

    WatchedWindows windows;
};

struct Event
{
    uint16_t type;
    clap_id id;
    double value;
};

std::vector<Event> eventsOf(const ClapOutputEvents& out)
{
    std::vector<Event> events;
    for (size_t i = 0; i < out.events.size(); ++i)
    {
        const clap_event_header& header = out.header(i);
        if (header.type == CLAP_EVENT_PARAM_VALUE)
        {
            const auto& value = reinterpret_cast<const clap_event_param_value&>(header);
            events.push_back({header.type, value.param_id, value.value});
        }
        else if (header.type == CLAP_EVENT_PARAM_GESTURE_BEGIN || header.type == CLAP_EVENT_PARAM_GESTURE_END)
            events.push_back({header.type, reinterpret_cast<const clap_event_param_gesture&>(header).param_id, 0});
    }
    return events;
}
} // namespace

TEST(ClapGui, OffersAnEmbeddedX11EditorOfItsOwnSize)
{
    ClapTestInstance i;
    ASSERT_TRUE(i.plugin);
    const auto* gui = i.host.extension<clap_plugin_gui>(i.plugin, CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    struct Case
    {
        const char* api;
        bool floating;
        bool supported;
    } cases[] = {
        {CLAP_WINDOW_API_X11, false, true},      {CLAP_WINDOW_API_X11, true, false},
        {CLAP_WINDOW_API_WIN32, false, false},   {CLAP_WINDOW_API_COCOA, false, false},
        {CLAP_WINDOW_API_WAYLAND, false, false}, {"X11", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(gui->is_api_supported(i.plugin, c.api, c.floating), c.supported) << c.api << c.floating;
        EXPECT_EQ(gui->create(i.plugin, c.api, c.floating), c.supported) << c.api << c.floating;
        if (c.supported) gui->destroy(i.plugin);
    }
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(i.plugin, &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);

    ASSERT_TRUE(gui->create(i.plugin, CLAP_WINDOW_API_X11, false));
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(gui->get_size(i.plugin, &width, &height));
    EXPECT_EQ(width, 1000u) << "the product's editor, as it opens";
    EXPECT_EQ(height, 700u);
    width = height = 7;
    ASSERT_TRUE(gui->adjust_size(i.plugin, &width, &height)) << "the editor keeps its own size";
    EXPECT_EQ(width, 1000u);
    EXPECT_EQ(height, 700u);
    EXPECT_FALSE(gui->can_resize(i.plugin)) << "only the editor's own size switch resizes it";
    clap_gui_resize_hints hints{};
    EXPECT_FALSE(gui->get_resize_hints(i.plugin, &hints));
    EXPECT_FALSE(gui->set_size(i.plugin, 640, 480)) << "no window yet";
    clap_window window{CLAP_WINDOW_API_X11, {}};
    EXPECT_FALSE(gui->set_transient(i.plugin, &window));
    gui->suggest_title(i.plugin, "Track 1");
    EXPECT_TRUE(gui->show(i.plugin));
    EXPECT_TRUE(gui->hide(i.plugin));
    gui->destroy(i.plugin);
    EXPECT_FALSE(i.host.logged("clap_plugin_gui"));

    EXPECT_FALSE(gui->set_parent(i.plugin, &window));
    EXPECT_TRUE(i.host.logged("clap_plugin_gui.set_parent called before clap_plugin_gui.create"));
}

TEST_F(ClapEditor, ASecondParentReplacesViewInterfaceAndWindow)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    const uintptr_t first = editor.adapter->getWindow()->getHandle();
    EXPECT_EQ(editor.size(), fallbackPaneSize);
    // The first bridge is marked by a load, which the second one knows nothing of.
    editor.bridge().setStateInfo(reinterpret_cast<const uint8_t*>(""), 0, "", 0);
    ASSERT_TRUE(editor.bridge().ignoresNextPresetNotification());

    ASSERT_TRUE(editor.open());
    EXPECT_FALSE(editor.bridge().ignoresNextPresetNotification());
    const uintptr_t second = editor.adapter->getWindow()->getHandle();
    EXPECT_NE(second, first);
    EXPECT_EQ(windows.getPixels(first).size(), 0u) << "the first window is gone";
    EXPECT_EQ(windows.getWindowCount(), 2u) << "the host's window and one editor";
    // The plug-in's timer waits through the change of editors.
    EXPECT_EQ(editor.host.registeredTimers, (std::vector<uint32_t>{33, 25, 25}));
    EXPECT_EQ(editor.host.unregisteredTimers.size(), 2u);
    EXPECT_EQ(editor.host.registeredFds.size(), 2u);
    EXPECT_EQ(editor.host.unregisteredFds.size(), 1u);
}

TEST_F(ClapEditor, OnlyAutomatableEditsReachTheHostAndBetweenTheirGestures)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    ZQ_AudioMan& audioMan = editor.audioMan();
    ZQ_CLAP_View_Interface& bridge = editor.bridge();

    const int32_t plain = findPlainParameter(audioMan, false);
    ASSERT_GE(plain, 0);
    const float plainValue = audioMan.getParamInfo(plain, false)->maxValue;
    ASSERT_NE(audioMan.getParameterValue(plain, false), plainValue);
    bridge.view_setParameter(plain, &plainValue);
    EXPECT_EQ(audioMan.getParameterValue(plain, false), plainValue) << "at once";

    const clap_id wet = editor.find("ZOF2", "Wet");
    ASSERT_NE(wet, CLAP_INVALID_ID);
    const int32_t wetIndex = editor.internal(wet);
    const float before = audioMan.getParameterValue(wetIndex, false);
    const float wetValue = before == 30.0f ? 40.0f : 30.0f;
    bridge.setParameterGesture(wetIndex, true);
    bridge.view_setParameter(wetIndex, &wetValue);
    bridge.setParameterGesture(wetIndex, false);
    EXPECT_EQ(audioMan.getParameterValue(wetIndex, false), before) << "the host's next block sets it";

    ClapOutputEvents out;
    editor.run(0, nullptr, &out);
    const std::vector<Event> events = eventsOf(out);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(events[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(events[1].value, double(wetValue));
    EXPECT_EQ(events[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    for (const Event& event : events)
        EXPECT_EQ(event.id, wet);
    EXPECT_EQ(audioMan.getParameterValue(wetIndex, false), wetValue);
}

TEST_F(ClapEditor, AStateLoadFromTheEditorSkipsOnePresetNotificationAndAsksForARescan)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    const std::string state = editor.save();
    const int rescans = editor.host.rescans;
    ZQ_CLAP_View_Interface& bridge = editor.bridge();
    bridge.setStateInfo(reinterpret_cast<const uint8_t*>(state.data()), state.size(), "", 0);
    EXPECT_EQ(editor.host.rescans, rescans + 1);
    EXPECT_TRUE(bridge.ignoresNextPresetNotification());

    startLogCapture();
    bridge.presentPresetChanged();
    bridge.presentPresetChanged();
    const std::string log = capturedLog();
    const size_t first = log.find("ignorePresetNotification true");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("ignorePresetNotification true", first + 1), std::string::npos) << "only once";
    EXPECT_NE(log.find("presentPresetChanged saved in state is", first), std::string::npos)
        << "the second notification does its own part again";
    EXPECT_FALSE(bridge.ignoresNextPresetNotification());
}

TEST_F(ClapEditor, TheWindowTakesASizeOnlyWhenTheHostAgrees)
{
    for (const bool accepted : {true, false})
    {
        Options options;
        options.resizeAccepted = accepted;
        EditorInstance editor(windows, options);
        ASSERT_TRUE(editor.open());
        EXPECT_EQ(editor.host.resizeRequests.back(), fallbackPaneSize) << "asked as it opens";
        ScaleListener listener(editor.adapter->getViewMan()->getHost());
        editor.bridge().requestWindowSize(1000, 700);
        EXPECT_EQ(editor.host.resizeRequests.back(), std::make_pair(1000u, 700u));
        const auto expected = accepted ? std::make_pair(1000u, 700u) : fallbackPaneSize;
        EXPECT_EQ(editor.size(), expected) << accepted;
        int32_t width = 0, height = 0;
        ASSERT_TRUE(windows.getSize(editor.adapter->getWindow()->getHandle(), width, height));
        EXPECT_EQ(std::make_pair(uint32_t(width), uint32_t(height)), expected) << accepted;
        EXPECT_EQ(listener.scaleChanges > 0, accepted) << "the view manager is told only of a size it has";
    }
}

TEST_F(ClapEditor, AnOpenEditorKeepsItsOwnSizeWhateverTheHostSets)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    const auto own = editor.size();
    const uintptr_t handle = editor.adapter->getWindow()->getHandle();
    const std::pair<uint32_t, uint32_t> asked[] = {
        {640, 480}, {1, 1}, {0, 0}, {UINT32_MAX, UINT32_MAX}, {own.first + 1, own.second}, {own.first, 0}};
    for (const auto& [width, height] : asked)
    {
        EXPECT_FALSE(editor.gui->set_size(editor.plugin, width, height)) << width << " x " << height;
        EXPECT_EQ(editor.size(), own) << width << " x " << height;
        uint32_t adjustedWidth = width, adjustedHeight = height;
        ASSERT_TRUE(editor.gui->adjust_size(editor.plugin, &adjustedWidth, &adjustedHeight));
        EXPECT_EQ(std::make_pair(adjustedWidth, adjustedHeight), own) << width << " x " << height;
    }
    int32_t width = 0, height = 0;
    ASSERT_TRUE(windows.getSize(handle, width, height));
    EXPECT_EQ(std::make_pair(uint32_t(width), uint32_t(height)), own) << "the window never moved";
    EXPECT_TRUE(editor.gui->set_size(editor.plugin, own.first, own.second)) << "the size it has";
}

TEST_F(ClapEditor, TheHostIsAskedForASizeOnlyWhenItChanges)
{
    const struct
    {
        double scale;
        bool hostAskedFirst; // get_size before set_parent
        std::pair<uint32_t, uint32_t> opened;
    } cases[] = {{1.0, false, fallbackPaneSize},
                 {1.0, true, fallbackPaneSize},
                 {2.0, false, {2 * fallbackPaneSize.first, 2 * fallbackPaneSize.second}},
                 {2.0, true, {2 * fallbackPaneSize.first, 2 * fallbackPaneSize.second}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.scale << (c.hostAskedFirst ? " asked first" : ""));
        EditorInstance editor(windows);
        editor.created = editor.gui->create(editor.plugin, CLAP_WINDOW_API_X11, false);
        ASSERT_TRUE(editor.gui->set_scale(editor.plugin, c.scale));
        if (c.hostAskedFirst) editor.size();
        ASSERT_TRUE(editor.open());
        using Sizes = std::vector<std::pair<uint32_t, uint32_t>>;
        EXPECT_EQ(editor.host.resizeRequests, Sizes{c.opened}) << "once, for the size the editor took";
        editor.bridge().requestWindowSize(int32_t(c.opened.first), int32_t(c.opened.second));
        EXPECT_EQ(editor.host.resizeRequests, Sizes{c.opened}) << "the host has that size";
        EXPECT_EQ(editor.size(), c.opened);
        // Another parent is another window of the host, which learns the size anew.
        editor.close();
        ASSERT_TRUE(editor.open());
        EXPECT_EQ(editor.host.resizeRequests, (Sizes{c.opened, c.opened}));
    }
}

TEST_F(ClapEditor, AScaleOutsideHalfToFourIsRefusedAndChangesNothing)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    const auto plain = editor.size();
    const struct
    {
        double scale;
        bool taken;
    } cases[] = {{0.5, true},
                 {4.0, true},
                 {1.5, true},
                 {0.49, false},
                 {4.01, false},
                 {50.0, false},
                 {1e6, false},
                 {0.0, false},
                 {-2.0, false},
                 {std::numeric_limits<double>::infinity(), false},
                 {std::numeric_limits<double>::quiet_NaN(), false}};
    auto expected = plain;
    for (const auto& c : cases)
    {
        EXPECT_EQ(editor.gui->set_scale(editor.plugin, c.scale), c.taken) << c.scale;
        if (c.taken)
            expected = {uint32_t(std::floor(float(c.scale) * float(plain.first))),
                        uint32_t(std::floor(float(c.scale) * float(plain.second)))};
        EXPECT_EQ(editor.size(), expected) << c.scale;
    }
    EXPECT_FLOAT_EQ(editor.adapter->getViewMan()->getGUIScale(), 1.5f) << "the last scale taken";
}

TEST_F(ClapEditor, AHundredEditsWhileTheHostDoesNotProcessLoseNothing)
{
    // Inactive, the host flushes on the main thread; active but not processing, on the audio thread,
    // with the editor's timer moving the rest into the ring between flushes.
    for (const bool active : {false, true})
    {
        EditorInstance editor(windows);
        ASSERT_TRUE(editor.open());
        if (!active)
        {
            editor.plugin->deactivate(editor.plugin);
            editor.active = false;
        }
        const clap_id wet = editor.find("ZOF2", "Wet");
        const clap_id dry = editor.find("ZOF2", "Dry");
        ASSERT_NE(wet, CLAP_INVALID_ID);
        ASSERT_NE(dry, CLAP_INVALID_ID);
        ZQ_CLAP_View_Interface& bridge = editor.bridge();
        const int32_t wetIndex = editor.internal(wet), dryIndex = editor.internal(dry);
        for (int gesture = 0; gesture < 4; ++gesture)
        {
            bridge.setParameterGesture(wetIndex, true);
            for (int i = 1; i <= 25; ++i)
            {
                const float value = float(gesture * 25 + i) * 0.5f;
                bridge.view_setParameter(wetIndex, &value);
                const float other = float(i);
                if (i % 5 == 0) bridge.view_setParameter(dryIndex, &other);
            }
            bridge.setParameterGesture(wetIndex, false);
        }
        EXPECT_GT(editor.host.flushRequests, 0) << active;

        std::vector<Event> events;
        for (int round = 0; round < 10 && (round == 0 || editor.adapter->getEditorBacklogSize() > 0); ++round)
        {
            if (round > 0) editor.host.runTimers(editor.plugin, 25);
            ClapOutputEvents out;
            editor.flush(out);
            for (const Event& event : eventsOf(out))
                events.push_back(event);
        }
        EXPECT_EQ(editor.adapter->getEditorBacklogSize(), 0u) << active;

        int begins = 0, ends = 0, open = 0;
        double lastWet = -1.0, lastDry = -1.0;
        for (const Event& event : events)
        {
            if (event.id == dry && event.type == CLAP_EVENT_PARAM_VALUE) lastDry = event.value;
            if (event.id != wet) continue;
            if (event.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) ++begins, ++open;
            if (event.type == CLAP_EVENT_PARAM_GESTURE_END) ++ends, --open;
            if (event.type == CLAP_EVENT_PARAM_VALUE)
            {
                EXPECT_EQ(open, 1) << "a value inside its gesture";
                lastWet = event.value;
            }
        }
        EXPECT_EQ(begins, 4) << active;
        EXPECT_EQ(ends, 4) << active;
        EXPECT_EQ(lastWet, 50.0) << active;
        EXPECT_EQ(lastDry, 25.0) << active;
        EXPECT_EQ(editor.audioMan().getParameterValue(wetIndex, false), 50.0f) << active;
        EXPECT_EQ(editor.audioMan().getParameterValue(dryIndex, false), 25.0f) << active;
    }
}

TEST_F(ClapEditor, ScaleTwoDoublesThePixelsAndTheWindowShowsThemAll)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    ZQ_AGG_Context* context = editor.adapter->getViewMan()->getScreenContext();
    const int32_t width = context->getWidth(), height = context->getHeight();
    ASSERT_GT(width, 0);
    ASSERT_TRUE(editor.gui->set_scale(editor.plugin, 2.0));
    EXPECT_EQ(context->getWidth(), 2 * width);
    EXPECT_EQ(context->getHeight(), 2 * height);
    EXPECT_EQ(editor.size(), std::make_pair(uint32_t(2 * width), uint32_t(2 * height)));

    // A paint of the (cleared) window presents the whole scaled editor.
    const uintptr_t handle = editor.adapter->getWindow()->getHandle();
    windows.resize(handle, 2 * width, 2 * height);
    ZQ_WindowEvent paint;
    paint.type = ZQ_WindowEvent::Paint;
    paint.width = 2 * width;
    paint.height = 2 * height;
    windows.inject(handle, paint);
    const std::vector<uint32_t>& shown = windows.getPixels(handle);
    ASSERT_EQ(shown.size(), size_t(4 * width * height));
    const uint32_t* drawn = context->getPixels();
    size_t differing = 0;
    for (int32_t y = 0; y < 2 * height; ++y)
        for (int32_t x = 0; x < 2 * width; ++x)
            if (shown[size_t(y * 2 * width + x)] != drawn[size_t(y * context->getStride() + x)]) ++differing;
    EXPECT_EQ(differing, 0u);
}

// Each host timer is a wake-up of the host: one runs the plug-in at a time. The editor's runs the
// process's timers too while it is open; the plug-in's own does between activate and deactivate.
TEST_F(ClapEditor, OneHostTimerRunsThePluginAtATime)
{
    static int fired = 0;
    const uintptr_t processTimer = ZQ_Timer::start(1, [](uintptr_t) { ++fired; });
    auto periods = [](const ClapTestHost& host)
    {
        std::vector<uint32_t> live;
        for (const auto& timer : host.liveTimers)
            live.push_back(timer.period);
        return live;
    };
    using Periods = std::vector<uint32_t>;
    {
        EditorInstance editor(windows);
        EXPECT_EQ(periods(editor.host), Periods{33});
        ASSERT_TRUE(editor.open());
        EXPECT_EQ(periods(editor.host), Periods{25});
        editor.host.runTimers(editor.plugin, 25);
        fired = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        editor.host.runTimers(editor.plugin, 25);
        EXPECT_GT(fired, 0) << "the editor's timer runs the process's timers";
        editor.close();
        EXPECT_EQ(periods(editor.host), Periods{33});
        // Deactivated with the editor open: nothing is left once the editor closes.
        ASSERT_TRUE(editor.open());
        editor.plugin->deactivate(editor.plugin);
        editor.active = false;
        EXPECT_EQ(periods(editor.host), Periods{25});
        editor.close();
        EXPECT_EQ(periods(editor.host), Periods{});
        // Activated with the editor open: the plug-in's timer waits for the editor to close.
        ASSERT_TRUE(editor.open());
        editor.active = editor.plugin->activate(editor.plugin, 48000.0, 1, 512);
        ASSERT_TRUE(editor.active);
        EXPECT_EQ(periods(editor.host), Periods{25});
        editor.close();
        EXPECT_EQ(periods(editor.host), Periods{33});
    }
    ZQ_Timer::stop(processTimer);
}

TEST_F(ClapEditor, DestroyEndsTheEditorsTimerAndDescriptor)
{
    struct Case
    {
        bool fdSupport;
        int dispatchesPerStep; // each step ends with the events its drawing read off the descriptor
    } cases[] = {{true, 1}, {false, 1}};
    for (const Case& c : cases)
    {
        Options options;
        options.fdSupport = c.fdSupport;
        EditorInstance editor(windows, options);
        ASSERT_TRUE(editor.open());
        const std::vector<int> watched = c.fdSupport ? std::vector<int>{WatchedWindows::fd} : std::vector<int>{};
        EXPECT_EQ(editor.host.registeredFds, watched);
        const int before = windows.dispatches;
        editor.host.runTimers(editor.plugin, 25);
        EXPECT_EQ(windows.dispatches - before, c.dispatchesPerStep) << c.fdSupport;
        if (c.fdSupport)
        {
            const auto* fd = editor.host.extension<clap_plugin_posix_fd_support>(editor.plugin,
                                                                                 CLAP_EXT_POSIX_FD_SUPPORT);
            fd->on_fd(editor.plugin, WatchedWindows::fd, CLAP_POSIX_FD_READ);
            EXPECT_EQ(windows.dispatches - before, 2);
        }
        ASSERT_EQ(editor.host.liveTimers.size(), 1u);
        const clap_id editorTimer = editor.host.liveTimers[0].id;
        editor.close();
        EXPECT_EQ(editor.host.unregisteredFds, watched);
        ASSERT_EQ(editor.host.unregisteredTimers.size(), 2u);
        EXPECT_EQ(editor.host.unregisteredTimers[1], editorTimer);
        EXPECT_EQ(editor.adapter->getWindow(), nullptr);
        EXPECT_EQ(editor.adapter->getViewMan(), nullptr);
        EXPECT_NE(editor.adapter->getViewInterface(), nullptr) << "the bridge stays until the next editor";
        EXPECT_EQ(editor.size(), std::make_pair(1000u, 700u));
    }
}

TEST_F(ClapEditor, AWindowSystemThatHasGoneClosesTheEditorsTimerDescriptorAndWindow)
{
    for (const bool byDescriptor : {true, false})
    {
        windows.alive = true;
        EditorInstance editor(windows);
        ASSERT_TRUE(editor.open());
        ASSERT_EQ(editor.host.registeredFds, std::vector<int>{WatchedWindows::fd});
        ASSERT_EQ(editor.host.liveTimers.size(), 1u);
        const clap_id editorTimer = editor.host.liveTimers[0].id;
        const size_t unregisteredBefore = editor.host.unregisteredTimers.size();
        windows.alive = false;
        if (byDescriptor)
            editor.host.extension<clap_plugin_posix_fd_support>(editor.plugin, CLAP_EXT_POSIX_FD_SUPPORT)
                ->on_fd(editor.plugin, WatchedWindows::fd, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR);
        else
            editor.host.runTimers(editor.plugin, 25);
        EXPECT_EQ(editor.host.unregisteredFds, std::vector<int>{WatchedWindows::fd}) << byDescriptor;
        ASSERT_EQ(editor.host.unregisteredTimers.size(), unregisteredBefore + 1) << byDescriptor;
        EXPECT_EQ(editor.host.unregisteredTimers.back(), editorTimer) << byDescriptor;
        EXPECT_EQ(editor.adapter->getWindow(), nullptr) << byDescriptor;
        // The host's destroy afterwards finds nothing more to stop.
        editor.close();
        EXPECT_EQ(editor.host.unregisteredFds.size(), 1u);
        EXPECT_EQ(editor.host.unregisteredTimers.size(), unregisteredBefore + 1);
    }
    windows.alive = true;
}

TEST_F(ClapEditor, EveryEditorTicksOncePerTwentyFiveMillisecondsOfHostTime)
{
    EditorInstance first(windows), second(windows);
    ASSERT_TRUE(first.open());
    ASSERT_TRUE(second.open());
    TimerCounter firstCount, secondCount;
    first.adapter->getViewMan()->addTimerClient(&firstCount);
    second.adapter->getViewMan()->addTimerClient(&secondCount);
    // A timer client is called once a step, however many editors share the process.
    first.host.runTimers(first.plugin, 25);
    second.host.runTimers(second.plugin, 25);
    EXPECT_EQ(firstCount.calls, 1);
    EXPECT_EQ(secondCount.calls, 1);
    first.host.runTimers(first.plugin, 250);
    second.host.runTimers(second.plugin, 250);
    EXPECT_EQ(firstCount.calls, 11);
    EXPECT_EQ(secondCount.calls, 11);
    first.adapter->getViewMan()->removeTimerClient(&firstCount);
    second.adapter->getViewMan()->removeTimerClient(&secondCount);
}

TEST_F(ClapEditor, ValuesTheHostSetsOnTheAudioThreadReachTheControlsAtTheNextTimerStep)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    const clap_id wet = editor.find("ZOF2", "Wet");
    ASSERT_NE(wet, CLAP_INVALID_ID);
    RecordingPort control;
    ASSERT_TRUE(editor.bridge().connect(&control, editor.internal(wet), true));

    constexpr int blocks = 200;
    std::atomic<bool> known{false};
    std::thread audio(
        [&]
        {
            // The host knows this thread as its audio thread before the first call.
            while (!known.load(std::memory_order_acquire))
                std::this_thread::yield();
            editor.plugin->start_processing(editor.plugin);
            for (int b = 1; b <= blocks; ++b)
            {
                ClapInputEvents events;
                events.addValue(wet, double(b % 100));
                std::vector<float> in(64, 0.0f), outLeft(64), outRight(64);
                float* inputs[2] = {in.data(), in.data()};
                float* outputs[2] = {outLeft.data(), outRight.data()};
                const clap_audio_buffer inPort{inputs, nullptr, 2, 0, 0};
                clap_audio_buffer outPort{outputs, nullptr, 2, 0, 0};
                const clap_process block{-1, 64, nullptr, &inPort, &outPort, 1, 1, &events.list, nullptr};
                editor.plugin->process(editor.plugin, &block);
            }
            editor.plugin->stop_processing(editor.plugin);
        });
    editor.host.audioThread = audio.get_id();
    known.store(true, std::memory_order_release);
    // The main thread's timer runs meanwhile, as a host's would.
    for (int step = 0; step < 50; ++step)
        editor.host.runTimers(editor.plugin, 25);
    audio.join();
    editor.host.runTimers(editor.plugin, 25);
    ASSERT_FALSE(control.values.empty());
    EXPECT_EQ(control.values.back(), float(blocks % 100));
    editor.bridge().connect(&control, editor.internal(wet), false);
}

namespace
{
// The host's timers run for 100 ms of real time, as its loop would run them: the audio manager's idle
// timer goes by the clock.
void passHostTime(EditorInstance& editor)
{
    for (int step = 0; step < 4; ++step)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        editor.host.runTimers(editor.plugin, 25);
    }
}
} // namespace

// The editor's "Base Latency" switch changes the latency of a running instance. CLAP lets it change only
// inside activate: the host hears of it by a restart request, then by latency.changed inside the activate
// that follows, and what it reads there is the delay the dry signal has from then on.
TEST_F(ClapEditor, ABaseLatencySwitchReachesTheHostAsTheDelayOfTheDrySignal)
{
    EditorInstance editor(windows);
    ASSERT_TRUE(editor.open());
    editor.host.latencyExtension = editor.host.extension<clap_plugin_latency>(editor.plugin, CLAP_EXT_LATENCY);
    editor.host.latencyPlugin = editor.plugin;
    // The dry signal alone, well below full scale, so that the output clipper stays linear.
    ClapInputEvents mix;
    mix.addValue(editor.find("ZOF2", "Wet"), 0.0);
    mix.addValue(editor.find("ZOF2", "Dry"), 25.0);
    editor.run(0, &mix);
    passHostTime(editor);
    std::vector<float> impulse(4096, 0.0f);
    impulse[0] = 0.5f;

    // Back as it began at the end: the setting outlives the instance.
    struct Case
    {
        const char* value;
        uint32_t latency; // the output clipper's 9 at 48 kHz, with or without the base 16
    } cases[] = {{"NO", 9}, {"YES", 25}, {"NO", 9}, {"YES", 25}};
    int restarts = editor.host.restartRequests;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        editor.respond(impulse); // the instance runs when the user switches
        editor.bridge().sendInterComMessage("AudioMan", "COM_SET_AUDIO_PREF",
                                            (std::string("BaseLatencyBuffer16:") + c.value).c_str());
        passHostTime(editor);
        EXPECT_EQ(editor.host.restartRequests, ++restarts) << "an active plug-in asks for a restart";
        const size_t told = editor.host.latencyChanges.size();
        editor.restart();
        ASSERT_EQ(editor.host.latencyChanges.size(), told + 1) << "latency.changed inside activate";
        EXPECT_EQ(editor.host.latencyChanges.back(), c.latency);
        EXPECT_NEAR(SignalMeasures::centroid(editor.respond(impulse)), c.latency, 0.5);
        passHostTime(editor);
        EXPECT_EQ(editor.host.restartRequests, restarts) << "nothing is left to tell";
    }
}
