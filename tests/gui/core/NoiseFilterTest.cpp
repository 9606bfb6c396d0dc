#include "FilterTestSupport.h"

#include "gui/core/ZQ_View_PNoise.h"

#include <cmath>

namespace
{
double smoothstep(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// The noise with all gradients equal, as a closed form.
double expectedNoise(double x, double y)
{
    const double fx = x - std::floor(x);
    const double fy = y - std::floor(y);
    return -(1.0 / std::sqrt(2.0)) * ((fx - smoothstep(fx)) + (fy - smoothstep(fy)));
}

double noise(double x, double y)
{
    const double point[2] = {x, y};
    return perlinNoise2(point);
}
} // namespace

TEST(PerlinNoiseTest, TheNoiseIsTheClosedFormWithPeriodOne)
{
    for (const double x : {0.0, 1.0, 7.0, -3.0})
        EXPECT_EQ(noise(x, 2.0), 0.0) << x;
    for (const auto& [x, y] : {std::pair{0.25, 0.5}, {0.1, 0.9}, {3.7, 12.2}, {-0.3, 0.6}})
    {
        EXPECT_NEAR(noise(x, y), expectedNoise(x, y), 1e-12) << x << ", " << y;
        EXPECT_NEAR(noise(x + 1.0, y), noise(x, y), 1e-9);
        EXPECT_NEAR(noise(x, y + 1.0), noise(x, y), 1e-9);
    }
}

TEST(PerlinNoiseTest, OctavesAddLayersOfRisingFrequency)
{
    const double x = 0.3;
    const double y = 0.45;
    EXPECT_EQ(perlinNoise2D(x, y, 2.0, 2.0, 1), noise(x, y));
    EXPECT_NEAR(perlinNoise2D(x, y, 2.0, 3.0, 2), noise(x, y) + noise(3 * x, 3 * y) / 2.0, 1e-12);
    // An alpha of 0 leaves the first octave alone instead of dividing by zero.
    EXPECT_EQ(perlinNoise2D(x, y, 0.0, 2.0, 5), noise(x, y));
}

class NoiseFilterTest : public FilterTest
{
  protected:
    ZQ_View_PNoise* noiseFilter(ZQ_Colour* gradient)
    {
        auto* made = add<ZQ_View_PNoise>();
        made->setColour(gradient, ZQ_View_PNoise::slotNoiseGradient);
        made->setProperty("zoomX", 0, "3");
        made->setProperty("zoomY", 0, "2");
        return made;
    }
    // A half-covered, half-opaque picture.
    void shapes()
    {
        fillImage(0);
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x)
                if (x + y > 12) pixel(x, y) = x < 10 ? 0x80402010u : 0xFF00FF00u;
    }
};

TEST_F(NoiseFilterTest, GreyNoiseKeepsEveryAlphaAndAClearParentStaysClear)
{
    ZQ_View_PNoise* filter = noiseFilter(nullptr);
    shapes();
    draw(filter);
    bool varied = false;
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
        {
            const uint32_t p = pixel(x, y);
            const uint32_t alpha = x + y > 12 ? (x < 10 ? 0x80u : 0xFFu) : 0u;
            ASSERT_EQ(p >> 24, alpha) << x << ", " << y;
            const uint32_t grey = p & 0xFFu;
            EXPECT_EQ((p >> 8) & 0xFFu, grey);
            EXPECT_EQ((p >> 16) & 0xFFu, grey);
            EXPECT_LE(grey, alpha);
            varied = varied || (alpha == 0xFFu && grey != (pixel(19, 19) & 0xFFu));
        }
    EXPECT_TRUE(varied);

    fillImage(0);
    draw(filter);
    EXPECT_EQ(pixels(), std::vector<uint32_t>(400, 0u));
}

TEST_F(NoiseFilterTest, ABlackToWhiteGradientMatchesTheGreyNoise)
{
    ZQ_View_PNoise* grey = noiseFilter(nullptr);
    shapes();
    draw(grey);
    const std::vector<uint32_t> expected = pixels();
    discard(grey);

    ZQ_Colour* gradient = colour(0x000000FFu);
    auto* white = new ZQ_Colour(&viewMan, nullptr, 0xFFFFFFFFu);
    white->setElement(true);
    white->setLocation(1.0f);
    gradient->add(white);
    ZQ_View_PNoise* graded = noiseFilter(gradient);
    shapes();
    draw(graded);
    for (int32_t i = 0; i < 400; ++i)
        for (int32_t shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int32_t((pixels()[i] >> shift) & 0xFFu), int32_t((expected[i] >> shift) & 0xFFu), 2)
                << i;
}

TEST_F(NoiseFilterTest, AFieldWithoutRangeAndAnAlphaOfZeroStillFill)
{
    // Zoom 0: every pixel has the noise of (0, 0), so the range is empty and the colour is 0.
    ZQ_View_PNoise* flat = noiseFilter(nullptr);
    flat->setProperty("zoomX", 0, "0");
    flat->setProperty("zoomY", 0, "0");
    shapes();
    draw(flat);
    EXPECT_EQ(pixel(19, 19), 0xFF000000u);
    discard(flat);

    ZQ_View_PNoise* zeroAlpha = noiseFilter(nullptr);
    zeroAlpha->setProperty("Alpha", 0, "0");
    shapes();
    draw(zeroAlpha);
    const std::vector<uint32_t> firstOctave = pixels();
    discard(zeroAlpha);
    ZQ_View_PNoise* oneOctave = noiseFilter(nullptr);
    oneOctave->setProperty("Octaves", 0, "1");
    shapes();
    draw(oneOctave);
    EXPECT_EQ(pixels(), firstOctave);
}
