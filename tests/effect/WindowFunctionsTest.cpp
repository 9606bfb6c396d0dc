/*
 * Holds the window functions to known values and tests their self-check by its verdict and by the
 * text it logs, on correct windows and on two deliberately bad ones.
 */
#include "effect/ZQ_WindowFunctions.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

TEST(WindowFunctionsTest, EveryWindowPassesItsSelfCheckSilently)
{
    startLogCapture();
    const bool passed = ZQ_math::checkAllWindows();
    EXPECT_EQ(capturedLog(), "");
    EXPECT_TRUE(passed);
    EXPECT_TRUE(ZQ_math::checkWindow());
}

// Hann at x = 0.25 gives 0.5 - 0.5 * cos(pi / 2) = 0.5, and Hamming at the edge 0.54 - 0.46 =
// 0.08.
TEST(WindowFunctionsTest, KnownValues)
{
    const struct
    {
        ZQ_math::WindowFunction window;
        double x, expected;
    } cases[] = {
        {ZQ_math::window_hamming, 0.0, 0.08}, {ZQ_math::window_hann, 0.25, 0.5},
        {ZQ_math::window_hann, 0.0, 0.0},     {ZQ_math::window_blackman, 0.0, 0.0},
        {ZQ_math::window_nuttall, 0.0, 0.0},  {ZQ_math::window_blackmann_harris, 0.0, 0.00006},
        {ZQ_math::window_flatTop, 0.5, 1.0},  {ZQ_math::window_flatTop, 0.0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.window(c.x), c.expected, 1e-12) << c.x;
}

TEST(WindowFunctionsTest, SelfCheckReportsTheFirstFault)
{
    // The identity gives 0.5 at the center. The step is 1 there, passes that check and fails on
    // its ends.
    const struct
    {
        ZQ_math::WindowFunction window;
        const char* message;
    } cases[] = {
        {[](double x) { return x; }, "Window center not 1, but 0.5000000000 instead"},
        {[](double x) { return x <= 0.5 ? 1.0 : 0.25; },
         "Window not symmetric - pos 0 is 1.0000000 vs 0.2500000"},
    };
    for (const auto& c : cases)
    {
        startLogCapture();
        EXPECT_FALSE(ZQ_math::checkWindow(c.window));
        const std::string log = capturedLog();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}
