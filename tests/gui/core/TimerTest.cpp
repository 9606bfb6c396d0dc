#include "PresetListStandIn.h"

#include "formats/common/WindowTestViewMan.h"
#include "support/CapturedLog.h"

#include "engine/ZQ_ParameterInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A bridge that can be disconnected and records what the timer asks of it.
class TimerBridge : public DetachedBridge
{
  public:
    bool isConnected() override { return connected; }
    ZQ_IPresetList* findPresetList(const char* name) override
    {
        return std::string(name) == "Presets" ? &presets : nullptr;
    }
    void refreshAllParameters() override { calls.push_back("refresh"); }
    void pollInterComMessages() override { calls.push_back("poll"); }
    void updateModulatorUsage(bool force) override { calls.push_back(force ? "usage forced" : "usage"); }
    const ZQ_ParameterInfo* findParameter(const char* module, const char* key) override
    {
        return std::string(module) == "PCore" && std::string(key) == "updCplx" ? &selector : nullptr;
    }
    void* getParameterValuePtr(int32_t index) override { return index < 8 ? &values[index] : nullptr; }
    void extern_setParameter(int32_t index, const void*, bool) override
    {
        calls.push_back("push " + std::to_string(index));
    }

    bool connected = true;
    PresetListStandIn presets{"Presets"};
    std::vector<std::string> calls;
    ZQ_ParameterInfo selector = [] {
        ZQ_ParameterInfo info{};
        info.ParamID = 6;
        return info;
    }();
    float values[8] = {};
};

class Client : public ZQ_TimerClient
{
  public:
    Client(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}
    bool timerCallback() override
    {
        journal.push_back(name);
        if (action) action();
        return stay;
    }
    std::string name;
    std::vector<std::string>& journal;
    bool stay = true;
    std::function<void()> action;
};

class TimerTest : public testing::Test
{
  protected:
    void SetUp() override { viewMan.makeRoot({0, 0, 50, 50}); }
    std::vector<std::string> tick()
    {
        journal.clear();
        viewMan.timer();
        return journal;
    }
    bool hasDirtyRect() const
    {
        for (const ZQ_Rect& r : viewMan.getDirtyRects())
            if (r.w * r.h > 1.0f) return true;
        return false;
    }

    TimerBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    std::vector<std::string> journal;
};
} // namespace

TEST_F(TimerTest, AClientAnsweringFalseIsRemovedAtTheEndOfItsTick)
{
    Client a("a", journal), b("b", journal), c("c", journal);
    for (Client* client : {&a, &b, &c})
        viewMan.addTimerClient(client);
    b.stay = false;
    EXPECT_EQ(tick(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(viewMan.hasTimerClient(&b));
    EXPECT_EQ(tick(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(TimerTest, AClientRemovedDuringTheLoopIsStillCalledInThatTickIfItComesLater)
{
    Client a("a", journal), b("b", journal), c("c", journal);
    for (Client* client : {&a, &b, &c})
        viewMan.addTimerClient(client);
    a.action = [&] { viewMan.removeTimerClient(&c); };
    EXPECT_EQ(tick(), (std::vector<std::string>{"a", "b", "c"}));
    a.action = nullptr;
    EXPECT_EQ(tick(), (std::vector<std::string>{"a", "b"}));
    // Outside the loop a removal is immediate and keeps the others' order.
    viewMan.removeTimerClient(&a);
    EXPECT_EQ(tick(), std::vector<std::string>{"b"});
}

TEST_F(TimerTest, PresetStepsTakeOneTickEach)
{
    struct Case
    {
        int32_t steps;
        size_t count;
        const char* call;
    } cases[] = {{10, 10, "next"}, {-3, 3, "previous"}, {0, 0, ""}};
    for (const Case& c : cases)
    {
        bridge.presets.calls.clear();
        viewMan.setPendingPresetSteps(c.steps);
        for (size_t i = 1; i <= c.count; ++i)
        {
            viewMan.timer();
            ASSERT_EQ(bridge.presets.calls.size(), i);
            EXPECT_EQ(bridge.presets.calls.back(), c.call);
        }
        viewMan.timer();
        EXPECT_EQ(bridge.presets.calls.size(), c.count);
        EXPECT_EQ(viewMan.getPendingPresetSteps(), 0);
    }
}

TEST_F(TimerTest, AWheelGestureEndsWhenItsCountdownRunsOut)
{
    struct Wheeled : TestControl
    {
        using TestControl::TestControl;
        void endMouseWheel() override { ++ends; }
        int32_t ends = 0;
    };
    auto* control = new Wheeled(&viewMan, {0, 0, 10, 10});
    viewMan.getRootControl()->addChildControl(control);
    viewMan.setWheelControl(control, 3);
    viewMan.timer();
    viewMan.timer();
    EXPECT_EQ(control->ends, 0);
    viewMan.timer();
    EXPECT_EQ(control->ends, 1);
    EXPECT_EQ(viewMan.getWheelControl(), nullptr);
}

TEST_F(TimerTest, ADisconnectedInterfaceLogsAndNothingElseRuns)
{
    Client a("a", journal);
    viewMan.addTimerClient(&a);
    viewMan.requestParameterRefresh();
    viewMan.setPendingPresetSteps(1);
    ZQ_Rect dirty{0, 0, 10, 10};
    viewMan.invalidateRect(&dirty);
    bridge.connected = false;
    bridge.calls.clear();
    startLogCapture();
    EXPECT_TRUE(tick().empty());
    EXPECT_NE(capturedLog().find("Timer call when Interface is disconnected"), std::string::npos);
    EXPECT_TRUE(bridge.calls.empty());
    EXPECT_TRUE(bridge.presets.calls.empty());
    EXPECT_TRUE(hasDirtyRect()); // not painted

    bridge.connected = true;
    EXPECT_EQ(tick(), std::vector<std::string>{"a"});
    EXPECT_EQ(bridge.presets.calls, std::vector<std::string>{"next"});
    EXPECT_EQ(bridge.calls.front(), "refresh");
    EXPECT_FALSE(hasDirtyRect());
}

TEST_F(TimerTest, RequestsAreServedOnceInTheTicksOrder)
{
    viewMan.timer(); // the construction's own interface update
    bridge.calls.clear();
    viewMan.requestParameterRefresh();
    viewMan.requestInterfaceUpdate(1);
    viewMan.requestInterfaceUpdate(0); // a later plain request keeps it forced
    bridge.values[6] = 3.0f;           // updCplx names parameter 3
    viewMan.timer();
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"refresh", "poll", "push 3", "usage forced"}));
    bridge.calls.clear();
    bridge.values[6] = 0.0f;
    viewMan.timer();
    EXPECT_EQ(bridge.calls, std::vector<std::string>{"poll"});
}

TEST_F(TimerTest, AbsolutelyNoDrawingStopsTheTick)
{
    bridge.calls.clear();
    viewMan.setAbsolutelyNoDrawing(true);
    startLogCapture();
    viewMan.timer();
    EXPECT_NE(capturedLog().find("absolutelyNoDrawing"), std::string::npos);
    EXPECT_TRUE(bridge.calls.empty());
    viewMan.setAbsolutelyNoDrawing(false);
    viewMan.timer();
    EXPECT_FALSE(bridge.calls.empty());
}

TEST_F(TimerTest, LayoutClientsAreRemovedWithEveryOccurrence)
{
    struct Layout : ZQ_LayoutClient
    {
        void layoutChanged() override {}
    } first, second;
    viewMan.addLayoutClient(&first);
    viewMan.addLayoutClient(&second);
    viewMan.addLayoutClient(&first);
    viewMan.removeLayoutClient(&first);
    EXPECT_EQ(viewMan.getNumLayoutClients(), 1u);
}
