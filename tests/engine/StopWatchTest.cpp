#include "support/CapturedLog.h"
#include "engine/ZQ_FFT.h"
#include "engine/ZQ_StopWatch.h"
#include "engine/ZQ_VectorRoutines.h"

#include <cmath>
#include <kiss_fftr.h>
#include <limits>
#include <vector>

namespace
{
// A stopwatch on a clock the test moves by hand.
class ManualWatch : public ZQ_StopWatch
{
  public:
    using ZQ_StopWatch::ZQ_StopWatch;
    int64_t clock = 1000;

  protected:
    int64_t now() const override { return clock; }
};
} // namespace

TEST(StopWatchTest, LoadIsPercentOfRealTime)
{
    ManualWatch watch(nullptr);
    // 441 samples at 44100 Hz last 10 ms; taking 5 ms is half real time.
    ZQ_StopWatch::measure(&watch, 0, 0, 44100);
    watch.clock += 5'000'000;
    ZQ_StopWatch::measure(&watch, 1, 441, 44100);
    EXPECT_NEAR(watch.getLoad(), 50.0, 1e-9);
    EXPECT_NEAR(watch.getMaxLoad(), 50.0, 1e-9);
    EXPECT_EQ(ZQ_StopWatch::getElapsedTime(&watch), 5'000'000);
}

TEST(StopWatchTest, EachMeasurementCoversItsSlotsOfTheWindow)
{
    ManualWatch watch(nullptr);
    // Fill the 200-slot window with slow 64-sample renders, then one fast 256-sample render
    // replaces four of them.
    for (int i = 0; i < 200; ++i)
    {
        ZQ_StopWatch::measure(&watch, 0, 0, 48000);
        watch.clock += 1000;
        ZQ_StopWatch::measure(&watch, 1, 64, 48000);
    }
    double full = 200.0 * 1000 * 0.001 / (200.0 * 64) * 4.8;
    EXPECT_NEAR(watch.getLoad(), full, 1e-9);
    ZQ_StopWatch::measure(&watch, 0, 0, 48000);
    watch.clock += 100;
    ZQ_StopWatch::measure(&watch, 1, 256, 48000);
    double mixed = (196.0 * 1000 + 100) * 0.001 / (196.0 * 64 + 256) * 4.8;
    EXPECT_NEAR(watch.getLoad(), mixed, 1e-9);
}

TEST(StopWatchTest, StoppingIdleOrStartingTwiceIsLoggedAndChangesNothing)
{
    ManualWatch watch(nullptr);
    startLogCapture();
    ZQ_StopWatch::measure(&watch, 1, 64, 48000);
    std::string log = capturedLog();
    EXPECT_NE(log.find("StopWatch watch: watch stopped while idle"), std::string::npos);
    EXPECT_EQ(watch.getLoad(), 0.0);

    ZQ_StopWatch::measure(&watch, 0, 0, 48000);
    startLogCapture();
    ZQ_StopWatch::measure(&watch, 0, 0, 48000);
    EXPECT_NE(capturedLog().find("StopWatch watch: watch started while running"), std::string::npos);
}

TEST(StopWatchTest, MeasurementsGoToTheRootWatch)
{
    ManualWatch root(nullptr), child(nullptr);
    child.setParentWatch(&root);
    ZQ_StopWatch::measure(&child, 0, 0, 48000);
    EXPECT_TRUE(root.isRunning());
    EXPECT_FALSE(child.isRunning());
    root.clock += 2000;
    EXPECT_EQ(ZQ_StopWatch::getElapsedTime(&child), 2000);
}

TEST(StopWatchTest, PlainTimerRunsFromConstructionAndReportsOnDestruction)
{
    startLogCapture();
    {
        ZQ_StopWatch timer;
        EXPECT_TRUE(timer.isRunning());
        EXPECT_STREQ(timer.getName(), "StopWatch");
        EXPECT_GE(ZQ_StopWatch::getElapsedTime(&timer), 0);
    }
    EXPECT_NE(capturedLog().find("max CPU @ StopWatch: "), std::string::npos);
}

TEST(SampleHygieneTest, NonFiniteSamplesBecomeZero)
{
    float inf = std::numeric_limits<float>::infinity();
    float buffer[8] = {inf,
                       -inf,
                       std::nanf(""),
                       -std::nanf(""),
                       std::numeric_limits<float>::max(),
                       -1.5f,
                       std::numeric_limits<float>::denorm_min(),
                       inf};
    clearNonFiniteSamples(buffer, 1);
    EXPECT_EQ(buffer[0], 0.0f);
    EXPECT_EQ(buffer[1], 0.0f);
    EXPECT_EQ(buffer[2], 0.0f);
    EXPECT_EQ(buffer[3], 0.0f);
    EXPECT_EQ(buffer[7], inf); // outside the one group asked for
    clearNonFiniteSamples(buffer, 2);
    EXPECT_EQ(buffer[4], std::numeric_limits<float>::max());
    EXPECT_EQ(buffer[5], -1.5f);
    EXPECT_EQ(buffer[6], std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(buffer[7], 0.0f);
}

TEST(FFTTest, ConfigurationsTransformForwardAndBack)
{
    ZQ_FFT fft;
    for (int i = 0; i < ZQ_FFT::numConfigs; ++i)
    {
        ASSERT_NE(fft.getForward(i), nullptr);
        ASSERT_NE(fft.getInverse(i), nullptr);
    }
    int n = ZQ_FFT::getSize(0);
    EXPECT_EQ(n, 256);
    EXPECT_EQ(ZQ_FFT::getSize(7), 2048);
    std::vector<float> signal(static_cast<size_t>(n)), back(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        signal[size_t(k)] = std::sin(0.3f * float(k));
    std::vector<kiss_fft_cpx> spectrum(static_cast<size_t>(n / 2 + 1));
    kiss_fftr(fft.getForward(0), signal.data(), spectrum.data());
    kiss_fftri(fft.getInverse(0), spectrum.data(), back.data());
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(back[size_t(k)] / float(n), signal[size_t(k)], 1e-4f);
}
