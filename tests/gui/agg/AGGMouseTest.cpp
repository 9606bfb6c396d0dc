#include "AGGViewManTestSupport.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "support/CapturedLog.h"

#include <string>
#include <vector>

namespace
{
// Offers one file; the drag's steps are the window system's.
class FileInitiator : public ZQ_Clipboard::Initiator
{
  public:
    void collectItems(std::vector<ZQ_Clipboard::Item>& items) override
    {
        items.emplace_back(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{"/tmp/preset.qmp"});
    }
    uint32_t getAllowedOperations() override { return ZQ_DragDrop::Copy; }
    void filesMovedAway(const std::vector<std::filesystem::path>&, bool) override {}
};

class AGGMouseTest : public AGGViewManTest
{
  protected:
    std::vector<std::string> doubleClicks() const
    {
        std::vector<std::string> found;
        for (const std::string& call : target->calls)
            if (call.rfind("double", 0) == 0) found.push_back(call);
        return found;
    }
};
} // namespace

TEST_F(AGGMouseTest, APressAtTheSamePointWithinTheDoubleClickTimeIsADoubleClick)
{
    struct Case
    {
        const char* what;
        ZQ_Point second;
        int64_t afterMs;
        uint32_t doubleClickTime;
        bool isDouble;
    } cases[] = {
        {"at once", {50, 60}, 0, 400, true},
        {"at the end of the time", {50, 60}, 400, 400, true},
        {"just after it", {50, 60}, 401, 400, false},
        {"one pixel away", {51, 60}, 10, 400, false},
        {"a fraction away", {50, 60.5f}, 10, 400, false},
        {"the desktop's shorter time", {50, 60}, 250, 200, false},
    };
    for (const Case& c : cases)
    {
        viewMan = makeViewMan();
        windows.doubleClickTime = c.doubleClickTime;
        click({50, 60});
        ZQ_Clock::advanceMilliseconds(c.afterMs);
        const bool tracked = viewMan->handleMouseDown(c.second, 0);
        viewMan->handleMouseUp(c.second);
        EXPECT_EQ(doubleClicks().size(), c.isDouble ? 1u : 0u) << c.what;
        // A double click is no press: the window does not capture the mouse for it.
        EXPECT_EQ(tracked, !c.isDouble) << c.what;
    }
}

TEST_F(AGGMouseTest, AThirdPressWithinTheTimeOfTheFirstIsADoubleClickAgain)
{
    click({50, 60});
    ZQ_Clock::advanceMilliseconds(300);
    click({50, 60});
    ZQ_Clock::advanceMilliseconds(90);
    click({50, 60});
    EXPECT_EQ(doubleClicks(), (std::vector<std::string>{"double 50,60", "double 50,60"}));
    // 450 ms after the first press: a press of its own, which starts the next pair.
    ZQ_Clock::advanceMilliseconds(60);
    click({50, 60});
    ZQ_Clock::advanceMilliseconds(100);
    click({50, 60});
    EXPECT_EQ(doubleClicks().size(), 3u);
}

TEST_F(AGGMouseTest, ThePressIsKeptInGuiCoordinates)
{
    viewMan->setGUIScale(2.0f);
    viewMan->setWindowOrigin(10, 20);
    ZQ_Clock::advanceMilliseconds(5);
    viewMan->handleMouseDown({30, 40}, 0);
    EXPECT_EQ(viewMan->getPressPosition().x, 10.0f);
    EXPECT_EQ(viewMan->getPressPosition().y, 10.0f);
    EXPECT_EQ(viewMan->getPressTime(), ZQ_Clock::getNanoseconds());
    EXPECT_EQ(target->calls.back(), "down 10,10");
}

TEST_F(AGGMouseTest, AnArmedDragStartsPastItsThresholdInsideTheRootAndAtOnceOutside)
{
    ZQ_WindowsWindow window(width, height, host, viewMan.get(), &windows);
    FileInitiator initiator;
    struct Case
    {
        const char* what;
        ZQ_Point to;
        int64_t afterMs;
        bool starts;
    } cases[] = {
        {"ten units after a quarter second", {105, 105}, 250, true},
        {"nine units", {104, 105}, 300, false},
        {"ten units too early", {110, 100}, 249, false},
        {"ten units straight up", {100, 90}, 251, true},
        {"on the root's edge, early", {400, 100}, 0, false},
        {"past the root's right edge", {401, 100}, 0, true},
        {"above the root", {100, -1}, 0, true},
    };
    for (const Case& c : cases)
    {
        ZQ_Clock::advanceMilliseconds(1000);
        viewMan->handleMouseDown({100, 100}, 0);
        ASSERT_NE(viewMan->startDragSession(&initiator), nullptr);
        ZQ_Clock::advanceMilliseconds(c.afterMs);
        EXPECT_EQ(viewMan->mouseDragWithDragDrop(c.to), c.starts) << c.what;
        const ZQ_OffscreenWindows::Drag* drag = windows.getDrag(window.getHandle());
        ASSERT_EQ(drag != nullptr, c.starts) << c.what;
        if (drag)
        {
            EXPECT_EQ(drag->uriList, std::optional<std::string>("file:///tmp/preset.qmp\r\n")) << c.what;
            // The release comes before the drop is done: the window ends the session afterwards.
            viewMan->handleMouseUp(c.to);
            EXPECT_EQ(viewMan->getDragSession().getCore()->state, ZQ_DragDrop::SessionCore::Dragging);
            windows.finishDrag(window.getHandle(), ZQ_DropNone);
        }
        else
            viewMan->handleMouseUp(c.to);
        EXPECT_EQ(viewMan->getDragSession().getCore()->state, ZQ_DragDrop::SessionCore::Idle) << c.what;
    }
    // The moves reached the control as drags all the same.
    EXPECT_NE(std::find(target->calls.begin(), target->calls.end(), "drag 105,105"), target->calls.end());
}

TEST_F(AGGMouseTest, AMouseUpEndsTheSessionWithOrWithoutTracking)
{
    FileInitiator initiator;
    ZQ_DragDrop::SessionCore& session = *viewMan->getDragSession().getCore();
    for (bool tracked : {false, true})
    {
        session.clipboard.items.emplace_back();
        session.clipboard.initiator = &initiator;
        session.state = ZQ_DragDrop::SessionCore::Armed;
        session.feedback.message = "Copy to %1";
        if (tracked) viewMan->handleMouseDown({20, 20}, 0);
        startLogCapture();
        viewMan->handleMouseUp({20, 20});
        const std::string log = capturedLog();
        EXPECT_EQ(log.find("MouseUp Without Tracking\n") != std::string::npos, !tracked) << log;
        EXPECT_EQ(session.state, ZQ_DragDrop::SessionCore::Idle);
        EXPECT_TRUE(session.clipboard.items.empty());
        EXPECT_EQ(session.clipboard.initiator, nullptr);
        EXPECT_EQ(session.feedback.message, "Not Allowed");
        EXPECT_FALSE(viewMan->isTracking());
        ZQ_Clock::advanceMilliseconds(1000);
    }
}

TEST_F(AGGMouseTest, ArmingADragEmptiesTheSessionAndTracksTheMouse)
{
    FileInitiator first, second;
    ZQ_DragDrop::SessionCore& session = *viewMan->getDragSession().getCore();
    viewMan->startDragSession(&first);
    session.clipboard.items.emplace_back();
    session.fileCount = 3;
    ZQ_DragDrop::Session* armed = viewMan->startDragSession(&second);
    EXPECT_EQ(armed, &viewMan->getDragSession());
    EXPECT_EQ(session.state, ZQ_DragDrop::SessionCore::Armed);
    EXPECT_TRUE(session.clipboard.items.empty());
    EXPECT_EQ(session.fileCount, 0);
    EXPECT_EQ(session.clipboard.initiator, &second);
    EXPECT_TRUE(viewMan->isTracking());
}

TEST_F(AGGMouseTest, ADragFromOutsideTracksTheMouseUntilItLeaves)
{
    ZQ_WindowsWindow window(width, height, host, viewMan.get(), &windows);
    ZQ_NativeDropTarget* drops = windows.getDropTarget(window.getHandle());
    ASSERT_NE(drops, nullptr);
    drops->dragEnter(std::string("file:///tmp/a.qmp\r\n"), ZQ_DropCopy, 0, 10, 10);
    EXPECT_TRUE(viewMan->isTracking());
    drops->dragLeave();
    EXPECT_FALSE(viewMan->isTracking());
}

TEST_F(AGGMouseTest, ADraggedItemsPictureIsItsRowFilledWithTheBackgroundOrNothingForAnEmptyRecord)
{
    ZQ_Clipboard::DragImageRecord record;
    EXPECT_TRUE(viewMan->renderDragImage(record).pixels.empty()) << "an empty record draws nothing";
    record.row = {100, 50, 30, 16};
    record.backgroundColour = 0x336699FF;
    const ZQ_DragImage image = viewMan->renderDragImage(record);
    ASSERT_EQ(image.width, 30);
    ASSERT_EQ(image.height, 16);
    ASSERT_EQ(image.pixels.size(), 30u * 16u);
    for (uint32_t pixel : image.pixels)
        ASSERT_EQ(pixel & 0xFFFFFFu, 0x336699u) << "the row's corner is the picture's";
}
