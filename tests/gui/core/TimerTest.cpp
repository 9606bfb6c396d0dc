#include "formats/common/WindowTestViewMan.h"
#include "support/CapturedLog.h"

#include "engine/ZQ_ParameterInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A bridge that can be disconnected and records what the timer asks of it.
class TimerBridge : public DetachedBridge
{
  public:
    bool isConnected() override { return connected; }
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
    std::vector<std::string> calls;
    ZQ_ParameterInfo selector = [] {
        ZQ_ParameterInfo info{};
        info.ParamID = 6;
        return info;
    }();
    float values[8] = {};
};

class TimerTest : public testing::Test
{
  protected:
    void SetUp() override { viewMan.makeRoot({0, 0, 50, 50}); }
    bool hasDirtyRect() const
    {
        for (const ZQ_Rect& r : viewMan.getDirtyRects())
            if (r.w * r.h > 1.0f) return true;
        return false;
    }

    TimerBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
};
} // namespace

TEST_F(TimerTest, ADisconnectedInterfaceLogsAndNothingElseRuns)
{
    viewMan.requestParameterRefresh();
    ZQ_Rect dirty{0, 0, 10, 10};
    viewMan.invalidateRect(&dirty);
    bridge.connected = false;
    bridge.calls.clear();
    startLogCapture();
    viewMan.timer();
    EXPECT_NE(capturedLog().find("Timer call when Interface is disconnected"), std::string::npos);
    EXPECT_TRUE(bridge.calls.empty());
    EXPECT_TRUE(hasDirtyRect()); // not painted

    bridge.connected = true;
    viewMan.timer();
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
