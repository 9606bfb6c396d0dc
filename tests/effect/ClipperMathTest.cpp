/*
 * Sweeps two fast approximations in fine steps and bounds their worst absolute error against the
 * standard library's log(cosh x) and tanh x.
 */
#include "effect/ZQ_ClipperMath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ClipperMathTest, SoftApproximationsStayCloseOverTheClippersRange)
{
    double worstIntegral = 0.0, worstTanh = 0.0;
    // Counting in integers makes both ends, -8 and 8, exact.
    for (int i = -8000; i <= 8000; ++i)
    {
        const double x = i * 0.001;
        worstIntegral = std::max(worstIntegral, std::abs(softIntegral1Approx(x) - std::log(std::cosh(x))));
        worstTanh = std::max(worstTanh, std::abs(double(tanhApprox(float(x))) - std::tanh(x)));
    }
    // The fit's worst error is 3.5e-7, near |x| = 5.43.
    EXPECT_LT(worstIntegral, 4e-7);
    EXPECT_LT(worstTanh, 2e-5);
}
