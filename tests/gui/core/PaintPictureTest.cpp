#include "OffscreenPaintTest.h"
#include "PaintTestControls.h"
#include "support/PictureCheck.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// 0xRRGGBBAA and the pixel word the context makes of it.
constexpr uint32_t oldUnderColour = 0xA03030FFu;
constexpr uint32_t oldUnderPixel = 0xFFA03030u;
constexpr uint32_t newUnderColour = 0x3030A0FFu;
constexpr uint32_t newUnderPixel = 0xFF3030A0u;

class PaintPictureTest : public OffscreenPaintTest<testing::TestWithParam<int32_t>>
{
  protected:
    FillControl* add(ZQ_ViewControl* parent, const ZQ_Rect& bounds, uint32_t rgba)
    {
        auto* child = new FillControl(&viewMan, bounds, colour(rgba));
        parent->addChildControl(child);
        return child;
    }
};
} // namespace

// A root with controls in every state the painter decorates, painted by timer ticks into the
// offscreen window; then a repaint beside an exclusion rectangle, which keeps its old pixels.
TEST_P(PaintPictureTest, TimerTicksPaintTheTreeIntoTheWindow)
{
    const int32_t scale = GetParam();
    auto* root = new FillControl(&viewMan, {0, 0, 400, 300}, colour(0x303030FFu));
    viewMan.addControl(root, 0);
    ZQ_Rect bounds{0, 0, 400, 300};
    viewMan.initialize(bounds);
    const uintptr_t host = windows.createHostWindow(0, 400 * scale, 300 * scale);
    window = std::make_unique<ZQ_WindowsWindow>(400 * scale, 300 * scale, host, &viewMan);
    testing::internal::CaptureStdout();
    viewMan.setGUIScale(float(scale));
    testing::internal::GetCapturedStdout();

    root->setVisible(true, ZQ_ViewControl::allLayers, false);
    FillControl* selected = add(root, {40, 40, 100, 60}, 0x40A040FFu);
    FillControl* locked = add(root, {40, 140, 100, 60}, 0x3060C0FFu);
    FillControl* keyed = add(root, {180, 40, 60, 40}, 0xC08030FFu);
    FillControl* parent = add(root, {180, 120, 60, 40}, 0x8040A0FFu);
    add(parent, {260, 120, 30, 30}, 0x40C0C0FFu); // outside its parent
    FillControl* overlay = add(root, {180, 200, 80, 80}, 0xD0D040FFu);
    FillControl* under = add(root, {280, 180, 110, 110}, oldUnderColour);
    root->setEditMode(false);

    selected->setEditFlags(ZQ_ViewControl::editMode | ZQ_ViewControl::editSelected);
    locked->setEditFlags(ZQ_ViewControl::editMode | ZQ_ViewControl::editSelected |
                         ZQ_ViewControl::editLocked);
    const ZQ_ParameterInfo value = parameterRecord(0, 0);
    keyed->holdParameter(&value);
    viewMan.setKeyControlEnabled(true);
    viewMan.setActiveControl(keyed);
    overlay->setZOrder(40);
    viewMan.setOverlayControl(overlay, true, 0);
    for (FillControl* control : {selected, locked, keyed})
        control->redraw();
    tick(3);

    const ZQ_Rect exclusion{300, 200, 60, 60};
    viewMan.setMouseExclusionRect(&exclusion);
    under->setFill(colour(newUnderColour));
    under->redraw();
    testing::internal::CaptureStdout();
    tick(3); // the fifth tick applies the scale again and repaints all, around the exclusion too
    testing::internal::GetCapturedStdout();

    const std::vector<uint32_t> captured = windows.getPixels(window->getHandle());
    TestContext picture;
    std::vector<uint32_t> copy = captured;
    picture.bindPixels(copy.data(), 400 * scale, 300 * scale);
    EXPECT_TRUE(matchesPicture(picture, "paint-scene-" + std::to_string(scale), 1));

    const int32_t s = scale;
    EXPECT_EQ(pixel(330 * s, 230 * s), oldUnderPixel);
    EXPECT_EQ(pixel(290 * s, 230 * s), newUnderPixel);
    if (scale == 1)
    {
        for (int32_t y = 40; y < 45; ++y)
            for (int32_t x = 40; x < 45; ++x)
                EXPECT_EQ(pixel(x, y), 0xFFFF0000u) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PaintPictureTest, testing::Values(1, 2));
