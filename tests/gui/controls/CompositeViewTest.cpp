#include "gui/controls/ZQ_CompositeView.h"
#include "gui/controls/ZQ_View_Slider.h"

#include "ViewsTestSupport.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
// A control whose one port other controls listen to, as a slider's.
class Provider : public ZQ_ViewControl
{
  public:
    explicit Provider(ZQ_ViewMan* viewMan) : ZQ_ViewControl(viewMan, {250, 10, 10, 10})
    {
        setupControl(0, 1, definitions, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    const char* getControlType() const override { return "Provider"; }
    void send(float value) { setParameterValue(0, &value); }
    float shown() { return ports[0].value; }
    void setParameterValue(int32_t port, const void* value) override
    {
        ports[0].value = *static_cast<const float*>(value);
        ZQ_ViewControl::setParameterValue(port, value);
    }

  private:
    static constexpr int32_t types[] = {ZQ_PARAM_FLOAT};
    static constexpr ZQ_PortDefinition definitions[] = {{0, "value", 1, types}};
};

const char* const compositeScript =
    "CONTROL type='CompositeView' name='Comp' bounds='10.00 10.00 200.00 200.00' parent='Main' "
    "layerMask='ffffffff'\n";

class CompositeViewTest : public testing::Test
{
  protected:
    void openWithImages()
    {
        editor.writeImage("Controls/wide.png", 400, 100, 0xFFFF0000u);
        editor.writeImage("Controls/small.png", 20, 10, 0xFFFF0000u);
        editor.writeImage("Stickers/Strip/frame.png", 8, 8, 0xFF00FF00u);
        ViewsTest::open(editor, compositeScript, 300, 220);
        view = ViewsTest::find<ZQ_CompositeView>(editor, "Comp");
    }
    // A provider attached to the listener port.
    Provider* attach(int32_t listenerPort)
    {
        auto* provider = new Provider(&editor.getViewMan());
        editor.findControl("Main")->addChildControl(provider);
        view->setListener(listenerPort, provider->getPort(0));
        return provider;
    }
    ZQ_Graphic* graphic(const char* name) { return editor.getViewMan().findGraphicAnyPath(name); }
    ZQ_Graphic* lastGraphic()
    {
        ZQ_Graphic* last = nullptr;
        for (ZQ_Tree* node = editor.getViewMan().getFirstGraphic(); node; node = node->getNext())
            if (auto* g = dynamic_cast<ZQ_Graphic*>(node)) last = g;
        return last;
    }
    // Shows the graphic as choosing it in the control menu's graphics submenu does.
    void show(ZQ_Graphic* shown)
    {
        ZQ_MenuEntry entry;
        entry.value = ZQ_CompositeView::commandGraphic;
        entry.userData = shown;
        view->menuCommand({}, 0, 1, &entry);
    }
    void chooseInMenu(const std::string& text)
    {
        editor.advanceClock(1000);
        editor.chooseInNextMenu({text});
        editor.click(100, 100, 2);
    }

    EditorFixture editor{EditorFixture::Product::Kinds};
    ZQ_CompositeView* view = nullptr;
};
} // namespace

TEST_F(CompositeViewTest, NextAndPreviousWrapAroundTheGraphicList)
{
    openWithImages();
    ASSERT_NE(view, nullptr);
    Provider* previous = attach(ZQ_CompositeView::portPrevious);
    Provider* next = attach(ZQ_CompositeView::portNext);
    ZQ_Graphic* first = editor.getViewMan().getFirstGraphic();
    ZQ_Graphic* last = lastGraphic();
    ASSERT_NE(first, last);

    next->send(1.0f);
    EXPECT_EQ(view->getCurrentGraphic(), first) << "the first graphic when none is shown";
    previous->send(1.0f);
    EXPECT_EQ(view->getCurrentGraphic(), last);
    next->send(0.0f);
    EXPECT_EQ(view->getCurrentGraphic(), last) << "a release of the button changes nothing";
    next->send(1.0f);
    EXPECT_EQ(view->getCurrentGraphic(), first);
}

TEST_F(CompositeViewTest, GraphicsShrinkToTheBoundsKeepingTheirAspectAndAreCentred)
{
    struct Case
    {
        float width, height;
        ZQ_Rect expected;
    };
    const ZQ_Rect bounds{10, 10, 200, 200};
    for (const Case& c : {Case{400, 100, {10, 85, 200, 50}}, Case{100, 400, {85, 10, 50, 200}},
                          Case{20, 10, {100, 105, 20, 10}}, Case{401, 100, {10, 85, 200, 50}},
                          Case{21, 11, {100, 105, 21, 11}}})
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const ZQ_Rect placed = ZQ_CompositeView::placeGraphic(bounds, c.width, c.height);
        EXPECT_TRUE(placed == c.expected) << placed.x << " " << placed.y << " " << placed.w << " " << placed.h;
    }

    openWithImages();
    ASSERT_NE(view, nullptr);
    show(graphic("wide"));
    ViewsTest::repaint(editor);
    EXPECT_TRUE(ViewsTest::near(ViewsTest::pixelAt(editor, 110, 86), 0xFFFF0000u));
    EXPECT_EQ(ViewsTest::pixelAt(editor, 110, 83), 0xFF000000u) << "the background, grey level 0";
    EXPECT_EQ(ViewsTest::pixelAt(editor, 110, 136), 0xFF000000u);
}

TEST_F(CompositeViewTest, AdjustmentsAreCopiedWithTheirParentsAndPastedAsOwnValues)
{
    openWithImages();
    ASSERT_NE(view, nullptr);
    ZQ_Graphic* strip = graphic("Strip");
    ASSERT_NE(strip, nullptr);
    auto* frame = dynamic_cast<ZQ_Graphic*>(strip->getFirstChild());
    ASSERT_NE(frame, nullptr);
    strip->setAdjustment(ZQ_Graphic::adjustExposure, 1.0f);
    frame->setAdjustment(ZQ_Graphic::adjustExposure, 0.5f);
    Provider* exposure = attach(ZQ_CompositeView::portFirstAdjustment);

    // The frame is reached through the copied-graphic slot.
    editor.getViewMan().setCopiedGraphic(frame);
    show(graphic("small"));
    chooseInMenu("Edit Copied");
    ASSERT_EQ(view->getCurrentGraphic(), frame);
    EXPECT_EQ(exposure->shown(), 1.5f) << "the slider shows the effective value";
    EXPECT_EQ(frame->getAdjustment(ZQ_Graphic::adjustExposure), 0.5f) << "its echo is no edit";

    chooseInMenu("Copy Adjustments");
    show(graphic("small"));
    chooseInMenu("Paste Adjustments");
    EXPECT_EQ(graphic("small")->getAdjustment(ZQ_Graphic::adjustExposure), 1.5f);
    EXPECT_EQ(exposure->shown(), 1.5f);

    chooseInMenu("Reset Adjustments");
    EXPECT_EQ(graphic("small")->getAdjustment(ZQ_Graphic::adjustExposure), 0.0f);
    EXPECT_EQ(exposure->shown(), 0.0f);

    chooseInMenu("Copy Graphic");
    EXPECT_EQ(editor.getViewMan().getCopiedGraphic(), graphic("small"));
}

TEST_F(CompositeViewTest, AnAdjustmentPortSetsTheShownGraphicsOwnValueAndReloadsIt)
{
    openWithImages();
    ASSERT_NE(view, nullptr);
    Provider* offset = attach(ZQ_CompositeView::portFirstAdjustment + ZQ_Graphic::adjustOffset);
    const int32_t before = view->getRedrawCount();
    offset->send(20.0f);
    EXPECT_EQ(view->getRedrawCount(), before) << "without a graphic nothing changes";
    for (ZQ_Tree* node = editor.getViewMan().getFirstGraphic(); node; node = node->getNext())
        if (auto* g = dynamic_cast<ZQ_Graphic*>(node))
        {
            EXPECT_EQ(g->getAdjustment(ZQ_Graphic::adjustOffset), 0.0f) << g->getName();
        }

    Provider* hue = attach(ZQ_CompositeView::portFirstAdjustment + ZQ_Graphic::adjustHue);
    show(graphic("wide"));
    ViewsTest::repaint(editor);
    EXPECT_TRUE(ViewsTest::near(ViewsTest::pixelAt(editor, 110, 100), 0xFFFF0000u));
    hue->send(120.0f);
    EXPECT_EQ(graphic("wide")->getAdjustment(ZQ_Graphic::adjustHue), 120.0f);
    ViewsTest::repaint(editor);
    const uint32_t shifted = ViewsTest::pixelAt(editor, 110, 100);
    EXPECT_GT((shifted >> 8) & 0xFFu, (shifted >> 16) & 0xFFu) << std::hex << shifted << ": red turned green";
}

TEST_F(CompositeViewTest, ClicksAndArrowKeysStepThroughTheGraphics)
{
    openWithImages();
    ASSERT_NE(view, nullptr);
    ZQ_Graphic* first = editor.getViewMan().getFirstGraphic();
    editor.click(100, 100);
    EXPECT_EQ(view->getCurrentGraphic(), first);
    EXPECT_TRUE(view->keyDown(28, 0));
    EXPECT_EQ(view->getCurrentGraphic(), lastGraphic());
    EXPECT_TRUE(view->keyDown(29, 0));
    EXPECT_EQ(view->getCurrentGraphic(), first);
    EXPECT_FALSE(view->keyDown('a', 0));
}

TEST_F(CompositeViewTest, CopyAndResetAreOfferedOnlyForAGraphicWithAdjustments)
{
    openWithImages();
    ASSERT_NE(view, nullptr);
    show(graphic("small"));
    for (const bool adjusted : {false, true})
    {
        SCOPED_TRACE(adjusted);
        graphic("small")->setAdjustment(ZQ_Graphic::adjustSaturation, adjusted ? 10.0f : 0.0f);
        auto offered = ViewsTest::shownMenu(editor, [this] { editor.click(100, 100, 2); });
        ASSERT_GE(offered.size(), 6u);
        for (auto& [text, flags] : offered)
            flags &= ZQ_Menu::flagDisabled;
        const uint32_t disabled = adjusted ? 0u : ZQ_Menu::flagDisabled;
        EXPECT_EQ(offered[0], (std::pair<std::string, uint32_t>{"Copy Graphic", 0u}));
        EXPECT_EQ(offered[1].first, "Edit Copied");
        EXPECT_EQ(offered[2], (std::pair<std::string, uint32_t>{"Copy Adjustments", disabled}));
        EXPECT_EQ(offered[3].first, "Paste Adjustments");
        EXPECT_EQ(offered[4], (std::pair<std::string, uint32_t>{"Reset Adjustments", disabled}));
    }
}

TEST_F(CompositeViewTest, AttachedSlidersTakeTheAdjustmentsRangesAndShowTheGraphicsValues)
{
    editor.writeImage("Controls/wide.png", 400, 100, 0xFFFF0000u);
    ViewsTest::open(editor,
                    std::string(compositeScript) +
                        "CONTROL type='Slider' name='Exposure' bounds='220 10 20 80' parent='Main'\n"
                        "CONTROL type='Slider' name='Hue' bounds='250 10 20 80' parent='Main'\n",
                    300, 220);
    view = ViewsTest::find<ZQ_CompositeView>(editor, "Comp");
    auto* exposure = ViewsTest::find<ZQ_View_Slider>(editor, "Exposure");
    auto* hue = ViewsTest::find<ZQ_View_Slider>(editor, "Hue");
    ASSERT_NE(view, nullptr);
    ASSERT_NE(exposure, nullptr);
    ASSERT_NE(hue, nullptr);
    view->setListener(ZQ_CompositeView::portFirstAdjustment + ZQ_Graphic::adjustExposure,
                      exposure->getPort(0));
    view->setListener(ZQ_CompositeView::portFirstAdjustment + ZQ_Graphic::adjustHue, hue->getPort(0));
    Provider* other = attach(ZQ_CompositeView::portFirstAdjustment + ZQ_Graphic::adjustGamma);

    graphic("wide")->setAdjustment(ZQ_Graphic::adjustExposure, 3.5f);
    show(graphic("wide"));
    const struct
    {
        ZQ_View_Slider* slider;
        float minimum, maximum, step, shown;
    } cases[] = {{exposure, -12.0f, 12.0f, 0.01f, 3.5f}, {hue, 0.0f, 360.0f, 1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.slider->getValueRange().minValue, c.minimum);
        EXPECT_EQ(c.slider->getValueRange().maxValue, c.maximum);
        EXPECT_EQ(c.slider->getValueRange().defaultValue, 0.0f);
        EXPECT_EQ(c.slider->getWheelStep(), c.step);
        EXPECT_FLOAT_EQ(c.slider->getSliderValue(), c.shown);
    }
    EXPECT_EQ(other->shown(), 0.0f) << "a control that is no slider gets the value alone";

    // A wheel notch moves the exposure by its step, and the graphic follows.
    exposure->mouseWheel(1, 0);
    EXPECT_FLOAT_EQ(graphic("wide")->getAdjustment(ZQ_Graphic::adjustExposure), 3.51f);
}
