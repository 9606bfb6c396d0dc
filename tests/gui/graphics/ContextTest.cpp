#include "gui/graphics/ZQ_Context.h"

#include "foundation/ZQ_MemoryRecord.h"
#include "gui/graphics/ZQ_ContextLight.h"
#include "gui/graphics/ZQ_ContextPrimitive.h"

#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct CountedLight : ZQ_ContextLight
{
    void prepare() override { ++prepared; }
    int32_t prepared = 0;
};

struct CountedPrimitive : ZQ_ContextPrimitive
{
    void prepare() override { ++prepared; }
    int32_t prepared = 0;
};

void expectColour(const ZQ_Colour& colour, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(colour.getRed(), r);
    EXPECT_FLOAT_EQ(colour.getGreen(), g);
    EXPECT_FLOAT_EQ(colour.getBlue(), b);
    EXPECT_FLOAT_EQ(colour.getAlpha(), a);
}
} // namespace

TEST(ContextTest, ANewContextHasTheDefaults)
{
    TestContext context;
    EXPECT_STREQ(context.getName(), "Context");
    EXPECT_FLOAT_EQ(context.getScale(), 1.0f);
    EXPECT_EQ(context.getBlendMode(), 1);
    EXPECT_FLOAT_EQ(context.getFontSize(), 9.0f);
    EXPECT_EQ(context.getFont(), nullptr);
    EXPECT_EQ(context.getPixels(), nullptr);
    EXPECT_EQ(context.getWidth(), 0);
    EXPECT_EQ(context.getStride(), 0);
    EXPECT_EQ(context.getHeight(), 0);
    EXPECT_EQ(context.getPaintColour(), nullptr);
    EXPECT_EQ(context.getTintColour(), nullptr);
    EXPECT_STREQ(context.getPlainColour().getName(), "plain colour");
    expectColour(context.getPlainColour(), 0, 0, 0, 1);
    EXPECT_EQ(context.getClipRect(), ZQ_Rect{});
    EXPECT_EQ(context.getNumLights(), 0);
    EXPECT_EQ(context.getNumPrimitives(), 0);
    context.clear(); // no buffer: nothing to do

    context.setBlendMode(0);
    EXPECT_EQ(context.getBlendMode(), 1);
    context.setBlendMode(11);
    EXPECT_EQ(context.getBlendMode(), 11);
}

TEST(ContextTest, ColourOperations)
{
    TestContext context;
    context.setColourRGBA(0xFF000080u);
    expectColour(context.getPlainColour(), 1, 0, 0, 128 * 0.003921569f);
    EXPECT_EQ(context.getPaintColour(), &context.getPlainColour());

    ZQ_Colour gradient(nullptr, "ramp", 0x00FF00FFu);
    auto* stop = new ZQ_Colour(nullptr, "end", 0x0000FFFFu);
    stop->setLocation(1.0f);
    gradient.add(stop);
    context.setPaintColour(&gradient);
    EXPECT_EQ(context.getPaintColour(), &gradient); // stays a gradient for the fills
    expectColour(context.getPlainColour(), 0, 1, 0, 1);

    context.setColourFromGradient(&gradient, 0.5f);
    EXPECT_EQ(context.getPaintColour(), &context.getPlainColour());
    expectColour(context.getPlainColour(), 0, 0.5f, 0.5f, 1);
    context.setColourFromGradient(nullptr, 0.5f);
    expectColour(context.getPlainColour(), 0, 0, 0, 1);
    context.setPaintColour(&gradient);
    context.setPaintColour(nullptr);
    EXPECT_EQ(context.getPaintColour(), &context.getPlainColour());

    ZQ_Colour orange;
    orange.setRGBAFloat(1.0f, 0.5f, 0.0f, 0.75f);
    ZQ_Colour* tinted = context.getTintedColour(&orange);
    expectColour(*tinted, 1.0f, 0.5f, 0.0f, 0.75f); // no tint colour: a copy
    ZQ_Colour black;
    black.setRGBAFloat(0, 0, 0, 0.5f);
    context.setTintColour(&black);
    EXPECT_EQ(context.getTintedColour(&orange), tinted);
    expectColour(*tinted, 0.5f, 0.25f, 0.0f, 0.75f);
}

TEST(ContextTest, SetSizeKeepsABufferLargeEnoughAndClearsANewOne)
{
    TestContext context;
    const int before = ZQ_MemoryRecord::processRecord().allocationsMade();
    context.setSize(4, 3);
    EXPECT_EQ(ZQ_MemoryRecord::processRecord().allocationsMade(), before + 1); // tracked
    ASSERT_NE(context.getPixels(), nullptr);
    EXPECT_EQ(context.getStride(), 4);
    EXPECT_EQ(context.getDeviceWidth(), 4);
    EXPECT_EQ(context.getDeviceHeight(), 3);
    EXPECT_EQ(context.getClipRect(), (ZQ_Rect{0, 0, 4, 3}));
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(context.getPixels()[i], 0u);

    context.getPixels()[0] = 0xFF112233u;
    context.getPixels()[5] = 0xFF445566u;
    uint32_t* kept = context.getPixels();
    context.setClipRect({1, 1, 1, 1});
    context.setSize(3, 2);
    EXPECT_EQ(context.getPixels(), kept);
    EXPECT_EQ(context.getPixels()[0], 0xFF112233u);
    EXPECT_EQ(context.getPixels()[5], 0xFF445566u);
    EXPECT_EQ(context.getStride(), 3);
    EXPECT_EQ(context.getClipRect(), (ZQ_Rect{0, 0, 3, 2}));

    context.setSize(5, 5);
    EXPECT_EQ(context.getClipRect(), (ZQ_Rect{0, 0, 5, 5}));
    for (int32_t i = 0; i < 25; ++i)
        EXPECT_EQ(context.getPixels()[i], 0u);
    context.clear();

    context.setSize(0, 7);
    EXPECT_EQ(context.getHeight(), 7); // the buffer stays, nothing is drawn at width 0
    context.setSize(-3, 2);
    EXPECT_EQ(context.getWidth(), 0);
}

TEST(ContextTest, ACallersBufferIsBoundAndNeverFreed)
{
    std::vector<uint32_t> pixels(6, 0xFF000000u);
    {
        TestContext context;
        context.setScale(2.0f, 0, 0);
        context.bindPixels(pixels.data(), 3, 2);
        EXPECT_EQ(context.getPixels(), pixels.data());
        EXPECT_EQ(context.getStride(), 3);
        EXPECT_EQ(context.getClipRect(), (ZQ_Rect{0, 0, 1.5f, 1}));
        context.popClip(); // nothing saved: the base clip
        EXPECT_EQ(context.getClipRect(), (ZQ_Rect{0, 0, 1.5f, 1}));
        context.setSize(2, 2); // fits: drawn in the caller's buffer
        EXPECT_EQ(context.getPixels(), pixels.data());
        context.setSize(4, 4); // larger: an own buffer
        EXPECT_NE(context.getPixels(), pixels.data());
    }
    EXPECT_EQ(pixels[0], 0xFF000000u);
}

TEST(ContextTest, ClipStack)
{
    TestContext context;
    context.setSize(100, 100);
    context.popClip();
    EXPECT_EQ(context.getClipRect(), ZQ_Rect{}); // no back end set the base clip

    context.setClipRect({10, 10, 50, 50});
    context.pushClip();
    context.clipTo({30, 0, 100, 20});
    EXPECT_EQ(context.getClipRect(), (ZQ_Rect{30, 10, 30, 10}));
    context.clipTo({200, 200, 5, 5});
    EXPECT_EQ(context.getClipRect(), (ZQ_Rect{30, 10, 0, 0}));
    context.popClip();
    EXPECT_EQ(context.getClipRect(), (ZQ_Rect{10, 10, 50, 50}));
    EXPECT_EQ(context.getClipDepth(), 0);

    // Ten nested pushes: the first seven are restored in order, the deeper pops keep the clip.
    for (int32_t level = 1; level <= 10; ++level)
    {
        context.pushClip();
        context.setClipRect({float(level), 0, 1, 1});
    }
    EXPECT_EQ(context.getClipDepth(), 10);
    for (int32_t level = 10; level >= 1; --level)
    {
        context.popClip();
        const float expected = level > 7 ? 10.0f : float(level - 1);
        if (level > 1)
        {
            EXPECT_FLOAT_EQ(context.getClipRect().x, expected) << level;
        }
    }
    EXPECT_EQ(context.getClipRect(), (ZQ_Rect{10, 10, 50, 50}));
}

TEST(ContextTest, LightsAndPrimitivesAreRegisteredUpToTheirLimits)
{
    TestContext context;
    std::vector<CountedLight> lights(33);
    for (auto& light : lights)
        context.addLight(&light);
    EXPECT_EQ(context.getNumLights(), 32);
    EXPECT_EQ(lights[31].prepared, 1);
    EXPECT_EQ(lights[32].prepared, 0); // the 33rd is ignored
    EXPECT_EQ(context.getLight(31), &lights[31]);
    EXPECT_EQ(context.getLight(32), nullptr);
    context.addLight(nullptr);
    context.clearLights();
    EXPECT_EQ(context.getNumLights(), 0);

    std::vector<CountedPrimitive> primitives(257);
    for (auto& primitive : primitives)
        context.addPrimitive(&primitive);
    EXPECT_EQ(context.getNumPrimitives(), 256);
    EXPECT_EQ(primitives[256].prepared, 0);
    EXPECT_EQ(context.getPrimitive(0), &primitives[0]);
    context.clearPrimitives();
    EXPECT_EQ(context.getNumPrimitives(), 0);
}

TEST(ContextTest, NameAndUnpremultiplyTables)
{
    EXPECT_STREQ(resamplingFilterNames[0], "Nearest Neighbour");
    EXPECT_STREQ(resamplingFilterNames[7], "Mitchell 2pass");

    const ZQ_UnpremultiplyTable& table = unpremultiplyTable();
    EXPECT_EQ(&table, &unpremultiplyTable()); // built once
    EXPECT_EQ(table.rowOffsets[0], 0);
    EXPECT_EQ(table.values[0], 0);
    EXPECT_EQ(table.rowOffsets[1], 1);
    EXPECT_EQ(table.rowOffsets[2], 3);
    EXPECT_EQ(table.rowOffsets[255], 32896 - 256);
    auto plain = [&](int32_t alpha, int32_t k) { return int32_t(table.values[table.rowOffsets[alpha] + k]); };
    EXPECT_EQ(plain(1, 1), 255);
    EXPECT_EQ(plain(255, 255), 255);
    EXPECT_EQ(plain(128, 64), (255 * 64 + 32) / 128);
    EXPECT_EQ(plain(3, 1), 85);
    EXPECT_EQ(plain(3, 2), (510 + 1) / 3);
}
