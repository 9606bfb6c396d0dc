#pragma once
// An editor window of the offscreen window system over the test platform view manager: the timer
// ticks a test injects paint the tree into the window's pixels, as the host's timer would.
#include "formats/common/WindowTestViewMan.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "support/TestPlatformViewMan.h"

#include "gui/graphics/ZQ_Colour.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

template <typename Base = testing::Test>
class OffscreenPaintTest : public Base
{
  protected:
    void SetUp() override { ZQ_WindowBackend::setCurrent(&windows); }
    void TearDown() override
    {
        window.reset();
        ZQ_WindowBackend::setCurrent(nullptr);
    }
    ZQ_Colour* colour(uint32_t rgba)
    {
        auto* made = new ZQ_Colour(&viewMan, nullptr, rgba);
        viewMan.addColour(made);
        return made;
    }
    void tick(int32_t times)
    {
        ZQ_WindowEvent timerEvent;
        timerEvent.type = ZQ_WindowEvent::Timer;
        timerEvent.key = ZQ_WindowsWindow::timerNumber;
        for (int32_t i = 0; i < times; ++i)
            windows.inject(window->getHandle(), timerEvent);
    }
    uint32_t pixel(int32_t x, int32_t y) const
    {
        const std::vector<uint32_t>& pixels = windows.getPixels(window->getHandle());
        return pixels[size_t(y) * size_t(window->getWidth()) + size_t(x)];
    }

    ZQ_OffscreenWindows windows;
    DetachedBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    std::unique_ptr<ZQ_WindowsWindow> window;
};
