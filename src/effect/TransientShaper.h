#pragma once
// Balances attacks against sustain: a fast and a slow level follower of the detector, the dB distance
// between them (above a threshold) smoothed into an attack measure, and a gain from it and the balance.
// Positive balance lowers all but the attacks, negative balance lowers the attacks.
#include <cstdint>

// A one-pole follower in trapezoidal form with separate rising and falling coefficients.
struct tptFollower
{
    float level;
    float rising;
    float falling;
    float risingReciprocal; // 1 / max(sr * 0.001 * t, 1.7) of the rise time
    float fallingReciprocal;
    float state;

    float follow(float x)
    {
        const float g = x > level ? rising : falling;
        level = (g * x + state) / (g + 1.0f);
        state = 2.0f * level - state;
        return level;
    }
};

struct TransientShaper
{
    enum Time
    {
        fastRise,
        slowRise,
        smoothingRise,
        fastFall,
        slowFall,
        smoothingFall,
        timeCount
    };

    tptFollower fast;
    tptFollower slow;
    tptFollower smoothing;
    float threshold; // dB of fast over slow level before an attack counts
    float range;     // dB
    float inverseRange;
    float times[timeCount]; // ms
    uint8_t mode;           // 1: positive balance also lowers the sustain by range * balance

    // Default times (0, 60, 30, 120) and (0.1, 8) at 44.1 kHz, threshold 12, range 24, levels at rest.
    void init();
    // Rise and fall of the fast and the slow follower, in ms.
    void setEnvelopeTimes(float fastRising, float fastFalling, float slowRising, float slowFalling,
                          double sampleRate);
    void setSmoothingTimes(float rising, float falling, double sampleRate);
    // Set-up again for a new sample rate with the stored times.
    void applyStoredTimes(double sampleRate);
    void restLevels();
    // Followers that a non-finite input has left non-finite start again at rest.
    void restIfNonFinite();

    float process(float detector, float x, float balance)
    {
        return shape(x, attackMeasure(detector), balance);
    }
    // The followers one sample on; the smoothed attack measure, 0 to 1.
    float attackMeasure(float detector);
    // x with the gain of an attack measure at a balance.
    float shape(float x, float measure, float balance) const;
    // shape of a unit of 16 samples in place, each then times its gain.
    void shapeUnit(float* x, const float* measure, const float* balance, const float* gain) const;
    // attackMeasure of up to four shapers side by side over n samples (at most 16) of their detectors;
    // with AVX2 the fast and slow followers share one register, with the same bits.
    static void measureAttacks(TransientShaper* const* shapers, const float* const* detectors, int32_t count,
                               int32_t n, float (*measures)[16]);
    // The same with four lanes only, as on a processor without AVX2.
    static void measureAttacksFourLanes(TransientShaper* const* shapers, const float* const* detectors,
                                        int32_t count, int32_t n, float (*measures)[16]);
    // The followers of shapers whose measure nobody reads (their balance rests at 0) one run of n
    // samples on, as measureAttacks leaves them, bit for bit. The dB conversions and the measure are
    // worked out only for a unit whose fast level may rise 11 dB above the slow one.
    static void advanceFollowers(TransientShaper* const* shapers, const float* const* detectors,
                                 int32_t count, int32_t n);
    static void advanceFollowersFourLanes(TransientShaper* const* shapers, const float* const* detectors,
                                          int32_t count, int32_t n);
};
