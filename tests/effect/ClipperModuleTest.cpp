/*
 * Drives a clipper module inside a small test host and checks its output, meter, latency and
 * parameters from the outside. A test builds a ClipperRig, sets parameters by module and key,
 * feeds signals through run() in 64-sample chunks and measures the returned samples. The rig keeps
 * the module's state between runs, so a later run starts from the histories and meter value the
 * earlier one left, and a test that needs a clean start builds a new rig. Signals are functions of
 * the sample index, which restarts at zero with each run, so expected output comes from the same
 * function at an index shifted by the latency.
 */
#include "effect/ZQ_ClipperImpl.h"

#include "../engine/ModuleTestHost.h"
#include "support/CapturedLog.h"
#include "support/ParameterRecordCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using Signal = std::function<float(int)>;

// The clipper as the product builds it: last module of the main loop, level taken from "CcOp".
struct ClipperRig
{
    ModuleTestHost host;
    ZQ_ClipperImpl* clip;

    // Without a level owner the clipper has no output level to read, so "CcOp" does not reach it.
    // The module is added before the rate is set and the host engaged, so both steps happen with
    // it in place.
    explicit ClipperRig(double sampleRate = 48000.0, bool withLevelOwner = true)
    {
        clip = new ZQ_ClipperImpl(&host, "CLIP: Clipper", nullptr);
        host.addModule(clip);
        if (withLevelOwner) clip->levelOwner = host.root;
        host.context.setSampleRate(sampleRate);
        host.engage();
    }

    // A failed ASSERT leaves this function, not the calling test, so a misspelt key is reported
    // and the test then runs on with the old value.
    void set(const char* module, const char* key, float value)
    {
        const int32_t index = host.findParameterIndex(module, key);
        ASSERT_GE(index, 0) << module << " " << key;
        host.setParameterValue(index, value, false);
    }
    void set(const char* key, float value) { set("CLIP", key, value); }

    // One call per 64-sample chunk; the same signal on both channels unless `right` is given.
    std::vector<float> run(const Signal& left, int samples, std::vector<float>* rightOut = nullptr,
                           const Signal& right = nullptr)
    {
        std::vector<float> out;
        // The length is rounded up to whole chunks: 12000 samples asked for gives 188 chunks and
        // 12032 samples back.
        for (int start = 0; start < samples; start += 64)
        {
            for (int i = 0; i < 64; ++i)
            {
                host.context.channel(0)[i] = left(start + i);
                host.context.channel(1)[i] = right ? right(start + i) : left(start + i);
            }
            host.renderChunk(4);
            // Input and output share the host's channel buffers, so the result must be copied out
            // before the next pass overwrites it.
            out.insert(out.end(), host.context.channel(0), host.context.channel(0) + 64);
            // Samples are appended without clearing, so the caller passes an empty vector if its
            // indices are to match those of the returned left channel.
            if (rightOut)
                rightOut->insert(rightOut->end(), host.context.channel(1), host.context.channel(1) + 64);
        }
        return out;
    }

    // What the clipper adds to the latency the host hears of.
    int latency() { return host.root->getLatency(); }
};

// The phase comes from the sample index alone and starts at zero. `sampleRate` must match the
// rig's rate, or the tone sounds at another frequency.
Signal sine(float amplitude, double frequency = 1000.0, double sampleRate = 48000.0)
{
    return [=](int n)
    { return amplitude * float(std::sin(2.0 * std::numbers::pi * frequency * n / sampleRate)); };
}

Signal constant(float value)
{
    return [=](int) { return value; };
}

// `from` skips the onset. The result is 0 when nothing lies past it, and a NaN leaves the peak as
// it was, because a comparison with NaN is false.
float peakAfter(const std::vector<float>& x, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max(peak, std::abs(x[i]));
    return peak;
}
} // namespace

TEST(ClipperModuleTest, DeclaresItsParametersValueNamesAndMeter)
{
    ClipperRig rig;
    ZQ_ClipperImpl& clip = *rig.clip;
    EXPECT_EQ(clip.getNumParameters(false), 3);
    EXPECT_EQ(clip.getNumChannels(), 2);
    EXPECT_TRUE(clip.hasFlag(ZQ_TYPE_Replicable));

    struct Case
    {
        const char* key;
        const char* name;
        int32_t type;
        float minimum, maximum, defaultValue;
        uint32_t flags;
    } cases[] = {
        {"Algo", "Algorithm", ZQ_PARAM_INTEGER, 0, 3, 2, 0x8000},
        {"Thresh", "Threshold", ZQ_PARAM_INTEGER, 0, 2, 1, 0x8000},
        {"OutClip", "Output Clip Meter", ZQ_PARAM_METER, 0, 1, 0, 0},
    };
    for (int i = 0; i < 3; ++i)
    {
        const ZQ_ParameterInfo* info = clip.getParameterInfo(i);
        expectRecord(info, {cases[i].key, cases[i].name, cases[i].type, cases[i].minimum, cases[i].maximum,
                            cases[i].defaultValue, cases[i].flags});
        EXPECT_STREQ(info->unit, "");
    }
    // The index just past the last parameter yields null.
    EXPECT_EQ(clip.getParameterInfo(3), nullptr);

    const ZQ_ValueName* names = nullptr;
    ASSERT_EQ(clip.getValueStrings(0, &names), 4);
    EXPECT_STREQ(names[0], "Bypass");
    EXPECT_STREQ(names[3], "Soft");
    ASSERT_EQ(clip.getValueStrings(1, &names), 3);
    EXPECT_STREQ(names[0], "0 dB");
    EXPECT_STREQ(names[2], "12 dB");
    // The meter is a continuous value and has no names to offer.
    EXPECT_EQ(clip.getValueStrings(2, &names), 0);

    // The parameters live in the parameter block, the meter in the module itself.
    auto* params = reinterpret_cast<ClipperParams*>(clip.getParamBlock());
    // Comparing addresses, not values, proves that the host's writes land in the very fields the
    // clipper's parameter block holds.
    EXPECT_EQ(clip.getParameterPointer(0), &params->algorithm);
    EXPECT_EQ(clip.getParameterPointer(1), &params->threshold);
    EXPECT_EQ(clip.getParameterPointer(2), &clip.meter);
    EXPECT_EQ(params->algorithm, 2);
    EXPECT_EQ(params->threshold, 1);
}

TEST(ClipperModuleTest, HardAtZeroDbClipsAnAmplitudeOfTwoNearOneAndSetsTheMeter)
{
    ClipperRig rig;
    rig.set("Algo", ZQ_ClipperImpl::hard);
    rig.set("Thresh", ZQ_ClipperImpl::k_0dB);

    const std::vector<float> fullScale = rig.run(sine(1.0f), 4800);
    // At 48 samples per cycle the crest falls exactly on a sample (n = 12, 36, ...), so the
    // sampled peak is the true amplitude. The first 480 samples, 10 ms, are left out as onset.
    EXPECT_NEAR(peakAfter(fullScale, 480), 1.0f, 0.01f);
    EXPECT_EQ(rig.clip->meter, 1.0f) << "a full-scale sine touches the ceiling";

    ClipperRig loud;
    loud.set("Algo", ZQ_ClipperImpl::hard);
    loud.set("Thresh", ZQ_ClipperImpl::k_0dB);
    // One chunk is enough: 2 sin(30 degrees) = 1 is reached at n = 4, and even after 9 frames of
    // latency more than a full 48-sample cycle comes out.
    const std::vector<float> first = loud.run(sine(2.0f, 1000.0), 64);
    EXPECT_EQ(loud.clip->meter, 1.0f) << "set within the first call that clips";
    const std::vector<float> clipped = loud.run(sine(2.0f), 4800);
    const float peak = peakAfter(clipped, 480);
    EXPECT_GT(peak, 0.95f);
    EXPECT_LT(peak, 1.1f);
    EXPECT_EQ(loud.clip->meter, 1.0f);
}

TEST(ClipperModuleTest, CeilingsOfSixAndTwelveDbLetLouderSignalsPass)
{
    // The ceilings are 2 at 6 dB and 4 at 12 dB. Each has one amplitude under it, which must pass
    // unchanged, and one at twice the ceiling.
    struct Case
    {
        int32_t threshold;
        float amplitude;
        float expectedPeak;
        bool clips;
    } cases[] = {
        {ZQ_ClipperImpl::k_6dB, 1.5f, 1.5f, false},
        {ZQ_ClipperImpl::k_6dB, 4.0f, 2.0f, true},
        {ZQ_ClipperImpl::k_12dB, 3.0f, 3.0f, false},
        {ZQ_ClipperImpl::k_12dB, 8.0f, 4.0f, true},
    };
    for (const Case& c : cases)
    {
        ClipperRig rig;
        rig.set("Algo", ZQ_ClipperImpl::hard);
        rig.set("Thresh", float(c.threshold));
        const std::vector<float> out = rig.run(sine(c.amplitude), 4800);
        // The tolerance is relative, 6 % of the expected peak: 0.12 at a peak of 2, 0.24 at a peak
        // of 4.
        EXPECT_NEAR(peakAfter(out, 480), c.expectedPeak, 0.06f * c.expectedPeak)
            << c.threshold << " " << c.amplitude;
        // The hard curve's meter stays at exactly zero while nothing reaches the ceiling, so any
        // positive reading means clipping.
        EXPECT_EQ(rig.clip->meter > 0.0f, c.clips) << c.threshold << " " << c.amplitude;
    }
}

TEST(ClipperModuleTest, SteadyInputsSettleOnEachCurvesValue)
{
    // The meter also sees the oversampler's overshoot on the step into the steady value.
    struct Case
    {
        int32_t algorithm;
        float input;
        float expected;
        float meterMin, meterMax;
    } cases[] = {
        {ZQ_ClipperImpl::hard, 0.5f, 0.5f, 0.0f, 0.0f},
        {ZQ_ClipperImpl::hard, 3.0f, 1.0f, 1.0f, 1.0f},
        {ZQ_ClipperImpl::medium, 0.25f, 0.25f, 0.0f, 0.0f},
        {ZQ_ClipperImpl::medium, 0.6f, 0.595f, 0.19f, 1.0f}, // in the knee: 0.5 (1.2 - 0.2^2 / 4)
        {ZQ_ClipperImpl::medium, 1.5f, 1.0f, 1.0f, 1.0f},
        {ZQ_ClipperImpl::medium, -2.0f, -1.0f, 1.0f, 1.0f},
        {ZQ_ClipperImpl::soft, 0.5f, float(std::tanh(0.5)), float(std::tanh(0.5)), 1.0f},
        {ZQ_ClipperImpl::soft, 20.0f, 1.0f, 0.999f, 1.0f}, // limited to 8 first
    };
    for (const Case& c : cases)
    {
        ClipperRig rig;
        rig.set("Algo", float(c.algorithm));
        rig.set("Thresh", ZQ_ClipperImpl::k_0dB);
        // Past the ceiling's hold of the step's overshoot and its recovery.
        const std::vector<float> out = rig.run(constant(c.input), 24000);
        EXPECT_NEAR(out.back(), c.expected, 1e-4f) << c.algorithm << " " << c.input;
        // The lower bound has 0.5 % of slack, the upper bound none: a maximum of 0 demands that
        // the meter never moved.
        EXPECT_GE(rig.clip->meter, c.meterMin * 0.995f) << c.algorithm << " " << c.input;
        EXPECT_LE(rig.clip->meter, c.meterMax) << c.algorithm << " " << c.input;
    }
}

TEST(ClipperModuleTest, BypassAppliesTheOutputLevelAndHoldsTheMeterAtZero)
{
    ClipperRig rig;
    rig.set("Algo", ZQ_ClipperImpl::hard);
    rig.run(sine(3.0f), 256);
    // The meter has to be raised first, or the zero at the end would prove nothing about Bypass.
    ASSERT_EQ(rig.clip->meter, 1.0f);

    rig.set("Algo", ZQ_ClipperImpl::bypass);
    // The level is a percentage: 50 gives a gain of 0.5.
    rig.set("main", "CcOp", 50.0f);
    std::vector<float> right;
    // The channels get different amplitudes and opposite signs, so swapped or mixed channels would
    // show.
    const std::vector<float> left = rig.run(sine(3.0f), 256, &right, sine(-1.0f));
    const int latency = rig.latency();
    // The first `latency` samples still come from the delay line as the previous run left it.
    for (int n = latency; n < 256; ++n)
    {
        ASSERT_FLOAT_EQ(left[n], 0.5f * sine(3.0f)(n - latency)) << n;
        ASSERT_FLOAT_EQ(right[n], 0.5f * sine(-1.0f)(n - latency)) << n;
    }
    EXPECT_EQ(rig.clip->meter, 0.0f);
}

// The same level setting as in the Bypass test, but with no owner to read it from: the signal must
// come out unscaled, just delayed.
TEST(ClipperModuleTest, WithoutAnOutputLevelTheGainIsOne)
{
    ClipperRig rig(48000.0, false);
    rig.set("Algo", ZQ_ClipperImpl::bypass);
    rig.set("main", "CcOp", 50.0f);
    const std::vector<float> out = rig.run(sine(0.8f), 128);
    for (int n = rig.latency(); n < 128; ++n)
        ASSERT_FLOAT_EQ(out[n], sine(0.8f)(n - rig.latency())) << n;
}

TEST(ClipperModuleTest, BypassAndEveryCurveLineUpAtTheReportedLatency)
{
    // The curves' delay is the oversampler's round trip and the curve's own fraction of a high-rate
    // sample; Bypass delays by the whole frames the clipper reports.
    struct Rate
    {
        double sampleRate;
        int latency;
    } rates[] = {{44100.0, 9}, {48000.0, 9}, {96000.0, 6}};
    // The first-order curves lag by a fraction of a high-rate sample less than Hard; small impulses also
    // show the soft curve's approximation error.
    struct Curve
    {
        int32_t algorithm;
        double delayTolerance;
    } curves[] = {{ZQ_ClipperImpl::hard, 0.05}, {ZQ_ClipperImpl::medium, 0.3}, {ZQ_ClipperImpl::soft, 0.4}};
    // At 0.1 the impulse stays far below the 0 dB ceiling, so the response shows the delay and not
    // the clipping.
    const auto impulse = [](int n) { return n == 0 ? 0.1f : 0.0f; };
    for (const Rate& r : rates)
    {
        ClipperRig bypassed(r.sampleRate);
        EXPECT_EQ(bypassed.latency(), r.latency) << r.sampleRate;
        bypassed.set("Algo", ZQ_ClipperImpl::bypass);
        const std::vector<float> through = bypassed.run(impulse, 128);
        // Exact equality is possible because Bypass at unit gain is a pure whole-frame delay: one
        // sample of 0.1 and zeros around it.
        for (int n = 0; n < 128; ++n)
            ASSERT_EQ(through[n], n == r.latency ? 0.1f : 0.0f) << r.sampleRate << " " << n;
        const std::vector<float> bypassTone = bypassed.run(sine(0.1f, 1000.0, r.sampleRate), 4096);

        for (const auto& [curve, delayTolerance] : curves)
        {
            ClipperRig rig(r.sampleRate);
            rig.set("Algo", float(curve));
            rig.set("Thresh", ZQ_ClipperImpl::k_0dB);
            const std::vector<float> response = rig.run(impulse, 4096);
            // The response's centre of mass, the sum of n x[n] over the sum of x[n], measures a
            // delay that may be fractional. Two samples of 0.05 at n = 8 and n = 10 give 0.9 / 0.1
            // = 9.
            double sum = 0.0, moment = 0.0;
            for (size_t n = 0; n < response.size(); ++n)
            {
                sum += response[n];
                moment += double(n) * response[n];
            }
            EXPECT_NEAR(moment / sum, r.latency, delayTolerance) << r.sampleRate << " " << curve;

            const std::vector<float> tone = rig.run(sine(0.1f, 1000.0, r.sampleRate), 4096);
            float worst = 0.0f;
            // Both rigs have carried the tone long enough by sample 1024 for the onset to be gone.
            for (size_t n = 1024; n < tone.size(); ++n)
                worst = std::max(worst, std::abs(tone[n] - bypassTone[n]));
            // The limit is tight enough to catch one whole frame of misalignment, which at
            // amplitude 0.1 and 1 kHz would differ by up to 0.013 at 48 kHz and 0.0065 at 96 kHz.
            EXPECT_LT(worst, 0.004f) << r.sampleRate << " " << curve;
        }
    }
}

TEST(ClipperModuleTest, EveryCurveClipsAsBeforeSoonAfterANonFiniteSample)
{
    const int32_t curves[] = {ZQ_ClipperImpl::hard, ZQ_ClipperImpl::medium, ZQ_ClipperImpl::soft};
    for (int32_t curve : curves)
    {
        // The clean run is made once per curve and serves both kinds of bad sample.
        ClipperRig reference;
        reference.set("Algo", float(curve));
        reference.set("Thresh", ZQ_ClipperImpl::k_0dB);
        // The bad sample comes once the ceiling's hold has recovered from the onset; the restart after
        // it is an onset too, held and recovered from within 0.4 s.
        constexpr int badAt = 24000, recovered = 19200;
        const std::vector<float> clean = reference.run(sine(2.0f), badAt + recovered + 4800);
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        {
            ClipperRig rig;
            rig.set("Algo", float(curve));
            rig.set("Thresh", ZQ_ClipperImpl::k_0dB);
            // No separate right signal is passed to run(), so the bad sample hits both channels
            // and both have to recover.
            std::vector<float> right;
            const Signal spoilt = [bad](int n) { return n == badAt ? bad : sine(2.0f)(n); };
            const std::vector<float> left = rig.run(spoilt, int(clean.size()), &right);
            int wrong = 0;
            // The comparison is negated on purpose: a NaN makes every `<` false, so it counts as
            // wrong. Checking starts at 24000 + 19200 = 43200 and covers the last 4800 samples.
            for (size_t n = badAt + recovered; n < clean.size(); ++n)
                if (!(std::abs(left[n] - clean[n]) < 1e-4f && std::abs(right[n] - clean[n]) < 1e-4f)) ++wrong;
            EXPECT_EQ(wrong, 0) << curve << " after " << bad;
            EXPECT_TRUE(std::isfinite(rig.clip->meter));
        }
    }
}

// The boundary itself belongs to the lower factor: 63999 Hz still gives 4, 64000 Hz gives 2.
TEST(ClipperModuleTest, OversamplesFourTimesBelow64kHzAndTwiceFromThereOn)
{
    EXPECT_EQ(ZQ_ClipperImpl::oversamplingFactor(44100.0f), 4);
    EXPECT_EQ(ZQ_ClipperImpl::oversamplingFactor(63999.0f), 4);
    EXPECT_EQ(ZQ_ClipperImpl::oversamplingFactor(64000.0f), 2);
    EXPECT_EQ(ZQ_ClipperImpl::oversamplingFactor(96000.0f), 2);

    // The factor shows in the delay of an impulse below the ceiling: the round trip's group delay
    // (5.5 frames at 2x, 8.25 at 4x) plus the second-order curve's one high-rate sample, and at 4x two
    // more high-rate samples that make the delay whole.
    struct Case
    {
        double sampleRate;
        // Expected frames: at 48 kHz 8.25 + 0.25 + 0.5 = 9, where one high-rate sample is a
        // quarter frame; at 96 kHz 5.5 + 0.5 = 6, where it is half a frame and the sum is whole
        // already.
        double delay;
    } cases[] = {{48000.0, 8.25 + 0.25 + 0.5}, {96000.0, 5.5 + 0.5}};
    for (const Case& c : cases)
    {
        ClipperRig rig(c.sampleRate);
        rig.set("Algo", ZQ_ClipperImpl::hard);
        const std::vector<float> out = rig.run([](int n) { return n == 0 ? 0.5f : 0.0f; }, 4096);
        double sum = 0.0, moment = 0.0;
        for (size_t n = 0; n < out.size(); ++n)
        {
            sum += out[n];
            moment += double(n) * out[n];
        }
        // The response sums to the impulse's own height when the path has unit gain at DC; this
        // also keeps the division below well conditioned.
        EXPECT_NEAR(sum, 0.5, 1e-3) << c.sampleRate;
        EXPECT_NEAR(moment / sum, c.delay, 0.05) << c.sampleRate;
    }
}

// The meter is followed call by call, one call per 64 samples. A constant factor of 0.995 per call
// fits the two bounds: 0.995^138 = 0.5007 is still above half, 0.995^139 = 0.4982 is below it.
TEST(ClipperModuleTest, MeterDecaysBelowHalfAfter139QuietCalls)
{
    ClipperRig rig;
    rig.set("Algo", ZQ_ClipperImpl::hard);
    rig.run(constant(2.0f), 64);
    ASSERT_EQ(rig.clip->meter, 1.0f);
    // This silent call does not count as quiet, because the tail of the loud input still refreshes
    // the meter; the decay is counted from the next one.
    rig.run(constant(0.0f), 64);
    ASSERT_EQ(rig.clip->meter, 1.0f) << "the oversampler still rings over the ceiling";
    rig.run(constant(0.0f), 138 * 64);
    EXPECT_GT(rig.clip->meter, 0.5f);
    rig.run(constant(0.0f), 64);
    EXPECT_LT(rig.clip->meter, 0.5f);
}

// The value 7 lies outside the declared range of 0 to 3, so it is stored straight through the
// parameter pointer instead of going through the host's setter.
TEST(ClipperModuleTest, UnknownAlgorithmIsLoggedAndTheSignalStillPasses)
{
    ClipperRig rig;
    *static_cast<int32_t*>(rig.clip->getParameterPointer(0)) = 7;
    // Capturing has to begin before the run, since the message is written while rendering.
    startLogCapture();
    const std::vector<float> out = rig.run(constant(0.5f), 512);
    const std::string log = capturedLog();
    EXPECT_NE(log.find("ZQ_Clipper: Wrong Algorithm Type!"), std::string::npos) << log;
    EXPECT_NEAR(out.back(), 0.5f, 1e-4f);
}

TEST(ClipperModuleTest, ResetStateClearsHistoriesAndTheMeter)
{
    ClipperRig rig;
    rig.set("Algo", ZQ_ClipperImpl::soft);
    rig.run(sine(5.0f), 640);
    ASSERT_GT(rig.clip->meter, 0.9f);
    // The reset comes with the delay lines and oversampler still full of a loud signal. Anything
    // left behind would come out during the following silence, which is why the peak is taken from
    // sample 0 and must be exactly zero.
    rig.clip->resetState();
    EXPECT_EQ(rig.clip->meter, 0.0f);
    const std::vector<float> out = rig.run(constant(0.0f), 128);
    EXPECT_EQ(peakAfter(out, 0), 0.0f) << "no ringing survives the reset";
}

namespace
{
// Peak of the signal between its samples: 4x band-limited interpolation with a Blackman-windowed sinc
// of 16 zero crossings on each side, as a true-peak meter reads it.
float truePeak(const std::vector<float>& x, size_t from)
{
    constexpr int factor = 4, halfTaps = 16;
    // The samples themselves are covered here, so the loop below needs just the three phases
    // between them.
    float peak = peakAfter(x, from);
    // Sixteen samples are kept free at either end, because the kernel reads from n - 15 to n + 16.
    for (size_t n = from + halfTaps; n + halfTaps < x.size(); ++n)
        for (int phase = 1; phase < factor; ++phase)
        {
            const double t = double(phase) / factor;
            double sum = 0.0;
            for (int k = -halfTaps + 1; k <= halfTaps; ++k)
            {
                // t is 0.25, 0.5 or 0.75, so d is never zero and the sinc below needs no special
                // case for 0 / 0.
                const double d = double(k) - t; // distance of sample n + k from the point n + t
                // The window is 0.42 + 0.5 + 0.08 = 1 at d = 0 and falls to 0.42 - 0.5 + 0.08 = 0
                // at |d| = 16, so the cut-off sinc ends without a step.
                const double w = 0.42 + 0.5 * std::cos(std::numbers::pi * d / halfTaps) +
                                 0.08 * std::cos(2.0 * std::numbers::pi * d / halfTaps);
                // A negative k wraps when converted to size_t, and the unsigned addition wraps
                // back, giving the index n - |k|.
                sum += x[n + size_t(k)] * std::sin(std::numbers::pi * d) / (std::numbers::pi * d) * w;
            }
            peak = std::max(peak, float(std::abs(sum)));
        }
    return peak;
}

// Programme material at a given peak: white noise, a drum pattern (decaying pitched kicks and noise
// snares), and squares of 100 Hz and 1 kHz whose corners ring above their plateaus once band-limited.
struct Programme
{
    const char* name;
    Signal signal;
};

std::vector<Programme> programmes(float peak, double sampleRate)
{
    auto noise = [peak](int n)
    {
        // The noise is a hash of the index and keeps no generator state, so a given n yields the
        // same value in every run and on both channels.
        uint32_t v = uint32_t(n) * 2654435761u;
        v ^= v >> 15;
        v *= 2246822519u;
        v ^= v >> 13;
        // The top 24 bits fit a float exactly. Scaled by 2 / 2^24 they cover 0 up to just under 2,
        // so the result runs from -peak to just under +peak.
        return peak * (float(v >> 8) * (2.0f / 16777216.0f) - 1.0f);
    };
    auto drums = [peak, sampleRate, noise](int n)
    {
        const double beat = 0.25 * sampleRate;
        const double t = std::fmod(double(n), beat) / sampleRate;
        // Even beats are kicks, odd beats snares; a beat lasts a quarter of a second, 12000
        // samples at 48 kHz.
        const bool snare = int(double(n) / beat) % 2 == 1;
        // The bracket is the phase in cycles. Its slope is 55 + 1200 exp(-30 t) Hz, so the pitch
        // drops from 1255 Hz at the hit towards 55 Hz.
        const double body =
            std::sin(2.0 * std::numbers::pi * (55.0 * t + 40.0 * (1.0 - std::exp(-30.0 * t))));
        // Dividing by `peak` undoes the scaling inside noise(), since the whole value is scaled
        // once at the end. The snare's weights 0.6 and 0.4 sum to 1, so neither drum exceeds the
        // requested peak.
        const double value =
            snare ? 0.6 * noise(n) / peak * std::exp(-18.0 * t) + 0.4 * body * std::exp(-25.0 * t)
                  : body * std::exp(-8.0 * t);
        return float(peak * value);
    };
    // A cycle is positive for its first half: 24 samples up and 24 down for 1 kHz at 48 kHz.
    auto square = [peak, sampleRate](double frequency)
    { return [=](int n) { return std::fmod(n * frequency / sampleRate, 1.0) < 0.5 ? peak : -peak; }; };
    return {{"noise", noise},
            {"drums", drums},
            {"square 100 Hz", square(100.0)},
            {"square 1 kHz", square(1000.0)}};
}
} // namespace

TEST(ClipperModuleTest, TruePeaksStayAtTheCeilingOnNoiseDrumsAndSquares)
{
    // Level 100 leaves the material at 0.87 of the ceiling; level 200 doubles it to 1.74 and
    // forces clipping.
    struct Setting
    {
        int32_t threshold;
        float level;
    } settings[] = {
        {ZQ_ClipperImpl::k_0dB, 100.0f}, {ZQ_ClipperImpl::k_0dB, 200.0f}, {ZQ_ClipperImpl::k_12dB, 200.0f}};
    std::map<std::string, float> worstTruePeak; // over the settings, as a ratio to the ceiling
    for (double rate : {48000.0, 96000.0})
        for (int32_t algorithm : {ZQ_ClipperImpl::hard, ZQ_ClipperImpl::medium, ZQ_ClipperImpl::soft})
            for (const Setting& s : settings)
            {
                const float ceiling = s.threshold == ZQ_ClipperImpl::k_0dB ? 1.0f : 4.0f;
                // -1.2 dBFS of the ceiling before the output level.
                for (const Programme& p : programmes(0.87f * ceiling, rate))
                {
                    // A new rig for every programme keeps one programme's tail and held ceiling
                    // out of the next one's peaks.
                    ClipperRig rig(rate);
                    rig.set("Algo", float(algorithm));
                    rig.set("Thresh", float(s.threshold));
                    rig.set("main", "CcOp", s.level);
                    const std::vector<float> out = rig.run(p.signal, int(rate / 4));
                    const std::string what = std::to_string(int(rate)) + " Hz, algorithm " +
                                             std::to_string(algorithm) + ", threshold " +
                                             std::to_string(s.threshold) + ", level " +
                                             std::to_string(int(s.level)) + ", " + p.name;
                    // On the samples themselves the ceiling is absolute, with no tolerance, and
                    // noise is included. The first 256 samples are skipped as onset.
                    EXPECT_LE(peakAfter(out, 256), ceiling) << what;
                    // Full-band noise peaks between its samples by several dB before any clipping;
                    // band-limited material is held close to the ceiling there too.
                    const float peak = truePeak(out, 256);
                    if (std::string(p.name) != "noise")
                    {
                        // A factor of 1.15 allows about 1.2 dB between the samples.
                        EXPECT_LE(peak, ceiling * 1.15f) << what;
                    }
                    // Looking up a new name inserts 0, so the first peak measured becomes the
                    // starting maximum.
                    float& worst = worstTruePeak[p.name];
                    worst = std::max(worst, peak / ceiling);
                }
            }
    // These figures, noise among them, are written to the test report and not asserted. A ratio of
    // 1 reads as 0 dB.
    for (const auto& [name, worst] : worstTruePeak)
        RecordProperty("worst_true_peak_dB_" + name, std::to_string(20.0f * std::log10(worst)));
}
