#pragma once
// A platform view manager on the offscreen window system, its clock standing still until the test
// moves it, with a root of 400 x 300 that holds one recording control over all of it.
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "gui/core/InputTestSupport.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "platform/ZQ_Clock.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <gtest/gtest.h>

#include <memory>

class AGGViewManTest : public testing::Test
{
  public:
    static constexpr int32_t width = 400, height = 300;

  protected:

    void SetUp() override
    {
        ZQ_Clock::setManualTime(int64_t(1000) * 1000000000);
        ZQ_WindowBackend::setCurrent(&windows);
        host = windows.createHostWindow(0, width, height);
        viewMan = makeViewMan();
    }
    void TearDown() override
    {
        viewMan.reset();
        ZQ_WindowBackend::setCurrent(nullptr);
        ZQ_Clock::useSteadyClock();
    }
    std::unique_ptr<ZQ_AGG_ViewMan> makeViewMan()
    {
        auto made = std::make_unique<ZQ_AGG_ViewMan>(&bridge, 0, nullptr, host);
        made->addControl(new TestControl(made.get(), {0, 0, float(width), float(height)}), 0);
        ZQ_ViewControl* root = made->getRootControl();
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        target = new InputControl(made.get(), {0, 0, float(width), float(height)});
        root->addChildControl(target);
        target->setEditMode(false);
        made->getScreenContext()->setBounds({0, 0, float(width), float(height)});
        return made;
    }
    void click(ZQ_Point point)
    {
        viewMan->handleMouseDown(point, 0);
        viewMan->handleMouseUp(point);
    }

    ZQ_OffscreenWindows windows;
    uintptr_t host = 0;
    InputBridge bridge;
    std::unique_ptr<ZQ_AGG_ViewMan> viewMan;
    InputControl* target = nullptr;
};
