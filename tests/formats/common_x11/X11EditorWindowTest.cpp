#include "formats/common/WindowTestViewMan.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_X11Windows.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr uint32_t keysymF3 = 0xffc0;
constexpr int32_t width = 64, height = 48;

class X11EditorWindowTest : public testing::TestWithParam<bool>
{
  protected:
    void SetUp() override
    {
        if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        backend = std::make_unique<ZQ_X11Windows>(GetParam());
        ZQ_WindowBackend::setCurrent(backend.get());
        parent = backend->createTopLevel(width + 10, height + 10);
        ASSERT_NE(parent, 0u);
        ZQ_Rect bounds{0, 0, float(width), float(height)};
        viewMan.initialize(bounds);
    }
    void TearDown() override
    {
        ZQ_WindowBackend::setCurrent(nullptr);
        if (backend) backend->destroyWindow(parent);
    }
    void paint(uint32_t seed)
    {
        uint32_t* pixels = viewMan.getDrawingContext()->getPixels();
        for (int32_t i = 0; i < width * height; ++i)
            pixels[i] = 0xff000000u | ((uint32_t(i) * 2654435761u + seed) & 0x00ffffffu);
    }

    std::unique_ptr<ZQ_X11Windows> backend;
    uintptr_t parent = 0;
    DetachedBridge bridge;
    WindowTestViewMan viewMan{&bridge};
};
} // namespace

TEST_P(X11EditorWindowTest, ChildShowsThePresentedPixelsExactly)
{
    ZQ_WindowsWindow window(width, height, parent, &viewMan);
    ASSERT_NE(window.getHandle(), 0u);
    EXPECT_EQ(backend->usesShm(), GetParam()) << "Xvfb offers MIT-SHM";
    backend->sync();
    paint(1);
    viewMan.present(0, 0, width, height);
    backend->sync();
    std::vector<uint32_t> expected(viewMan.getDrawingContext()->getPixels(),
                                   viewMan.getDrawingContext()->getPixels() + width * height);
    for (uint32_t& pixel : expected)
        pixel &= 0x00ffffff;
    EXPECT_EQ(backend->getImage(window.getHandle(), width, height), expected);

    // A rectangle goes to the same place and leaves the rest as it was.
    paint(7);
    viewMan.present(5, 7, 20, 9);
    backend->sync();
    const uint32_t* now = viewMan.getDrawingContext()->getPixels();
    for (int32_t y = 7; y < 16; ++y)
        for (int32_t x = 5; x < 25; ++x)
            expected[size_t(y * width + x)] = now[y * width + x] & 0x00ffffff;
    EXPECT_EQ(backend->getImage(window.getHandle(), width, height), expected);
}

TEST_P(X11EditorWindowTest, PressAndFunctionKeyReachTheViewManager)
{
    ZQ_WindowsWindow window(width, height, parent, &viewMan);
    backend->sync();
    viewMan.takePresses = true;
    backend->sendButton(window.getHandle(), 1, 10, 12, true);
    backend->sendKeyPress(window.getHandle(), keysymF3);
    backend->sendButton(window.getHandle(), 1, 10, 12, false);
    backend->sync();
    EXPECT_EQ(viewMan.presses, (std::vector<std::string>{"10,12/0"}));
    EXPECT_EQ(viewMan.releases, 1);
    EXPECT_EQ(viewMan.keys, (std::vector<std::pair<int32_t, int32_t>>{{'s', 0}}));
}

TEST_P(X11EditorWindowTest, TwoWindowsShareOneConnection)
{
    auto first = std::make_unique<ZQ_WindowsWindow>(width, height, parent, &viewMan);
    auto second = std::make_unique<ZQ_WindowsWindow>(width, height, parent, &viewMan);
    EXPECT_NE(first->getHandle(), second->getHandle());
    EXPECT_EQ(backend->getConnectionsOpened(), 1);
    first.reset();
    EXPECT_TRUE(backend->isConnected());
    second.reset();
    EXPECT_FALSE(backend->isConnected()) << "the last window closes the connection";
}

TEST_P(X11EditorWindowTest, PopupsAreOverrideRedirect)
{
    ZQ_WindowsWindow window(width, height, parent, &viewMan);
    std::unique_ptr<ZQ_NativeWindow> popup =
        backend->createPopup(ZQ_WindowsWindow::getClassName(), 20, 30, 40, 50);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(backend->isOverrideRedirect(popup->getHandle()));
    EXPECT_FALSE(backend->isOverrideRedirect(window.getHandle()));
    int32_t x = 0, y = 0;
    popup->getScreenOrigin(x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(20, 30));
}

INSTANTIATE_TEST_SUITE_P(BothPixelPaths, X11EditorWindowTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info)
                         { return info.param ? "Shm" : "PutImage"; });
