#include "FilterTestSupport.h"

#include "support/CapturedLog.h"

#include "gui/core/ZQ_ViewLight.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/core/ZQ_ViewPrimitive.h"
#include "gui/graphics/ZQ_Context.h"

#include <cmath>
#include <string>

namespace
{
const ZQ_Vector3 down{0.0f, 0.0f, -1.0f};

struct Hit
{
    bool hit;
    ZQ_Vector3 normal;
    ZQ_Vector3 point;
    float distance;
};

Hit castDown(const ZQ_ViewPrimitive& primitive, float x, float y)
{
    Hit result{};
    result.hit = primitive.intersect({x, y, 1000.0f}, down, &result.normal, result.point, result.distance);
    return result;
}

void expectVector(const ZQ_Vector3& actual, const ZQ_Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
} // namespace

class LitPrimitivesTest : public FilterTest
{
  protected:
    // A primitive of 100 x 100 at (0, 0) with the given shape, prepared.
    ZQ_ViewPrimitive* primitive(const char* shape, const ZQ_Rect& bounds = {0, 0, 100, 100})
    {
        auto* made = new ZQ_ViewPrimitive(&viewMan, bounds);
        root->addChildControl(made);
        made->setEditMode(false);
        made->setVisible(true, ZQ_ViewControl::allLayers, false);
        made->setProperty("baseShape", 0, shape);
        made->prepare();
        return made;
    }
    ZQ_ViewLight* light(const ZQ_Rect& bounds = {0, 0, 100, 100})
    {
        auto* made = new ZQ_ViewLight(&viewMan, bounds);
        root->addChildControl(made);
        made->prepare();
        return made;
    }
    TestContext context;
};

TEST_F(LitPrimitivesTest, TheBallsRadiusIsInControlWidths)
{
    for (const char* shape : {"0", "3"})
    {
        SCOPED_TRACE(shape);
        ZQ_ViewPrimitive* ball = primitive(shape);
        ball->setProperty("radius", 0, "0.5");
        ball->prepare();
        EXPECT_TRUE(castDown(*ball, 50.0f + 49.5f, 50.0f).hit);
        EXPECT_FALSE(castDown(*ball, 50.0f + 50.5f, 50.0f).hit);
        const Hit centre = castDown(*ball, 50.0f, 50.0f);
        ASSERT_TRUE(centre.hit);
        EXPECT_FLOAT_EQ(centre.point.z, 10.0f + 50.0f); // the centre sits at the extrusion
        expectVector(centre.normal, {0, 0, 1});
        EXPECT_FLOAT_EQ(centre.distance, -50.0f);
        discard(ball);
    }
}

TEST_F(LitPrimitivesTest, ACylinderFromAboveShowsItsTopDiscOnly)
{
    ZQ_ViewPrimitive* cylinder = primitive("1"); // extent2 0.4: radius 40
    const Hit inside = castDown(*cylinder, 50.0f + 39.0f, 50.0f);
    ASSERT_TRUE(inside.hit);
    expectVector(inside.point, {89.0f, 50.0f, 10.0f});
    expectVector(inside.normal, {0, 0, 1});
    EXPECT_FLOAT_EQ(inside.distance, -1.0f);
    const Hit outside = castDown(*cylinder, 50.0f + 41.0f, 50.0f);
    EXPECT_FALSE(outside.hit);
    EXPECT_FLOAT_EQ(outside.distance, ZQ_ViewPrimitive::farAway);
}

TEST_F(LitPrimitivesTest, ASlabsBevelBandLeansOutwards)
{
    ZQ_ViewPrimitive* slab = primitive("2"); // from x 0 to 100, y 10 to 90
    expectVector(castDown(*slab, 10.0f, 50.0f).normal, {0, 0, 1});
    EXPECT_FALSE(castDown(*slab, 50.0f, 5.0f).hit);

    slab->setProperty("bevel", 0, "1");
    slab->prepare();
    // A band of 0.2 x 100 = 20 pixels.
    expectVector(castDown(*slab, 50.0f, 50.0f).normal, {0, 0, 1});
    expectVector(castDown(*slab, 20.5f, 50.0f).normal, {0, 0, 1});
    const ZQ_Vector3 leaning = castDown(*slab, 10.0f, 50.0f).normal;
    EXPECT_LT(leaning.x, 0.0f);
    EXPECT_NEAR(leaning.x, -leaning.z, 1e-5f) << "half-way in the band: 45 degrees";
    EXPECT_GT(castDown(*slab, 95.0f, 50.0f).normal.x, 0.0f);
    EXPECT_LT(castDown(*slab, 50.0f, 15.0f).normal.y, 0.0f);
}

TEST_F(LitPrimitivesTest, TheCapStylesGiveTheTopsNormal)
{
    ZQ_ViewPrimitive* cylinder = primitive("1");
    const ZQ_Vector3 centre{50, 50, 10};
    ZQ_Vector3 normal;
    for (const char* style : {"0", "1", "2"})
    {
        SCOPED_TRACE(style);
        cylinder->setProperty("capStyle", 0, style);
        expectVector(cylinder->capNormal(normal, centre, centre), {0, 0, 1});
    }
    cylinder->setProperty("capStyle", 0, "2");
    expectVector(cylinder->capNormal(normal, centre, {80, 20, 10}), {0, 0, 1});
    // A dish leans towards its centre.
    cylinder->setProperty("capStyle", 0, "0");
    cylinder->capNormal(normal, centre, {60, 50, 10});
    EXPECT_LT(normal.x, 0.0f);
    EXPECT_GT(normal.z, 0.0f);
}

TEST_F(LitPrimitivesTest, TheOwnMenuCommandsAreTakenWithoutAction)
{
    ZQ_ViewPrimitive* slab = primitive("2");
    EXPECT_TRUE(slab->menuCommand({}, 0, 0, nullptr));
    ZQ_MenuEntry own;
    own.value = 5 | (50 << 16);
    EXPECT_TRUE(slab->menuCommand({}, 0, 1, &own));
    EXPECT_TRUE(slab->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &own));
    EXPECT_TRUE(ZQ_ViewPrimitive::takesOwnMenuCommand(ZQ_ViewMan::editMenuType, own));
    own.value = 5 | (49 << 16);
    EXPECT_FALSE(ZQ_ViewPrimitive::takesOwnMenuCommand(0, own));
}

TEST_F(LitPrimitivesTest, TheLightSitsAtItsCentrePlusTheSquaredOffsets)
{
    ZQ_ViewLight* lamp = light({20, 40, 60, 20});
    expectVector(lamp->getPosition(), {50, 50, 0});
    lamp->setProperty("x", 0, "10");
    lamp->setProperty("z", 0, "-3");
    expectVector(lamp->getPosition(), {150, 50, -9});
    lamp->setProperty("x", 0, "-10");
    expectVector(lamp->getPosition(), {-50, 50, -9});
    lamp->moveBy(5, 0, false, false);
    EXPECT_FLOAT_EQ(lamp->getPosition().x, -45.0f) << "moving the control moves the light";
}

TEST_F(LitPrimitivesTest, HardAndSoftShadowsFromTheOtherPrimitives)
{
    ZQ_ViewPrimitive* lit = primitive("2", {0, 0, 100, 100});
    ZQ_ViewLight* lamp = light({0, 0, 100, 100});
    lamp->setProperty("z", 0, "20"); // 400 above the centre
    lamp->setProperty("brightness", 0, "0.7");
    const ZQ_Vector3 point{50, 50, 10};
    ZQ_Vector3 direction;
    float intensity = 0.0f;

    // Nothing in the way: the full brightness, hard or soft.
    context.addPrimitive(lit);
    EXPECT_TRUE(lamp->illuminate(&context, lit, point, direction, intensity));
    EXPECT_FLOAT_EQ(intensity, 0.7f);
    expectVector(direction, {0, 0, -1});
    lamp->setProperty("size", 0, "2");
    EXPECT_TRUE(lamp->illuminate(&context, lit, point, direction, intensity));
    EXPECT_FLOAT_EQ(intensity, 0.7f);

    // A slab between the light and the point.
    ZQ_ViewPrimitive* blocker = primitive("2", {40, 40, 20, 20});
    blocker->setProperty("extrusion", 0, "100");
    blocker->prepare();
    context.addPrimitive(blocker);
    lamp->setProperty("size", 0, "1");
    EXPECT_FALSE(lamp->illuminate(&context, lit, point, direction, intensity));
    EXPECT_FLOAT_EQ(intensity, 0.0f);
    EXPECT_FALSE(lamp->illuminateArea(&context, lit, point, direction, intensity));
    lamp->setProperty("size", 0, "2");
    lamp->illuminate(&context, lit, point, direction, intensity);
    EXPECT_LT(intensity, 0.35f) << "through the occluder: less than half";
}

TEST_F(LitPrimitivesTest, ShadingSumsAmbientDiffuseAndSpecular)
{
    ZQ_ViewPrimitive* slab = primitive("2");
    ZQ_Vector3 rgb;
    slab->shade(rgb, &context, down, {50, 50, 10}, {0, 0, 1});
    // Starting values: ambient 0.1 of the white working colour.
    expectVector(rgb, {0.1f, 0.1f, 0.1f});

    ZQ_ViewLight* lamp = light();
    lamp->setProperty("z", 0, "20");
    context.addLight(lamp);
    slab->shade(rgb, &context, down, {50, 50, 10}, {0, 0, 1});
    // Straight above: diffuse 0.6 x 0.6 and the full specular term.
    EXPECT_NEAR(rgb.x, 0.1f + 0.36f + 1.0f, 1e-5f);

    EXPECT_FLOAT_EQ(lamp->getSpecularFactor(), 0.5f);
    lamp->setProperty("softness", 0, "0");
    lamp->prepare();
    EXPECT_FLOAT_EQ(lamp->getSpecularFactor(), 1.0f);
}

TEST_F(LitPrimitivesTest, RenderPaintsTheHitPixelsOpaque)
{
    ZQ_ViewPrimitive* slab = primitive("2", {2, 2, 10, 10}); // x 2..12, y 3..11 (extent2 0.4 of 10)
    context.setSize(16, 16);
    startLogCapture();
    slab->render(&context);
    capturedLog();
    EXPECT_EQ(context.getPixels()[6 * 16 + 6], 0xFF1A1A1Au) << "ambient 0.1 of white, rounded";
    EXPECT_EQ(context.getPixels()[1 * 16 + 6], 0u);

    TestContext empty;
    startLogCapture();
    slab->render(&empty);
    EXPECT_NE(capturedLog().find("but not offscreen..."), std::string::npos);
}

TEST_F(LitPrimitivesTest, APrimitivePreparesItselfOnItsFirstDraw)
{
    auto* slab = new ZQ_ViewPrimitive(&viewMan, {2, 2, 10, 10});
    root->addChildControl(slab);
    slab->setProperty("baseShape", 0, "2");
    EXPECT_FALSE(slab->isPrepared());
    context.setSize(16, 16);
    slab->draw(&context);
    EXPECT_TRUE(slab->isPrepared());
    EXPECT_EQ(context.getPixels()[6 * 16 + 6], 0xFF1A1A1Au);
}

TEST_F(LitPrimitivesTest, AnAreaLightCountsItsUnshadowedCorners)
{
    ZQ_ViewPrimitive* lit = primitive("2");
    // A tall slab from x 52 to 72: it blocks the two corners of the light on its side.
    ZQ_ViewPrimitive* blocker = primitive("2", {52, 0, 20, 100});
    blocker->setProperty("extrusion", 0, "100");
    blocker->prepare();
    context.addPrimitive(lit);
    context.addPrimitive(blocker);
    ZQ_ViewLight* lamp = light();
    lamp->setProperty("z", 0, "10");   // 100 high: the rays of its right corners pass the slab below its top
    lamp->setProperty("size", 0, "2"); // corners 4 pixels off the centre
    ZQ_Vector3 direction;
    float intensity = 0.0f;
    ASSERT_TRUE(lamp->illuminateArea(&context, lit, {50, 50, 10}, direction, intensity));
    EXPECT_FLOAT_EQ(intensity, 0.5f);
    EXPECT_GT(direction.x, 0.0f) << "only the corners left of the point light it";
    EXPECT_NEAR(direction.y, 0.0f, 1e-6f);
}

TEST_F(LitPrimitivesTest, TheSupersampledBallCoversItsEdgeByQuarters)
{
    ZQ_ViewPrimitive* ball = primitive("0");
    context.setSize(20, 20);
    startLogCapture();
    ball->renderBall(&context, 10, 10, 5);
    capturedLog();
    EXPECT_EQ(context.getPixels()[10 * 20 + 10], 0xFF1A1A1Au) << "all four samples: ambient 0.1 of white";
    EXPECT_EQ(context.getPixels()[10 * 20 + 15] >> 24, 0x40u) << "one sample of four";
    EXPECT_EQ(context.getPixels()[0], 0u);
}
