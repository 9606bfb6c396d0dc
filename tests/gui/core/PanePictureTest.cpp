#include "OffscreenPaintTest.h"
#include "PaintTestControls.h"
#include "support/PictureCheck.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/core/ZQ_Layout.h"
#include "gui/core/ZQ_RootView.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/core/ZQ_View_Rack.h"
#include "gui/core/ZQ_View_Surface.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using ZQ_Layout::ResizeSetable;
using ZQ_Layout::Stack;

class PanePictureTest : public OffscreenPaintTest<>
{
  protected:
    void SetUp() override
    {
        OffscreenPaintTest::SetUp();
        viewMan.makeRoot({0, 0, 400, 300});
        viewMan.resetRootControl();
        ZQ_Rect bounds{0, 0, 400, 300};
        viewMan.initialize(bounds);
        const uintptr_t host = windows.createHostWindow(0, 400, 300);
        window = std::make_unique<ZQ_WindowsWindow>(400, 300, host, &viewMan);
        viewMan.getRootControl()->setVisible(true, ZQ_ViewControl::allLayers, true);
    }
    template <typename Control>
    Control* add(ZQ_ViewControl* parent, const ZQ_Rect& bounds)
    {
        auto* made = new Control(&viewMan, bounds);
        parent->addChildControl(made);
        return made;
    }
    ZQ_View_Pane* pane(ZQ_ViewControl* parent, const ZQ_Rect& bounds, uint32_t background)
    {
        auto* made = add<ZQ_View_Pane>(parent, bounds);
        made->setColour(colour(background), ZQ_View_Pane::slotBackground);
        return made;
    }
    FillControl* fill(ZQ_ViewControl* parent, const ZQ_Rect& bounds, uint32_t rgba)
    {
        auto* made = new FillControl(&viewMan, bounds, colour(rgba));
        parent->addChildControl(made);
        return made;
    }
    ZQ_View_Surface* surface(ZQ_ViewControl* parent, const char* compositing, const char* blendMode)
    {
        auto* made = add<ZQ_View_Surface>(parent, {parent->getBounds().x, parent->getBounds().y, 10, 10});
        made->setProperty("compositing", 0, compositing);
        made->setProperty("BlendMode", 0, blendMode);
        return made;
    }
};
} // namespace

// The containers together on the root view, painted by the editor's timer into the offscreen window.
TEST_F(PanePictureTest, PanesARackAndAStackPaintThroughTheTimer)
{
    ZQ_RootView* top = viewMan.getRootView();
    ASSERT_NE(top, nullptr);

    // A pane whose second layer is highlighted with a rounded outline.
    ZQ_View_Pane* tabs = pane(top, {10, 10, 120, 80}, 0x305070FFu);
    tabs->setProperty("layer", 1, "Two");
    tabs->setProperty("Radius", 0, "10");
    tabs->setColour(colour(0xF0C040FFu), ZQ_View_Pane::slotBackHighlight);
    tabs->receiveMessage(nullptr, ZQ_Message_SelectedName, 1, (void*)"Two");

    // A cached pane in multiply over a light one: a plain child, a layer blended in screen mode, then
    // live children.
    pane(top, {135, 5, 130, 130}, 0xE0E0D0FFu);
    ZQ_View_Pane* cached = pane(top, {140, 10, 120, 120}, 0xC0E0A0FFu);
    cached->setProperty("useOffscreen", 0, "YES");
    cached->setProperty("BlendMode", 0, "multiply");
    fill(cached, {150, 20, 40, 40}, 0x8040C0FFu);
    surface(cached, "offscreen buffer", "screen");
    fill(cached, {170, 40, 60, 30}, 0x406080FFu);
    surface(cached, "live drawing", "normal");
    fill(cached, {200, 80, 50, 40}, 0xE08040FFu);

    // A rack of three units; they fit, so they sit 6 to the right.
    auto* rack = add<ZQ_View_Rack>(top, {270, 10, 120, 280});
    rack->setColour(colour(0x202020FFu), ZQ_View_Rack::slotBackground);
    const uint32_t unitColours[] = {0xA03030FFu, 0x30A030FFu, 0x3030A0FFu};
    const float heights[] = {100, 50, 80};
    for (int32_t i = 0; i < 3; ++i)
    {
        ZQ_View_Pane* unit = pane(rack, {270, 10, 100, heights[i]}, unitColours[i]);
        unit->setProperty("RackMember", 0, "YES");
    }

    // A stack sharing its height between two flexible children by weight.
    auto* stack = add<Stack>(top, {10, 140, 120, 150});
    stack->setColour(colour(0x505050FFu), ZQ_Layout::Base::slotBackground);
    for (float weight : {100.0f, 200.0f})
    {
        auto* child = add<Stack>(stack, {10, 140, 120, 10});
        child->setColour(colour(weight < 150 ? 0xD0D0F0FFu : 0x70B0D0FFu), ZQ_Layout::Base::slotBackground);
        child->setResizeTypeV(ResizeSetable::flexible);
        child->setWeightV(weight);
    }

    viewMan.setEditMode(false);
    viewMan.rebuildTimerControlList();
    viewMan.invalidateRect(nullptr);
    testing::internal::CaptureStdout();
    tick(30);
    testing::internal::GetCapturedStdout();

    std::vector<uint32_t> captured = windows.getPixels(window->getHandle());
    TestContext picture;
    picture.bindPixels(captured.data(), 400, 300);
    EXPECT_TRUE(matchesPicture(picture, "pane-scene", 1));
    EXPECT_EQ(pixel(300, 15), 0xFFA03030u); // the first unit, moved 6 to the right
    EXPECT_EQ(pixel(274, 15), 0xFF202020u);

    viewMan.setEditMode(true);
    viewMan.invalidateRect(nullptr);
    testing::internal::CaptureStdout();
    tick(2);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(pixel(200, 250), 0xFFE0E0E0u);
}
