#include "effect/ADAA1.h"
#include "effect/ADAA2.h"
#include "effect/CheatClip.h"
#include "effect/HardClip.h"
#include "effect/HardClipPair.h"
#include "effect/SoftClip.h"
#include "effect/StandardNL.h"
#include "effect/ZQ_Dilogarithm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
struct Curve
{
    const char* name;
    double (*shape)(double);
    double (*integral1)(double);
    double (*integral2)(double);
};

const Curve curves[] = {
    {"hard", HardCurve::shape, HardCurve::integral1, HardCurve::integral2},
    {"soft", SoftCurve::shape, SoftCurve::integral1, SoftCurve::integral2},
    {"cheat", CheatCurve::shape, CheatCurve::integral1, CheatCurve::integral2},
};

struct Variant
{
    const char* name;
    std::function<std::unique_ptr<BaseNL>()> make;
};

template <template <class> class Clip> std::vector<Variant> variantsOf()
{
    return {{"plain", [] { return std::make_unique<Clip<StandardNL>>(); }},
            {"ADAA1", [] { return std::make_unique<Clip<ADAA1>>(); }},
            {"ADAA2", [] { return std::make_unique<Clip<ADAA2>>(); }}};
}

std::vector<float> run(BaseNL& nl, const std::vector<float>& input)
{
    std::vector<float> out;
    for (float x : input)
        out.push_back(nl.processSample(x));
    return out;
}
} // namespace

// Each antiderivative must differentiate to the one below it, on both sides of every knee: a wrong
// constant or sign in a table entry shows up here.
TEST(ClipCurveTest, AntiderivativesDifferentiateToTheCurveBelow)
{
    constexpr double h = 1e-5;
    for (const Curve& curve : curves)
    {
        for (double x = -6.03; x <= 6.03; x += 0.0371)
        {
            const double d1 = (curve.integral1(x + h) - curve.integral1(x - h)) / (2 * h);
            const double d2 = (curve.integral2(x + h) - curve.integral2(x - h)) / (2 * h);
            EXPECT_NEAR(d1, curve.shape(x), 2e-6) << curve.name << " F1' at " << x;
            EXPECT_NEAR(d2, curve.integral1(x), 2e-6) << curve.name << " F2' at " << x;
        }
    }
}

TEST(ClipCurveTest, AntiderivativesAreContinuousAtTheKnees)
{
    constexpr double e = 1e-9;
    for (const Curve& curve : curves)
        for (double knee : {-3.0, -1.0, 1.0, 3.0})
        {
            EXPECT_NEAR(curve.integral1(knee - e), curve.integral1(knee + e), 1e-8) << curve.name << knee;
            EXPECT_NEAR(curve.integral2(knee - e), curve.integral2(knee + e), 1e-8) << curve.name << knee;
        }
}

TEST(ClipCurveTest, SoftAntiderivativesStayFiniteForHugeInputs)
{
    EXPECT_NEAR(SoftCurve::integral2(0.0), 0.0, 1e-7);
    for (double x : {-1e4, -800.0, -30.0, 30.0, 800.0, 1e4})
    {
        EXPECT_NEAR(SoftCurve::integral1(x), std::abs(x) - std::numbers::ln2, 1e-9) << x;
        // For large |x| F2 approaches sign(x) (x^2/2 + pi^2/24) - x ln 2.
        const double expected =
            std::copysign(x * x * 0.5 + std::numbers::pi * std::numbers::pi / 24, x) - x * std::numbers::ln2;
        EXPECT_NEAR(SoftCurve::integral2(x), expected, 1e-7 + 1e-15 * std::abs(expected)) << x;
    }
    SoftClip<ADAA1> soft;
    for (float x : {1000.0f, 1001.0f, -1000.0f, -1000.0f})
        EXPECT_TRUE(std::isfinite(soft.processSample(x))) << x;
}

TEST(ClipCurveTest, DilogarithmMatchesKnownValues)
{
    constexpr double pi2 = std::numbers::pi * std::numbers::pi;
    const double ln2 = std::numbers::ln2;
    const std::pair<double, double> cases[] = {
        {0.0, 0.0},
        {1.0, pi2 / 6},
        {-1.0, -pi2 / 12},
        {0.5, pi2 / 12 - ln2 * ln2 / 2},
        {-0.5, -0.4484142069236462},
        {-2.0, -1.4367463668836809},
        {-0.75, -0.6427612688399789},
        {0.9, 1.2997147230049588},
        {0.25, 0.2676526390827326},
        {-10.0, -4.198277886858104},
    };
    for (auto [x, expected] : cases)
        EXPECT_NEAR(dilogarithm(x), expected, 1e-14 * (1 + std::abs(expected))) << x;
    EXPECT_TRUE(std::isnan(dilogarithm(1.5)));
}

TEST(ClipCurveTest, HardAdaa1OfZeroThenTwoIsTheAverageOfTheSegment)
{
    HardClip<ADAA1> hard;
    EXPECT_EQ(hard.processSample(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(hard.processSample(2.0f), 0.75f);
}

// Once the input holds still the divided differences fall back to the midpoint rule, so every variant
// ends at f(v).
TEST(ClipCurveTest, ConstantInputSettlesToTheCurveValue)
{
    struct Case
    {
        const char* curve;
        std::vector<Variant> variants;
        float input;
        float expected;
    };
    const Case cases[] = {
        {"hard", variantsOf<HardClip>(), 2.0f, 1.0f},
        {"hard", variantsOf<HardClip>(), -5.0f, -1.0f},
        {"hard", variantsOf<HardClip>(), 0.5f, 0.5f},
        {"cheat", variantsOf<CheatClip>(), 2.0f, 1.75f},
        {"cheat", variantsOf<CheatClip>(), -4.0f, -2.0f},
        {"soft", variantsOf<SoftClip>(), 1.0f, std::tanh(1.0f)},
        {"soft", variantsOf<SoftClip>(), -3.0f, std::tanh(-3.0f)},
    };
    for (const Case& c : cases)
        for (const Variant& v : c.variants)
        {
            auto nl = v.make();
            const auto out = run(*nl, std::vector<float>(8, c.input));
            EXPECT_NEAR(out.back(), c.expected, 1e-6) << c.curve << " " << v.name << " " << c.input;
        }
}

// Where the curve is the identity the anti-aliased variants reduce to short averages of the input:
// ADAA1 to (x + x1)/2, ADAA2 to (x + x1 + x2)/3, the plain curve to x.
TEST(ClipCurveTest, LinearRegionPassesAsShortAverages)
{
    std::vector<float> input;
    for (int i = 0; i < 64; ++i)
        input.push_back(0.95f * std::sin(0.37f * i) * std::cos(0.05f * i));
    auto expected = [&](int order, size_t i)
    {
        double sum = 0.0;
        for (int k = 0; k <= order; ++k)
            sum += i >= static_cast<size_t>(k) ? input[i - k] : 0.0;
        return sum / (order + 1);
    };
    for (const auto& variants : {variantsOf<HardClip>(), variantsOf<CheatClip>()})
        for (int order = 0; order < 3; ++order)
        {
            auto nl = variants[order].make();
            const auto out = run(*nl, input);
            // Past the first samples, computed against the zero history; ADAA2's second difference
            // loses a few digits in the division by small spans.
            for (size_t i = 2; i < input.size(); ++i)
                EXPECT_NEAR(out[i], expected(order, i), order == 2 ? 2e-5 : 1e-6)
                    << variants[order].name << " sample " << i;
        }
}

// At a peak the input comes back to within 1e-5 of where it was two samples before, and the second
// difference falls back; the fallback must still depend on the sample in between, or the output jumps
// by about a third of the peak's height as the span crosses 1e-5. (The cheat curve's rounded constants
// leave its antiderivatives a little inconsistent, which the small spans magnify to about 2e-5.)
TEST(ClipCurveTest, SecondOrderOutputIsContinuousWhereTheSpanFallsBack)
{
    struct Peak
    {
        float before, top;
    };
    const Peak peaks[] = {{0.5f, 0.6f}, {1.4f, 0.8f}, {-0.3f, 2.5f}, {0.9f, 1.2f}, {-2.0f, -2.00004f}};
    const float offsets[] = {2e-5f, 1.01e-5f, 0.99e-5f, 1e-6f, 0.0f, -0.99e-5f, -1.01e-5f, -2e-5f};
    for (const auto& variants : {variantsOf<HardClip>(), variantsOf<SoftClip>(), variantsOf<CheatClip>()})
        for (const Peak& p : peaks)
        {
            const auto after = [&](float offset)
            {
                auto nl = variants[2].make();
                return run(*nl, {p.before, p.top, p.before + offset}).back();
            };
            const float wellApart = after(offsets[0]);
            for (float offset : offsets)
                EXPECT_NEAR(after(offset), wellApart, 1e-4)
                    << "peak " << p.before << ", " << p.top << ", then +" << offset;
        }
}

TEST(ClipCurveTest, ResetReturnsToTheFreshState)
{
    const std::vector<float> input = {0.3f, 2.5f, -1.7f, 0.9f, 4.0f, -0.2f};
    for (const auto& variants : {variantsOf<HardClip>(), variantsOf<SoftClip>(), variantsOf<CheatClip>()})
        for (const Variant& v : variants)
        {
            auto fresh = v.make();
            auto used = v.make();
            run(*used, {3.0f, -2.0f, 7.0f});
            used->reset();
            EXPECT_EQ(run(*used, input), run(*fresh, input)) << v.name;
        }
}

namespace
{
// Where HardClipPair takes (x + x1 + x2) / 3 for HardClip<ADAA2>'s divided differences: all three inputs
// on the linear part, no step or span below 1e-5. The average as it computes it, else NaN.
class LinearPartAverage
{
  public:
    float next(float input)
    {
        const double x = input;
        const auto linear = [](double v) { return std::abs(v) <= 1.0; };
        const auto apart = [](double a, double b) { return std::abs(a - b) >= 1e-5; };
        const bool averaged =
            linear(x) && linear(x1) && linear(x2) && apart(x, x1) && apart(x1, x2) && apart(x, x2);
        const float average = (float(x) + float(x1) + float(x2)) * (1.0f / 3.0f);
        x2 = x1;
        x1 = x;
        return averaged ? average : std::nanf("");
    }

  private:
    double x1 = 0.0, x2 = 0.0;
};
} // namespace

// The two-channel forms must give HardClip<ADAA2>'s bits on each channel, through both of its fallbacks
// (steps and spans below 1e-5), both sides of the knees, held values, overs and non-finite input; on the
// linear part, the average of the three inputs, within rounding of the scalar curve's value.
TEST(ClipCurveTest, HardClipPairGivesTheBitsOfTheScalarCurveOnEachChannel)
{
    std::vector<float> left, right;
    uint32_t seed = 0x9e3779b9u;
    const auto noise = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) * (2.0f / 16777216.0f) - 1.0f;
    };
    for (int i = 0; i < 4500; ++i)
    {
        const int part = i / 500;
        float l = 0.0f, r = 0.0f;
        if (part == 0) l = r = 3.0f * noise();                        // dense crossings of the knees
        if (part == 1) l = 0.999999f + 2e-6f * noise(), r = -l;       // creeping over the knee: fallbacks
        if (part == 2) l = float(i % 7) * 0.4f - 1.2f, r = 0.5f;      // steps, held right
        if (part == 3) l = 1e-6f * float(i % 3), r = 40.0f * noise(); // tiny and far over
        if (part == 4) l = std::sin(float(i) * 0.01f) * 1.5f, r = l * 1.0000001f;
        if (part == 5 && i % 50 == 0) l = std::numeric_limits<float>::infinity(), r = std::nanf("");
        if (part == 6) l = noise(), r = noise();
        if (part == 7) // steps within rounding of 1e-5: the average or the fallback, as double tells
            l = 1e-3f + float(i - 3500) * 1.000005e-5f, r = 1e-3f + float(i - 3500) * 0.999995e-5f;
        if (part == 8) // peaks coming back to within 1e-5 of the sample before them, and just past it
            l = i % 2 != 0 ? 0.6f : 0.5f + float(i % 5) * 0.5e-5f, r = i % 2 != 0 ? -1.7f : 1.2f - float(i % 3) * 1e-5f;
        left.push_back(l);
        right.push_back(r);
    }
    HardClip<ADAA2> scalar[2];
    LinearPartAverage average[2];
    HardClipPair pair;
    pair.reset();
    std::vector<float> expected;
    size_t averaged = 0;
    for (size_t i = 0; i < left.size(); ++i)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float x = c == 0 ? left[i] : right[i];
            const float curve = scalar[c].processSample(x), mean = average[c].next(x);
            if (!std::isnan(mean))
            {
                EXPECT_NEAR(mean, curve, 1e-6f) << "frame " << i << " channel " << c;
                ++averaged;
            }
            expected.push_back(std::isnan(mean) ? curve : mean);
        }
        float got[2];
        const __m128d y = pair.process(_mm_set_pd(double(right[i]), double(left[i])));
        _mm_storel_pi(reinterpret_cast<__m64*>(got), _mm_cvtpd_ps(y));
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(std::bit_cast<uint32_t>(got[c]), std::bit_cast<uint32_t>(expected[2 * i + size_t(c)]))
                << "frame " << i << " channel " << c << ": " << got[c] << " vs "
                << expected[2 * i + size_t(c)];
    }
    EXPECT_GT(averaged, left.size() / 4);

    // The block forms (two frames at a time where the processor has AVX), in calls of different
    // lengths, so that the history also crosses from call to call.
    for (const bool oneByOne : {false, true})
    {
        std::vector<float> frames;
        for (size_t i = 0; i < left.size(); ++i)
            frames.insert(frames.end(), {left[i], right[i]});
        HardClipPair blocks;
        blocks.reset();
        for (size_t start = 0, length = 2; start < left.size(); start += length, length = length % 64 + 2)
        {
            const int32_t n = int32_t(std::min(length, left.size() - start));
            const float peak = oneByOne ? blocks.processFramesOneByOne(frames.data() + 2 * start, n)
                                        : blocks.processFrames(frames.data() + 2 * start, n);
            // The largest magnitude of the call's output, NaNs passed over.
            float want = 0.0f;
            for (size_t k = 2 * start; k < 2 * (start + size_t(n)); ++k)
                if (!std::isnan(expected[k])) want = std::max(want, std::abs(expected[k]));
            ASSERT_EQ(peak, want) << (oneByOne ? "one by one" : "blocks") << ", frame " << start;
        }
        for (size_t k = 0; k < frames.size(); ++k)
            ASSERT_EQ(std::bit_cast<uint32_t>(frames[k]), std::bit_cast<uint32_t>(expected[k]))
                << (oneByOne ? "one by one" : "blocks") << ", sample " << k << ": " << frames[k] << " vs "
                << expected[k];
    }
}
