#include "PaintTestControls.h"

#include "support/PictureCheck.h"

#include "gui/core/ZQ_ViewLight.h"
#include "gui/core/ZQ_ViewPrimitive.h"
#include "gui/core/ZQ_View_BumpFilter.h"
#include "gui/core/ZQ_View_PNoise.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/core/ZQ_View_Shadow.h"
#include "gui/core/ZQ_View_StandardFilter.h"
#include "gui/graphics/ZQ_BlendMode.h"

namespace
{
// A filled circle inside its bounds: a shape with soft edges for the relief filters.
class DiscControl : public FillControl
{
  public:
    using FillControl::FillControl;
    void draw(ZQ_Context* context) override
    {
        context->setPaintColour(getColour(0));
        context->fillCircle({bounds.x + bounds.w / 2, bounds.y + bounds.h / 2}, bounds.w / 2);
    }
};

class FilterPictureTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = viewMan.makeRoot({0, 0, 256, 192});
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        target.setSize(256, 192);
        target.setBlendMode(blendNormal);
    }
    ZQ_Colour* colour(uint32_t rgba)
    {
        auto* made = new ZQ_Colour(&viewMan, nullptr, rgba);
        viewMan.addColour(made);
        return made;
    }
    // A cached pane; the filters work on its children's pixels, not on its background.
    ZQ_View_Pane* pane(const ZQ_Rect& bounds)
    {
        auto* made = new ZQ_View_Pane(&viewMan, bounds);
        root->addChildControl(made);
        made->setColour(colour(0x203040FFu), ZQ_View_Pane::slotBackground);
        made->setColour(nullptr, ZQ_View_Pane::slotBorder);
        made->setProperty("useOffscreen", 0, "YES");
        made->setProperty("filtersOnBackground", 0, "NO");
        made->setEditMode(false);
        made->setVisible(true, ZQ_ViewControl::allLayers, false);
        return made;
    }
    template <typename Control> Control* child(ZQ_ViewControl* parent, const ZQ_Rect& bounds)
    {
        auto* made = new Control(&viewMan, bounds);
        parent->addChildControl(made);
        made->setEditMode(false);
        made->setVisible(true, ZQ_ViewControl::allLayers, false);
        return made;
    }
    template <typename Control = FillControl>
    Control* shape(ZQ_ViewControl* parent, const ZQ_Rect& bounds, uint32_t rgba)
    {
        auto* made = new Control(&viewMan, bounds, colour(rgba));
        parent->addChildControl(made);
        made->setEditMode(false);
        made->setVisible(true, ZQ_ViewControl::allLayers, false);
        return made;
    }
    ZQ_ViewPrimitive* primitive(ZQ_ViewControl* parent, const ZQ_Rect& bounds, const char* baseShape)
    {
        auto* made = child<ZQ_ViewPrimitive>(parent, bounds);
        made->setProperty("baseShape", 0, baseShape);
        made->setColour(colour(0xC08040FFu), ZQ_ViewPrimitive::slotDiffuse);
        made->setColour(colour(0xFFFFFFFFu), ZQ_ViewPrimitive::slotSpecular);
        made->setColour(colour(0x404060FFu), ZQ_ViewPrimitive::slotAmbient);
        made->setProperty("specular", 0, "30");
        return made;
    }
    ZQ_ViewLight* light(ZQ_ViewControl* parent, const char* x, const char* y, const char* z, uint32_t rgba)
    {
        auto* made = child<ZQ_ViewLight>(parent, parent->getBounds());
        made->setProperty("x", 0, x);
        made->setProperty("y", 0, y);
        made->setProperty("z", 0, z);
        made->setColour(colour(rgba), ZQ_ViewLight::slotLight);
        return made;
    }
    void paint() { root->drawTree(&target, {0, 0, 256, 192}, true, false, true); }
    uint32_t pixel(int32_t x, int32_t y) const { return target.getPixels()[y * 256 + x]; }

    DetachedBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
    TestContext target;
};
} // namespace

TEST_F(FilterPictureTest, PrimitivesInACachedPaneAreLitByTheLightsBesideThem)
{
    ZQ_View_Pane* holder = pane({0, 0, 256, 192});
    holder->setProperty("keepOffscreenCached", 0, "NO");
    primitive(holder, {100, 60, 60, 60}, "2");
    paint();
    const uint32_t ambientOnly = pixel(130, 90);
    light(holder, "0", "0", "20", 0xFFFFFFFFu);
    paint();
    EXPECT_GT(pixel(130, 90) & 0xFFu, ambientOnly & 0xFFu);
    EXPECT_EQ(pixel(130, 90) >> 24, 0xFFu);
}

TEST_F(FilterPictureTest, FiltersAndLitPrimitivesInACachedPane)
{
    ZQ_View_Pane* holder = pane({0, 0, 256, 192});
    shape(holder, {12, 14, 60, 40}, 0xE02020FFu);
    shape<DiscControl>(holder, {70, 30, 50, 50}, 0x20C040FFu);
    shape(holder, {20, 90, 90, 30}, 0x3060E0C0u);
    shape<DiscControl>(holder, {30, 126, 56, 56}, 0xF0F0F0FFu);

    auto* noise = child<ZQ_View_PNoise>(holder, {0, 0, 40, 40});
    ZQ_Colour* gradient = colour(0x000000FFu);
    auto* white = new ZQ_Colour(&viewMan, nullptr, 0xFFFFFFFFu);
    white->setElement(true);
    white->setLocation(1.0f);
    gradient->add(white);
    noise->setColour(gradient, ZQ_View_PNoise::slotNoiseGradient);
    noise->setProperty("zoomX", 0, "4");
    noise->setProperty("zoomY", 0, "4");
    noise->setProperty("Octaves", 0, "3");
    auto* shadow = child<ZQ_View_Shadow>(holder, {0, 0, 40, 40});
    shadow->setProperty("angle", 0, "0");
    shadow->setProperty("distance", 0, "3");
    child<ZQ_View_BumpFilter>(holder, {0, 0, 40, 40});
    // Last of the filters: its overlay covers the whole pane, which leaves no relief to the others.
    auto* standard = child<ZQ_View_StandardFilter>(holder, {0, 0, 40, 40});
    standard->setProperty("hue", 0, "0.5");
    standard->setColour(colour(0xFF800060u), ZQ_View_StandardFilter::slotOverlay);

    light(holder, "-8", "-6", "16", 0xFFFFFFFFu)->setProperty("brightness", 0, "0.8");
    light(holder, "9", "4", "12", 0xFFC080FFu)->setProperty("brightness", 0, "0.6");
    primitive(holder, {150, 20, 70, 70}, "0")->setProperty("radius", 0, "0.4");
    primitive(holder, {180, 100, 70, 70}, "1");
    ZQ_ViewPrimitive* slab = primitive(holder, {130, 120, 60, 60}, "2");
    slab->setProperty("bevel", 0, "0.5");

    paint();
    EXPECT_TRUE(matchesPicture(target, "filter-controls", 2));
}
