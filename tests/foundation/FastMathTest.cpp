#include "foundation/ZQ_FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FastMathTest, FastDbToGainEdgeCases)
{
    EXPECT_FLOAT_EQ(fastDbToGain(0.0f), 1.0f);
    EXPECT_NEAR(fastDbToGain(-120.0f), 1.04e-6f, 0.01e-6f);
    EXPECT_EQ(fastDbToGain(-121.0f), 0.0f);
    EXPECT_EQ(fastDbToGain(-std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(fastDbToGain(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_NEAR(fastDbToGain(6.0f), 1.99f, 0.005f);
}

// Both follow 2^y within the cubic's error: the cubic fits the fraction on [0, 1), so the negative
// fractions that rounding to nearest leaves are up to 1.3 % low. The decibel factor is the engine's,
// not log2(10)/20.
TEST(FastMathTest, PowersOfTwoStayCloseToTheExactValue)
{
    for (float x = -40.0f; x <= 40.0f; x += 0.173f)
        EXPECT_NEAR(fastExp2(x) / std::exp2(x), 1.0, 0.013) << x;
    for (float x : {-20.0f, -3.0f, 0.0f, 1.0f, 7.0f, 30.0f})
        EXPECT_FLOAT_EQ(fastExp2(x), std::exp2(x)) << x;
    for (float d = -119.0f; d <= 60.0f; d += 0.77f)
        EXPECT_NEAR(fastDbToGain(d) / std::exp2(d * 0.16562499f), 1.0, 0.013) << d;
}
