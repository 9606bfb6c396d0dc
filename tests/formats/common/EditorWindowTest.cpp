#include "WindowTestViewMan.h"
#include "support/CapturedLog.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "platform/ZQ_Timer.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <memory>

namespace
{
ZQ_WindowEvent event(ZQ_WindowEvent::Type type, int32_t x = 0, int32_t y = 0, uint32_t state = 0)
{
    ZQ_WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.state = state;
    return e;
}

ZQ_WindowEvent keyDown(uint32_t virtualKey)
{
    ZQ_WindowEvent e = event(ZQ_WindowEvent::KeyDown);
    e.key = virtualKey;
    return e;
}

class EditorWindowTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ZQ_WindowBackend::setCurrent(&windows);
        host = windows.createHostWindow(0, 800, 590);
    }
    void TearDown() override { ZQ_WindowBackend::setCurrent(nullptr); }

    std::unique_ptr<ZQ_WindowsWindow> open(int32_t width = 800, int32_t height = 590)
    {
        return std::make_unique<ZQ_WindowsWindow>(width, height, host, &viewMan);
    }

    ZQ_OffscreenWindows windows;
    uintptr_t host = 0;
    DetachedBridge bridge;
    WindowTestViewMan viewMan{&bridge};
};
} // namespace

TEST_F(EditorWindowTest, TwoWindowsShareOneClassUntilTheLastCloses)
{
    const char* name = ZQ_WindowsWindow::getClassName();
    EXPECT_STREQ(name, "com.q-vo.ZOF2.vst.window");
    auto first = open();
    auto second = open();
    EXPECT_TRUE(windows.isClassRegistered(name));
    EXPECT_EQ(ZQ_WindowsWindow::getWindowCount(), 2);
    first.reset();
    EXPECT_TRUE(windows.isClassRegistered(name));
    second.reset();
    EXPECT_FALSE(windows.isClassRegistered(name));
    EXPECT_EQ(ZQ_WindowsWindow::getWindowCount(), 0);
}

TEST_F(EditorWindowTest, KeysMapToEditorCodesAndTheRestGoToTheParent)
{
    auto window = open();
    struct Case
    {
        uint32_t virtualKey;
        int32_t code; // 0: not taken
    } cases[] = {
        {0x72, 's'}, {0x70, 'g'}, {0x71, 'c'}, {0x73, 'i'}, {0x74, 'h'}, {'0', '0'}, {'9', '9'}, {'A', 65},
        {'Z', 90},   {0x25, 28},  {0x27, 29},  {0x26, 30},  {0x28, 31},  {0x1B, 27}, {0x0D, 0},  {0x75, 0},
    };
    for (const Case& c : cases)
    {
        viewMan.keys.clear();
        size_t handedOn = windows.getHandedOnKeys(host).size();
        intptr_t result = windows.inject(window->getHandle(), keyDown(c.virtualKey));
        if (c.code)
        {
            EXPECT_EQ(result, 0) << c.virtualKey;
            EXPECT_EQ(viewMan.keys, (std::vector<std::pair<int32_t, int32_t>>{{c.code, 0}})) << c.virtualKey;
        }
        else
        {
            EXPECT_EQ(result, 0xF00) << c.virtualKey;
            EXPECT_TRUE(viewMan.keys.empty());
            ASSERT_EQ(windows.getHandedOnKeys(host).size(), handedOn + 1);
            EXPECT_EQ(windows.getHandedOnKeys(host).back(), c.virtualKey);
        }
    }
}

TEST_F(EditorWindowTest, MoveWithAButtonHeldRunsOneMoreTimerStep)
{
    auto window = open();
    windows.inject(window->getHandle(), event(ZQ_WindowEvent::MouseMove, 5, 5));
    EXPECT_EQ(viewMan.timerSteps, 0);
    for (uint32_t held :
         {ZQ_WindowEvent::LeftButton, ZQ_WindowEvent::RightButton, ZQ_WindowEvent::MiddleButton})
        windows.inject(window->getHandle(), event(ZQ_WindowEvent::MouseMove, 6, 6, held));
    EXPECT_EQ(viewMan.timerSteps, 3);
}

TEST_F(EditorWindowTest, OnlyATakenPressCapturesTheMouse)
{
    auto window = open();
    uintptr_t handle = window->getHandle();
    ZQ_WindowEvent press = event(ZQ_WindowEvent::ButtonDown, 10, 20, ZQ_WindowEvent::LeftButton);
    press.button = ZQ_WindowEvent::Left;
    windows.inject(handle, press);
    EXPECT_EQ(windows.getCapture(), 0u);
    windows.inject(handle, press);
    EXPECT_EQ(viewMan.presses.size(), 2u) << "an untaken press accepts the next one";

    viewMan.takePresses = true;
    windows.inject(handle, press);
    EXPECT_EQ(windows.getCapture(), handle);
    windows.inject(handle, press);
    EXPECT_EQ(viewMan.presses.size(), 3u) << "a taken press ignores presses until a release";
    windows.inject(handle, event(ZQ_WindowEvent::ButtonUp, 10, 20));
    EXPECT_EQ(windows.getCapture(), 0u);
    EXPECT_EQ(viewMan.releases, 1);
    EXPECT_EQ(viewMan.timerSteps, 1);
    windows.inject(handle, press);
    EXPECT_EQ(viewMan.presses.size(), 4u);
    windows.inject(handle, event(ZQ_WindowEvent::ButtonUp, 10, 20));
}

TEST_F(EditorWindowTest, PressesCarryTheModifierBitsWithSwappedButtons)
{
    auto window = open();
    struct Case
    {
        bool swapped;
        uint32_t state;
        int32_t modifiers;
    } cases[] = {
        {false, ZQ_WindowEvent::Shift | ZQ_WindowEvent::LeftButton, 1},
        {false, ZQ_WindowEvent::RightButton, 2},
        {true, ZQ_WindowEvent::LeftButton, 2},
        {true, ZQ_WindowEvent::RightButton, 0},
        {false, ZQ_WindowEvent::Control | ZQ_WindowEvent::Alt | ZQ_WindowEvent::Super, 4 | 8 | 2},
    };
    for (const Case& c : cases)
    {
        // The setting is read as the class is registered, by the first window.
        window.reset();
        windows.setButtonsSwapped(c.swapped);
        window = open();
        viewMan.presses.clear();
        windows.inject(window->getHandle(), event(ZQ_WindowEvent::ButtonDown, 1, 2, c.state));
        ASSERT_EQ(viewMan.presses.size(), 1u);
        EXPECT_EQ(viewMan.presses[0], "1,2/" + std::to_string(c.modifiers)) << c.state;
    }
}

TEST_F(EditorWindowTest, WheelAwayFromTheUserIsPlusOne)
{
    auto window = open();
    for (int32_t delta : {120, -120})
    {
        ZQ_WindowEvent wheel = event(ZQ_WindowEvent::MouseWheel, 40, 50);
        wheel.wheelDelta = delta;
        windows.inject(window->getHandle(), wheel);
    }
    EXPECT_EQ(viewMan.wheels, (std::vector<std::pair<float, float>>{{40.0f, 1.0f}, {40.0f, -1.0f}}));
}

TEST_F(EditorWindowTest, SetSizeMakesTheHostFrameFollow)
{
    uintptr_t frameWindow = windows.createHostWindow(0, 810, 600);
    ZQ_WindowsWindow window(800, 590, frameWindow, &viewMan);
    startLogCapture();
    window.setSize(800, 590);
    EXPECT_NE(capturedLog().find("WINDOW SET TO 800+10 590+10"), std::string::npos);
    int32_t width = 0, height = 0;
    ASSERT_TRUE(windows.getSize(window.getHandle(), width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(800, 590));
    ASSERT_TRUE(windows.getSize(frameWindow, width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(810, 600));

    // A border of more than 80 pixels stops the walk before the outer window.
    uintptr_t wide = windows.createHostWindow(0, 1000, 700);
    ZQ_WindowsWindow inWide(800, 590, wide, &viewMan);
    inWide.setSize(700, 500);
    ASSERT_TRUE(windows.getSize(inWide.getHandle(), width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(700, 500));
    ASSERT_TRUE(windows.getSize(wide, width, height));
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(1000, 700));
}

TEST_F(EditorWindowTest, PaintPresentsTheEditRootsWholePixelBounds)
{
    ZQ_Rect bounds{0, 0, 20, 10};
    viewMan.initialize(bounds);
    viewMan.getEditRoot()->setBounds(ZQ_Rect{0.5f, 1.25f, 10.25f, 5.5f});
    for (int32_t i = 0; i < 20 * 10; ++i)
        viewMan.getDrawingContext()->getPixels()[i] = 0xff000000u | uint32_t(i);
    auto window = open(20, 10);
    ZQ_WindowEvent paint = event(ZQ_WindowEvent::Paint);
    windows.inject(window->getHandle(), paint); // an empty region: nothing to paint
    EXPECT_EQ(viewMan.getRepaintCountdown(), 0);
    EXPECT_TRUE(viewMan.presented.empty());
    paint.width = 20;
    paint.height = 10;
    EXPECT_EQ(windows.inject(window->getHandle(), paint), 0);
    EXPECT_EQ(viewMan.presented, (std::vector<WindowTestViewMan::Rect>{{0, 1, 11, 6}}));
    EXPECT_EQ(viewMan.getRepaintCountdown(), 10);
    const std::vector<uint32_t>& pixels = windows.getPixels(window->getHandle());
    EXPECT_EQ(pixels[size_t(1 * 20 + 0)], 0xff000000u | 20u);
    EXPECT_EQ(pixels[size_t(6 * 20 + 10)], 0xff000000u | 130u);
    EXPECT_EQ(pixels[size_t(7 * 20 + 10)], 0u) << "outside the presented rectangle";
    EXPECT_EQ(pixels[size_t(1 * 20 + 11)], 0u);
    EXPECT_EQ(windows.inject(window->getHandle(), event(ZQ_WindowEvent::EraseBackground)), 1);

    boost::filesystem::path png =
        boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("zq-window-%%%%%%%%.png");
    EXPECT_TRUE(windows.savePng(window->getHandle(), png.string()));
    EXPECT_GT(boost::filesystem::file_size(png), 8u);
    boost::filesystem::remove(png);
}

TEST_F(EditorWindowTest, TimerStepsEvery25MillisecondsOfTheHostLoop)
{
    auto window = open();
    ZQ_Timer::advance(100);
    EXPECT_EQ(viewMan.timerSteps, 4);
    ZQ_Timer::advance(24);
    EXPECT_EQ(viewMan.timerSteps, 4);
    window.reset();
    ZQ_Timer::advance(100);
    EXPECT_EQ(viewMan.timerSteps, 4) << "the timer stops with the window";
}

TEST_F(EditorWindowTest, ClosedWindowLeavesTheDrawingContextDetached)
{
    auto window = open();
    EXPECT_EQ(viewMan.getPlatformWindow(), window->getNativeWindow());
    window.reset();
    EXPECT_EQ(viewMan.getPlatformWindow(), nullptr);
}

TEST_F(EditorWindowTest, PopupsOpenAtTheirScreenPositionUntilClosed)
{
    auto window = open();
    std::unique_ptr<ZQ_NativeWindow> popup =
        windows.createPopup(ZQ_WindowsWindow::getClassName(), 100, 200, 50, 30);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(windows.getPopups(), (std::vector<uintptr_t>{popup->getHandle()}));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(windows.getPosition(popup->getHandle(), x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(100, 200));
    // Without a window object of its own, every event goes to the default procedure.
    EXPECT_EQ(windows.inject(popup->getHandle(), keyDown(0x72)), 0);
    EXPECT_TRUE(viewMan.keys.empty());
    popup.reset();
    EXPECT_TRUE(windows.getPopups().empty());
}
