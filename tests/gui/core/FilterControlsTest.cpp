#include "FilterTestSupport.h"

#include "support/CapturedLog.h"

#include "gui/core/ZQ_View_BumpFilter.h"
#include "gui/core/ZQ_View_PNoise.h"
#include "gui/core/ZQ_View_Shadow.h"
#include "gui/core/ZQ_View_StandardFilter.h"
#include "gui/graphics/ZQ_BlendMode.h"

#include <functional>
#include <string>

namespace
{
using FilterMaker = std::function<ZQ_ViewControl*()>;

struct FilterKind
{
    const char* name;
    FilterMaker make;
    const char* onNull; // nullptr: the filter has no such line
};
} // namespace

class FilterControlsTest : public FilterTest
{
  protected:
    // The kinds with a setting that changes a mid-grey block, so "nothing changed" means something.
    std::vector<FilterKind> kinds()
    {
        return {
            {"StandardFilter",
             [this]
             {
                 auto* filter = add<ZQ_View_StandardFilter>();
                 filter->setProperty("brightness", 0, "0.5");
                 return filter;
             },
             "Standard on NULL"},
            {"BumpFilter", [this] { return add<ZQ_View_BumpFilter>(); }, "Bump on NULL"},
            {"Shadow", [this] { return add<ZQ_View_Shadow>(); }, nullptr},
            {"PNoise",
             [this]
             {
                 auto* filter = add<ZQ_View_PNoise>();
                 filter->setColour(nullptr, ZQ_View_PNoise::slotNoiseGradient);
                 return filter;
             },
             "Perlin on NULL"},
        };
    }
    void greyBlock()
    {
        fillImage(0);
        for (int32_t y = 5; y < 15; ++y)
            for (int32_t x = 5; x < 15; ++x)
                pixel(x, y) = 0xFF808080u;
    }
};

TEST_F(FilterControlsTest, EachFilterChangesThePicture_ButNotInEditModeOrOutsideTheClip)
{
    for (const FilterKind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        ZQ_ViewControl* filter = kind.make();
        EXPECT_STREQ(filter->getControlType(), kind.name);
        EXPECT_NE(filter->getObjectFlags() & (ZQ_GuiObject::flagFilter), 0u);
        greyBlock();
        const std::vector<uint32_t> before = pixels();

        filter->setEditMode(true);
        draw(filter);
        EXPECT_EQ(pixels(), before) << "in edit mode";
        filter->setEditMode(false);

        // The clip ends just left of the parent: no work. Touching its edge is meeting it.
        filter->drawTree(&image(), {0, 0, 9.5f, 200}, true, false, false);
        EXPECT_EQ(pixels(), before) << "outside the clip";
        filter->drawTree(&image(), {0, 0, 10, 200}, true, false, false);
        EXPECT_NE(pixels(), before) << "at the clip's edge";
        discard(filter);
    }
}

TEST_F(FilterControlsTest, ATargetWithoutPixelsGetsTheFiltersLogLine)
{
    for (const FilterKind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        ZQ_ViewControl* filter = kind.make();
        TestContext empty;
        parent->withoutPixels = true;
        startLogCapture();
        draw(filter, &empty);
        const std::string log = capturedLog();
        if (kind.onNull)
            EXPECT_NE(log.find(kind.onNull), std::string::npos) << log;
        else
            EXPECT_NE(log.find("ZQ_View_Shadow::paintShadow without OffScreenContext"), std::string::npos)
                << log;
        parent->withoutPixels = false;
        discard(filter);
    }
}

TEST_F(FilterControlsTest, TheStandardFilterAtItsDefaultsChangesNothingAndLogsItsWork)
{
    auto* filter = add<ZQ_View_StandardFilter>();
    filter->setColour(nullptr, ZQ_View_StandardFilter::slotOverlay);
    greyBlock();
    pixel(0, 0) = 0x80402010u;
    const std::vector<uint32_t> before = pixels();
    startLogCapture();
    draw(filter);
    const std::string log = capturedLog();
    EXPECT_EQ(pixels(), before);
    const size_t start = log.find("start standard");
    ASSERT_NE(start, std::string::npos) << log;
    EXPECT_NE(log.find("finish standard", start), std::string::npos) << log;
}

namespace
{
// Cyan as the colour's hue sectors give it: 180 degrees falls a hair into the fourth sector, whose
// green is just below 1 and truncates to 0xFE.
testing::AssertionResult isCyan(uint32_t pixel)
{
    if ((pixel & 0xFFFF00FFu) == 0xFF0000FFu && ((pixel >> 8) & 0xFFu) >= 0xFEu)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << std::hex << pixel << " is not cyan";
}
} // namespace

TEST_F(FilterControlsTest, HueHalfTurnsRedIntoCyan)
{
    auto* filter = add<ZQ_View_StandardFilter>();
    filter->setColour(nullptr, ZQ_View_StandardFilter::slotOverlay);
    filter->setProperty("hue", 0, "0.5");
    fillImage(0xFFFF0000u);
    draw(filter);
    EXPECT_TRUE(isCyan(pixel(3, 3)));
}

TEST_F(FilterControlsTest, TheStandardFilterUsesTheGivenContextOnlyWhenItHasTheParentsSize)
{
    auto* filter = add<ZQ_View_StandardFilter>();
    filter->setColour(nullptr, ZQ_View_StandardFilter::slotOverlay);
    filter->setProperty("hue", 0, "0.5");
    TestContext window;
    window.setSize(20, 20);
    for (int32_t i = 0; i < 400; ++i)
        window.getPixels()[i] = 0xFFFF0000u;
    fillImage(0xFFFF0000u);
    draw(filter, &window);
    EXPECT_TRUE(isCyan(window.getPixels()[0]));
    EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);

    window.setSize(30, 20);
    for (int32_t i = 0; i < 600; ++i)
        window.getPixels()[i] = 0xFFFF0000u;
    draw(filter, &window);
    EXPECT_EQ(window.getPixels()[0], 0xFFFF0000u);
    EXPECT_TRUE(isCyan(pixel(0, 0)));
}

TEST_F(FilterControlsTest, BlendModeZeroKeepsTheContextsModeForTheOverlay)
{
    ZQ_Colour* half = colour(0x808080FFu);
    auto result = [&](const char* mode)
    {
        auto* filter = add<ZQ_View_StandardFilter>();
        filter->setColour(half, ZQ_View_StandardFilter::slotOverlay);
        filter->setProperty("Colour BlendMode", 0, mode);
        fillImage(0xFFFF8040u);
        image().setBlendMode(blendMultiply);
        draw(filter);
        EXPECT_EQ(image().getBlendMode(), blendMultiply) << "the mode is restored";
        discard(filter);
        return pixel(5, 5);
    };
    const uint32_t kept = result("selected");
    EXPECT_EQ(kept, result("multiply"));
    EXPECT_NE(kept, result("normal"));
}

TEST_F(FilterControlsTest, NoiseDependsOnTheFiltersPlaceOnly)
{
    auto noiseAt = [&](const ZQ_Rect& bounds)
    {
        auto* filter = add<ZQ_View_StandardFilter>(bounds);
        filter->setColour(nullptr, ZQ_View_StandardFilter::slotOverlay);
        filter->setProperty("noise", 0, "0.5");
        fillImage(0xFF808080u);
        draw(filter);
        discard(filter);
        return pixels();
    };
    const std::vector<uint32_t> first = noiseAt({12, 12, 8, 8});
    EXPECT_NE(first, std::vector<uint32_t>(400, 0xFF808080u));
    EXPECT_EQ(first, noiseAt({12, 12, 8, 8}));
    EXPECT_NE(first, noiseAt({14, 12, 8, 8}));
}

TEST_F(FilterControlsTest, BumpOverConstantAlphaOnlyRoundsTheInnerBytes)
{
    auto* filter = add<ZQ_View_BumpFilter>();
    fillImage(0xC8C86464u); // alpha 200, red 200, green and blue 100
    draw(filter);
    // Inner pixels: white and black are laid with coverage 0; a byte from 128 drops by one.
    EXPECT_EQ(pixel(10, 10), 0xC7C76464u);
    EXPECT_EQ(pixel(15, 12), 0xC7C76464u);
    // The buffer's edge is relief: the top-left border faces the light, the bottom-right turns away.
    EXPECT_GT(pixel(0, 10) & 0xFFu, 0x64u);
    EXPECT_LT(pixel(19, 10) & 0xFFu, 0x64u);
}

TEST_F(FilterControlsTest, TheBuiltInTypesMakeTheEffectControls)
{
    struct Case
    {
        const char* type;
        uint32_t flag;
        const char* property; // a float property the clone keeps
    };
    const Case cases[] = {
        {"StandardFilter", ZQ_GuiObject::flagFilter, "gamma"},
        {"BumpFilter", ZQ_GuiObject::flagFilter, "shade"},
        {"Shadow", ZQ_GuiObject::flagFilter, "angle"},
        {"PNoise", ZQ_GuiObject::flagFilter, "zoomY"},
        {"ViewPrimitive", ZQ_GuiObject::flagLight, "radius"},
        {"ViewLight", ZQ_GuiObject::flagLight, "size"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const ZQ_ControlFactory factory = ZQ_ViewMan::getBuiltinFactory(c.type);
        ASSERT_NE(factory, nullptr);
        ZQ_ViewControl* made = factory(&viewMan, {0, 0, 10, 10});
        parent->addChildControl(made);
        EXPECT_STREQ(made->getControlType(), c.type);
        EXPECT_EQ(made->getObjectFlags() & (ZQ_GuiObject::flagFilter | ZQ_GuiObject::flagLight), c.flag);
        EXPECT_EQ(std::string(made->getName()), std::string(c.type) + " " + std::to_string(made->getId()));
        // A clone is made by the same factory and keeps the properties.
        made->setProperty(c.property, 0, "1.25");
        ZQ_ViewControl* copy = made->clone(false, parent, 1, 1);
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy->getControlType(), c.type);
        ZQ_ViewProperty copied[ZQ_ViewProperty::maxProperties];
        const ZQ_ViewProperty* kept = findViewProperty(copied, copy->getProperties(copied), c.property);
        ASSERT_NE(kept, nullptr);
        EXPECT_FLOAT_EQ(*static_cast<const float*>(kept->value), 1.25f);
    }
}
