#pragma once
// The platform view manager over a child editor in an X server, as a host embeds it: a top-level of the
// host, the view manager with one plain control over its size, and the editor window inside. Skips
// without a display.
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "gui/core/InputTestSupport.h"
#include "platform/ZQ_X11Windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class X11EditorTest : public testing::Test
{
  protected:
    static constexpr int32_t editorWidth = 200, editorHeight = 150;

    void SetUp() override
    {
        if (!ZQ_X11Windows::displayAvailable()) GTEST_SKIP() << "no X display: run the tests under xvfb-run";
        backend = std::make_unique<ZQ_X11Windows>();
        ZQ_WindowBackend::setCurrent(backend.get());
        host = backend->createTopLevel(editorWidth, editorHeight, 40, 30);
        viewMan = std::make_unique<ZQ_AGG_ViewMan>(&bridge, 0, nullptr, host);
        viewMan->addControl(new TestControl(viewMan.get(), {0, 0, editorWidth, editorHeight}), 0);
        window = std::make_unique<ZQ_WindowsWindow>(editorWidth, editorHeight, host, viewMan.get(), backend.get());
        ASSERT_NE(window->getHandle(), 0u);
        backend->sync();
    }
    void TearDown() override
    {
        if (viewMan) viewMan->beforeDelete();
        viewMan.reset();
        window.reset();
        ZQ_WindowBackend::setCurrent(nullptr);
        if (backend && host) backend->destroyWindow(host);
    }

    std::unique_ptr<ZQ_X11Windows> backend;
    uintptr_t host = 0;
    InputBridge bridge;
    std::unique_ptr<ZQ_AGG_ViewMan> viewMan;
    std::unique_ptr<ZQ_WindowsWindow> window;
};
