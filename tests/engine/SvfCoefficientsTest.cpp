#include "engine/ZQ_SvfCoefficients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace
{
ZQ_SvfCoefficients coefficientsFor(int type, float g, float q, float b)
{
    ZQ_SvfCoefficients c;
    calcSvfCoefficients(c, type, g, q, b);
    return c;
}

// Steady-state output of a constant input (DC) and of an alternating one (Nyquist, where the
// trapezoidal map puts s at infinity).
float dcGain(ZQ_SvfCoefficients c)
{
    float y = 0.0f;
    for (int i = 0; i < 4000; ++i)
        y = processSvfSample(c, 1.0f);
    return y;
}

float nyquistGain(ZQ_SvfCoefficients c)
{
    float y = 0.0f;
    for (int i = 0; i < 4000; ++i)
        y = processSvfSample(c, i % 2 ? -1.0f : 1.0f);
    return y * (3999 % 2 ? -1.0f : 1.0f);
}

// Peak output magnitude of a unit sine once the filter has settled.
float sineGain(ZQ_SvfCoefficients c, double cyclesPerSample)
{
    float peak = 0.0f;
    for (int i = 0; i < 20000; ++i)
    {
        const float y =
            processSvfSample(c, static_cast<float>(std::sin(2 * std::numbers::pi * cyclesPerSample * i)));
        if (i > 10000) peak = std::max(peak, std::abs(y));
    }
    return peak;
}
} // namespace

TEST(SvfCoefficientsTest, EachTypeHasItsGainsAtDcAndNyquist)
{
    const float g = 0.3f, q = 0.7f, b = 1.5f;
    const struct
    {
        int type;
        float dc, nyquist;
    } cases[] = {
        {0, b, 0},     {1, 0, 0}, {2, 0, b}, {3, b, b}, {4, -b, b}, {5, b * b, 1},
        {6, 1, b * b}, {7, 1, 1}, {8, b, b}, {9, b, 0}, {10, 0, b}, {11, b, b},
    };
    for (const auto& c : cases)
    {
        const ZQ_SvfCoefficients coefficients = coefficientsFor(c.type, g, q, b);
        EXPECT_NEAR(dcGain(coefficients), c.dc, 1e-4f) << "type " << c.type;
        EXPECT_NEAR(nyquistGain(coefficients), c.nyquist, 1e-4f) << "type " << c.type;
    }
}

TEST(SvfCoefficientsTest, DerivedValuesUseRefinedReciprocals)
{
    const float g = 0.42f, q = 2.5f, b = 2.0f;
    const ZQ_SvfCoefficients c = coefficientsFor(0, g, q, b);
    EXPECT_NEAR(c.k, 1.0f / q, 1e-6f);
    EXPECT_NEAR(c.a1, 1.0f / ((g + c.k) * g + 1.0f), 1e-6f);
    EXPECT_FLOAT_EQ(c.a2, g * c.a1);
    EXPECT_FLOAT_EQ(c.a3, g * c.a2);
    EXPECT_NEAR(coefficientsFor(7, g, q, b).k, 1.0f / (b * q), 1e-6f);
    // The shelves move the cutoff: the low shelf by the raw estimate of 1/sqrt(b).
    EXPECT_NEAR(coefficientsFor(5, g, q, b).g, g / std::sqrt(b), 1e-3f * g);
    EXPECT_FLOAT_EQ(coefficientsFor(6, g, q, b).g, g * std::sqrt(b));
}

TEST(SvfCoefficientsTest, BandPassWithGainOneOverQPeaksAtOneAtTheCutoff)
{
    const double cutoff = 1000.0 / 48000.0;
    const float g = static_cast<float>(std::tan(std::numbers::pi * cutoff));
    const float q = 4.0f;
    const ZQ_SvfCoefficients c = coefficientsFor(1, g, q, 1.0f / q);
    EXPECT_NEAR(sineGain(c, cutoff), 1.0f, 2e-3f);
    EXPECT_LT(sineGain(c, cutoff * 2), 0.5f);
}

TEST(SvfCoefficientsTest, NeutralSettingsPassTheInput)
{
    const float g = 0.2f;
    for (auto [type, q, b] : {std::tuple{8, 0.5f, 1.0f}, {7, 0.9f, 1.0f}})
    {
        ZQ_SvfCoefficients c = coefficientsFor(type, g, q, b);
        EXPECT_EQ(c.m0, 1.0f) << type;
        EXPECT_EQ(c.m1, 0.0f) << type;
        EXPECT_EQ(c.m2, 0.0f) << type;
        for (float x : {0.3f, -1.0f, 0.7f, 0.0f, 2.0f})
            EXPECT_FLOAT_EQ(processSvfSample(c, x), x) << type;
    }
}

TEST(SvfCoefficientsTest, FirstOrderLowAndHighPassSumToTheInput)
{
    const ZQ_SvfCoefficients low = coefficientsFor(9, 0.3f, 0.5f, 1.0f);
    const ZQ_SvfCoefficients high = coefficientsFor(10, 0.3f, 0.5f, 1.0f);
    EXPECT_NEAR(low.m0 + high.m0, 1.0f, 1e-6f);
    EXPECT_NEAR(low.m1 + high.m1, 0.0f, 1e-6f);
    EXPECT_NEAR(low.m2 + high.m2, 0.0f, 1e-6f);
}

TEST(SvfCoefficientsTest, UnknownTypeOnlyReplacesTheCutoff)
{
    for (int type : {12, 99, -1})
    {
        ZQ_SvfCoefficients c = coefficientsFor(2, 0.3f, 0.7f, 1.5f);
        c.s1 = 0.25f;
        const ZQ_SvfCoefficients before = c;
        calcSvfCoefficients(c, type, 0.6f, 3.0f, 9.0f);
        EXPECT_EQ(c.g, 0.6f) << type;
        EXPECT_EQ(c.k, before.k) << type;
        EXPECT_EQ(c.m0, before.m0) << type;
        EXPECT_EQ(c.m1, before.m1) << type;
        EXPECT_EQ(c.m2, before.m2) << type;
        EXPECT_EQ(c.s1, 0.25f) << type;
        EXPECT_NEAR(c.a1, 1.0f / ((0.6f + before.k) * 0.6f + 1.0f), 1e-6f) << type;
    }
}
