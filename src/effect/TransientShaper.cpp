#include "effect/TransientShaper.h"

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

float TransientShaper::process(float detector, float x, float balance)
{
    const float a = std::fabs(detector);
    const float difference = decibels(fast.follow(a)) - decibels(slow.follow(a)) - threshold;
    const float amount = difference > 0.0f ? std::min(range, difference) : 0.0f;
    const float v = smoothing.follow(std::fabs(amount)) * inverseRange;
    if (balance == 0.0f) return x; // 0 dB whatever the attack measure
    float gainDb = range * std::tanh(2.0f * v * v) * balance;
    if (mode == 1 && balance > 0.0f) gainDb -= range * balance;
    return x * fastDbToGain(gainDb);
}
