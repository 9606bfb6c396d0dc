// One non-finite input sample must not silence a stage of the engine for good: every stage that keeps
// a memory of its input comes back to what it did before, within the next run.
#include "ZOFDelayRig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr size_t badAt = 1000;

struct StageSetting
{
    const char* module;
    const char* key;
    float value;
};

struct Case
{
    const char* stage;
    std::vector<StageSetting> settings;
    std::vector<float> signal; // the left input; the bad sample replaces sample `badAt`
    size_t compareFrom;        // well after the run that held the bad sample
};

std::vector<float> impulseAt(size_t at, size_t samples)
{
    std::vector<float> x(samples, 0.0f);
    x[at] = 1.0f;
    return x;
}

std::vector<float> sine(size_t samples, float amplitude)
{
    std::vector<float> x(samples);
    for (size_t i = 0; i < samples; ++i)
        x[i] = amplitude * std::sin(6.2831853f * 1000.0f * float(i) / 48000.0f);
    return x;
}

Stereo renderCase(const Case& c, const std::vector<float>& left)
{
    DelayRig rig;
    rig.oneLineAudible(10.0f); // the echo of an impulse at t appears at t + 480
    for (const StageSetting& s : c.settings)
        rig.set(s.module, s.key, s.value);
    return rig.render(left, {}, left.size());
}

float peakFrom(const std::vector<float>& x, size_t from)
{
    float peak = 0.0f;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

std::vector<Case> cases()
{
    // An impulse at 3000 whose echo (at 3480) the stage under test shapes; input silent otherwise.
    const std::vector<float> echo = impulseAt(3000, 4096);
    // A steady tone 24 dB over the threshold, on the dry path only.
    const std::vector<float> tone = sine(9600, 0.5f);
    const std::vector<StageSetting> compressed = {{"ZOF2", "Dry", 100.0f},   {"ZOF2", "Wet", 0.0f},
                                                  {"ZOF2", "DyPS1", 0.0f},   {"ZOF2", "DyCT1", 0.0f},
                                                  {"ZOF2", "DyTh1", -30.0f}, {"ZOF2", "DyCp1", 10.0f},
                                                  {"ZOF2", "DyAt1", 0.0f},   {"ZOF2", "DyRe1", 3.0f}};
    const auto with = [](std::vector<StageSetting> base, std::initializer_list<StageSetting> more)
    {
        base.insert(base.end(), more);
        return base;
    };
    return {
        {"line filter on the line input", {{"ZOFc1", "FTyp", 1.0f}, {"ZOFc1", "Cut", 100.0f}}, echo, 2048},
        {"line filter on the line input and feedback",
         {{"ZOFc1", "FTyp", 1.0f}, {"ZOFc1", "Cut", 100.0f}, {"ZOFc1", "Flow", 1.0f}},
         echo,
         2048},
        {"line filter on the left input",
         {{"ZOFc1", "FTyp", 3.0f}, {"ZOFc1", "Cut", 60.0f}, {"ZOFc1", "Flow", 3.0f}},
         echo,
         2048},
        {"line filter on the left output",
         {{"ZOFc1", "FTyp", 2.0f}, {"ZOFc1", "Cut", 100.0f}, {"ZOFc1", "Flow", 5.0f}},
         echo,
         2048},
        {"input-stage low-pass", {{"ZOF2", "InFt12", 1.0f}, {"ZOF2", "InFC12", 90.0f}}, echo, 2048},
        {"input-stage high-pass", {{"ZOF2", "InFt12", 2.0f}, {"ZOF2", "InFC12", 40.0f}}, echo, 2048},
        {"transient shaper", {{"ZOF2", "InTr12", 60.0f}}, echo, 2048},
        {"peak compressor, linked", with(compressed, {{"ZOF2", "DyMo1", 1.0f}, {"ZOF2", "DyLk1", 1.0f}}),
         tone, 4800},
        {"peak compressor, unlinked", with(compressed, {{"ZOF2", "DyMo1", 1.0f}, {"ZOF2", "DyLk1", 0.0f}}),
         tone, 4800},
        {"maximizer, linked", with(compressed, {{"ZOF2", "DyMo1", 2.0f}, {"ZOF2", "DyLk1", 1.0f}}), tone,
         4800},
        {"maximizer, unlinked", with(compressed, {{"ZOF2", "DyMo1", 2.0f}, {"ZOF2", "DyLk1", 0.0f}}), tone,
         4800},
    };
}
} // namespace

TEST(ZOFrecoveryTest, EveryStageSoundsAsBeforeSoonAfterANonFiniteSample)
{
    for (const Case& c : cases())
    {
        const Stereo reference = renderCase(c, c.signal);
        // The stage must do something that a dead or bypassed stage would not.
        ASSERT_GT(peakFrom(reference.left, c.compareFrom), 0.01f) << c.stage;
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        {
            std::vector<float> spoilt = c.signal;
            spoilt[badAt] = bad;
            const Stereo out = renderCase(c, spoilt);
            const float tolerance = 1e-3f * peakFrom(reference.left, c.compareFrom);
            size_t wrong = 0;
            for (size_t i = c.compareFrom; i < out.left.size(); ++i)
                if (!(std::fabs(out.left[i] - reference.left[i]) <= tolerance &&
                      std::fabs(out.right[i] - reference.right[i]) <= tolerance))
                    ++wrong;
            EXPECT_EQ(wrong, 0u) << c.stage << " after " << bad;
        }
    }
}
