#include "effect/TransientShaper.h"

#include "effect/ZOF_ExactSilence.h"
#include "effect/ZOF_Vec4.h"
#include "effect/ZQ_FastMath.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <cmath>

namespace
{
float timeReciprocal(float milliseconds, double sampleRate)
{
    return float(1.0 / std::max(sampleRate * 0.001 * milliseconds, 1.7));
}

// The trapezoidal one-pole coefficient of a time in ms.
void setTime(float milliseconds, double sampleRate, float& coefficient, float& reciprocal)
{
    reciprocal = timeReciprocal(milliseconds, sampleRate);
    coefficient = std::tan(2.221106f * reciprocal);
}

float decibels(float level)
{
    return level >= 1e-5f ? fastLog2(level) * 6.0377364f : -120.0f;
}
} // namespace

void TransientShaper::init()
{
    times[fastRise] = 0.0f;
    times[fastFall] = 60.0f;
    times[slowRise] = 30.0f;
    times[slowFall] = 120.0f;
    times[smoothingRise] = 0.1f;
    times[smoothingFall] = 8.0f;
    applyStoredTimes(44100.0);
    threshold = 12.0f;
    range = 24.0f;
    inverseRange = 1.0f / 24.0f;
    mode = 0;
    fast.state = slow.state = smoothing.state = 0.0f;
    restLevels();
}

void TransientShaper::applyStoredTimes(double sampleRate)
{
    setEnvelopeTimes(times[fastRise], times[fastFall], times[slowRise], times[slowFall], sampleRate);
    setSmoothingTimes(times[smoothingRise], times[smoothingFall], sampleRate);
}

void TransientShaper::restLevels()
{
    fast.level = slow.level = smoothing.level = 1e-10f;
}

void TransientShaper::restIfNonFinite()
{
    for (tptFollower* follower : {&fast, &slow, &smoothing})
        if (!std::isfinite(follower->level) || !std::isfinite(follower->state))
        {
            fast.state = slow.state = smoothing.state = 0.0f;
            restLevels();
            return;
        }
}

void TransientShaper::setEnvelopeTimes(float fastRising, float fastFalling, float slowRising,
                                       float slowFalling, double sampleRate)
{
    times[fastRise] = fastRising;
    times[fastFall] = fastFalling;
    times[slowRise] = slowRising;
    times[slowFall] = slowFalling;
    setTime(fastRising, sampleRate, fast.rising, fast.risingReciprocal);
    setTime(fastFalling, sampleRate, fast.falling, fast.fallingReciprocal);
    setTime(slowRising, sampleRate, slow.rising, slow.risingReciprocal);
    setTime(slowFalling, sampleRate, slow.falling, slow.fallingReciprocal);
}

void TransientShaper::setSmoothingTimes(float rising, float falling, double sampleRate)
{
    times[smoothingRise] = rising;
    times[smoothingFall] = falling;
    setTime(rising, sampleRate, smoothing.rising, smoothing.risingReciprocal);
    setTime(falling, sampleRate, smoothing.falling, smoothing.fallingReciprocal);
}

float TransientShaper::attackMeasure(float detector)
{
    const float a = std::fabs(detector);
    const float difference = decibels(fast.follow(a)) - decibels(slow.follow(a)) - threshold;
    const float amount = difference > 0.0f ? std::min(range, difference) : 0.0f;
    return smoothing.follow(std::fabs(amount)) * inverseRange;
}

float TransientShaper::shape(float x, float measure, float balance) const
{
    if (balance == 0.0f) return x; // 0 dB whatever the attack measure
    float gainDb = range * std::tanh(2.0f * measure * measure) * balance;
    if (mode == 1 && balance > 0.0f) gainDb -= range * balance;
    return x * fastDbToGain(gainDb);
}

namespace
{
using namespace ZOF_Vec4Ops;

// A follower per lane, the same arithmetic as tptFollower::follow.
struct FollowerLanes
{
    ZOF_Vec4 level, state, rising, falling;

    FollowerLanes(TransientShaper* const* shapers, tptFollower TransientShaper::*member)
    {
        alignas(16) float lanes[4][4];
        for (int32_t k = 0; k < 4; ++k)
        {
            const tptFollower& f = shapers[k]->*member;
            lanes[0][k] = f.level;
            lanes[1][k] = f.state;
            lanes[2][k] = f.rising;
            lanes[3][k] = f.falling;
        }
        level = ZOF_Vec4::load(lanes[0]);
        state = ZOF_Vec4::load(lanes[1]);
        rising = ZOF_Vec4::load(lanes[2]);
        falling = ZOF_Vec4::load(lanes[3]);
    }

    ZOF_Vec4 follow(ZOF_Vec4 x)
    {
        const ZOF_Vec4 g = select(greaterMask(x, level), rising, falling);
        level = (g * x + state) / (g + ZOF_Vec4::broadcast(1.0f));
        state = ZOF_Vec4::broadcast(2.0f) * level - state;
        return level;
    }

    void storeInto(TransientShaper* const* shapers, int32_t count, tptFollower TransientShaper::*member) const
    {
        alignas(16) float levels[4], states[4];
        level.store(levels);
        state.store(states);
        for (int32_t k = 0; k < count; ++k)
        {
            (shapers[k]->*member).level = levels[k];
            (shapers[k]->*member).state = states[k];
        }
    }
};

// Followers at exact zero on an exactly silent detector stay there, and with them the measure, unless
// a threshold below 0 dB counts the equal levels as an attack.
bool restsOnSilence(const TransientShaper& shaper, const float* detector, int32_t n)
{
    for (const tptFollower* follower : {&shaper.fast, &shaper.slow, &shaper.smoothing})
        if (!hasOnlyZeroBits(follower->level) || !hasOnlyZeroBits(follower->state)) return false;
    return !(0.0f - shaper.threshold > 0.0f) && isExactSilence(detector, n);
}
} // namespace

void TransientShaper::measureAttacks(TransientShaper* const* shapers, const float* const* detectors,
                                     int32_t count, int32_t n, float (*measures)[16])
{
    bool resting = n % 4 == 0;
    for (int32_t k = 0; k < count && resting; ++k)
        resting = restsOnSilence(*shapers[k], detectors[k], n);
    if (resting)
    {
        for (int32_t k = 0; k < count; ++k)
            std::fill_n(measures[k], n, 0.0f * shapers[k]->inverseRange);
        return;
    }
    // Lanes beyond count repeat the first shaper and are not stored.
    TransientShaper* lanes[4];
    const float* inputs[4];
    alignas(16) float settings[3][4];
    for (int32_t k = 0; k < 4; ++k)
    {
        lanes[k] = shapers[k < count ? k : 0];
        inputs[k] = detectors[k < count ? k : 0];
        settings[0][k] = lanes[k]->threshold;
        settings[1][k] = lanes[k]->range;
        settings[2][k] = lanes[k]->inverseRange;
    }
    const ZOF_Vec4 threshold = ZOF_Vec4::load(settings[0]), range = ZOF_Vec4::load(settings[1]),
                   inverseRange = ZOF_Vec4::load(settings[2]);
    FollowerLanes fast(lanes, &TransientShaper::fast), slow(lanes, &TransientShaper::slow),
        smoothing(lanes, &TransientShaper::smoothing);
    const ZOF_Vec4 zero = ZOF_Vec4::broadcast(0.0f);
    for (int32_t i = 0; i < n; ++i)
    {
        alignas(16) float x[4] = {inputs[0][i], inputs[1][i], inputs[2][i], inputs[3][i]};
        const ZOF_Vec4 a = absolute(ZOF_Vec4::load(x));
        const ZOF_Vec4 difference = decibels(fast.follow(a)) - decibels(slow.follow(a)) - threshold;
        const ZOF_Vec4 amount = greaterMask(difference, zero) & minimum(difference, range);
        (smoothing.follow(absolute(amount)) * inverseRange).store(x);
        for (int32_t k = 0; k < count; ++k)
            measures[k][i] = x[k];
    }
    fast.storeInto(shapers, count, &TransientShaper::fast);
    slow.storeInto(shapers, count, &TransientShaper::slow);
    smoothing.storeInto(shapers, count, &TransientShaper::smoothing);
}
