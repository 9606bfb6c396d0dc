#include "effect/TransientShaper.h"

#include "effect/ZOF_CpuFeatures.h"
#include "effect/ZOF_ExactSilence.h"
#include "effect/ZOF_Vec4.h"
#include "foundation/ZQ_FastMath.h"
#include "foundation/ZQ_Numeric.h"

#include <algorithm>
#include <cmath>
#include <immintrin.h>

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

namespace
{
using namespace ZOF_Vec4Ops;

// tanh of lanes at or above 0 (and NaN), within about 1e-7: (1 - e) / (1 + e), e = e^-2y; 0 at 0.
__attribute__((always_inline)) inline ZOF_Vec4 tanhOfPositive(ZOF_Vec4 y)
{
    const ZOF_Vec4 one = ZOF_Vec4::broadcast(1.0f);
    const ZOF_Vec4 e = exp2Precise(y * ZOF_Vec4::broadcast(-2.0f * 1.44269504f));
    return (one - e) / (one + e);
}

// TransientShaper::shape lane by lane.
__attribute__((always_inline)) inline ZOF_Vec4 shapeLanes(ZOF_Vec4 x, ZOF_Vec4 measure, ZOF_Vec4 balance,
                                                          float range, bool lowersSustain)
{
    const ZOF_Vec4 zero = ZOF_Vec4::broadcast(0.0f), r = ZOF_Vec4::broadcast(range);
    ZOF_Vec4 gainDb = r * tanhOfPositive(ZOF_Vec4::broadcast(2.0f) * measure * measure) * balance;
    if (lowersSustain) gainDb = select(greaterMask(balance, zero), gainDb - r * balance, gainDb);
    // 0 dB whatever the attack measure at balance 0.
    return select(equalMask(balance, zero), x, x * dbToGain(gainDb));
}
} // namespace

float TransientShaper::shape(float x, float measure, float balance) const
{
    return shapeLanes(ZOF_Vec4::broadcast(x), ZOF_Vec4::broadcast(measure), ZOF_Vec4::broadcast(balance),
                      range, mode == 1)
        .lane(0);
}

void TransientShaper::shapeUnit(float* x, const float* measure, const float* balance, const float* gain) const
{
    const bool lowersSustain = mode == 1;
    ZOF_Vec4 largest = ZOF_Vec4::broadcast(0.0f), balanceChanges = largest;
    const ZOF_Vec4 firstBalance = ZOF_Vec4::broadcast(balance[0]);
    for (int32_t i = 0; i < 16; i += 4)
    {
        largest = maximum(largest, absolute(ZOF_Vec4::load(measure + i)));
        balanceChanges = balanceChanges | bitwiseNot(equalMask(ZOF_Vec4::load(balance + i), firstBalance));
    }
    // Measures below 2^-76, whose doubled squares are +0 (the smoothing followers rest on denormals
    // where they are not flushed), at a balance that stays put give every sample the gain of +0.
    if (_mm_movemask_ps(lessMask(largest, ZOF_Vec4::broadcast(0x1p-76f)).v) == 0xf &&
        _mm_movemask_ps(balanceChanges.v) == 0 && balance[0] != 0.0f)
    {
        const ZOF_Vec4 same = shapeLanes(ZOF_Vec4::broadcast(1.0f), ZOF_Vec4::broadcast(0.0f), firstBalance,
                                         range, lowersSustain);
        for (int32_t i = 0; i < 16; i += 4)
            (ZOF_Vec4::load(x + i) * same * ZOF_Vec4::load(gain + i)).store(x + i);
        return;
    }
    for (int32_t i = 0; i < 16; i += 4)
        (shapeLanes(ZOF_Vec4::load(x + i), ZOF_Vec4::load(measure + i), ZOF_Vec4::load(balance + i), range,
                    lowersSustain) *
         ZOF_Vec4::load(gain + i))
            .store(x + i);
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
        const auto lanes = [&](float tptFollower::*field) -> ZOF_Vec4
        {
            return {_mm_setr_ps((shapers[0]->*member).*field, (shapers[1]->*member).*field,
                                (shapers[2]->*member).*field, (shapers[3]->*member).*field)};
        };
        level = lanes(&tptFollower::level);
        state = lanes(&tptFollower::state);
        rising = lanes(&tptFollower::rising);
        falling = lanes(&tptFollower::falling);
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

// The fast and the slow followers of four shapers, four lanes each; they follow the same input.
struct FastAndSlow
{
    FollowerLanes fast, slow;

    explicit FastAndSlow(TransientShaper* const* shapers)
        : fast(shapers, &TransientShaper::fast), slow(shapers, &TransientShaper::slow)
    {
    }
    // Both one sample on; their levels in dB.
    void follow(ZOF_Vec4 a, ZOF_Vec4& fastDb, ZOF_Vec4& slowDb)
    {
        fastDb = ZOF_Vec4Ops::decibels(fast.follow(a));
        slowDb = ZOF_Vec4Ops::decibels(slow.follow(a));
    }
    // Both 16 samples on, detector columns as they are; the highest fast and the lowest slow level of
    // those samples. A NaN level stays NaN, and so does its extreme.
    void followUnit(const ZOF_Vec4* columns, ZOF_Vec4& highestFast, ZOF_Vec4& lowestSlow)
    {
        highestFast = ZOF_Vec4::broadcast(-INFINITY);
        lowestSlow = ZOF_Vec4::broadcast(INFINITY);
        for (int32_t i = 0; i < 16; ++i)
        {
            const ZOF_Vec4 a = absolute(columns[i]);
            highestFast = maximum(highestFast, fast.follow(a));
            lowestSlow = minimum(lowestSlow, slow.follow(a));
        }
    }
    void storeInto(TransientShaper* const* shapers, int32_t count) const
    {
        fast.storeInto(shapers, count, &TransientShaper::fast);
        slow.storeInto(shapers, count, &TransientShaper::slow);
    }
};

// The same eight followers in one AVX2 register, fast in the low and slow in the high four lanes, each
// lane with the operations of FollowerLanes and decibels.

struct FastAndSlowWide
{
    __m256 level, state, rising, falling;

    ZOF_TARGET_AVX2 static __m256 join(ZOF_Vec4 low, ZOF_Vec4 high)
    {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(low.v), high.v, 1);
    }
    ZOF_TARGET_AVX2 explicit FastAndSlowWide(TransientShaper* const* shapers)
    {
        const FastAndSlow narrow(shapers);
        level = join(narrow.fast.level, narrow.slow.level);
        state = join(narrow.fast.state, narrow.slow.state);
        rising = join(narrow.fast.rising, narrow.slow.rising);
        falling = join(narrow.fast.falling, narrow.slow.falling);
    }
    ZOF_TARGET_AVX2 static __m256 fastLog2(__m256 x)
    {
        const __m256i bits = _mm256_castps_si256(x);
        const __m256 exponent = _mm256_cvtepi32_ps(_mm256_sub_epi32(
            _mm256_and_si256(_mm256_srli_epi32(bits, 23), _mm256_set1_epi32(0xff)), _mm256_set1_epi32(128)));
        const __m256 m = _mm256_castsi256_ps(
            _mm256_or_si256(_mm256_and_si256(bits, _mm256_set1_epi32(0x7fffff)), _mm256_set1_epi32(0x3f800000)));
        return _mm256_sub_ps(
            _mm256_add_ps(exponent,
                          _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_div_ps(m, _mm256_set1_ps(3.0f))), m)),
            _mm256_set1_ps(2.0f / 3.0f));
    }
    ZOF_TARGET_AVX2 static __m256 decibels(__m256 level)
    {
        const __m256 audible = _mm256_cmp_ps(level, _mm256_set1_ps(1e-5f), _CMP_GE_OS);
        return _mm256_blendv_ps(_mm256_set1_ps(-120.0f), _mm256_mul_ps(fastLog2(level), _mm256_set1_ps(6.0377364f)),
                                audible);
    }
    ZOF_TARGET_AVX2 void step(ZOF_Vec4 a)
    {
        const __m256 x = join(a, a);
        const __m256 g = _mm256_blendv_ps(falling, rising, _mm256_cmp_ps(x, level, _CMP_GT_OS));
        level = _mm256_div_ps(_mm256_add_ps(_mm256_mul_ps(g, x), state), _mm256_add_ps(g, _mm256_set1_ps(1.0f)));
        state = _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), level), state);
    }
    ZOF_TARGET_AVX2 void follow(ZOF_Vec4 a, ZOF_Vec4& fastDb, ZOF_Vec4& slowDb)
    {
        step(a);
        const __m256 db = decibels(level);
        fastDb = {_mm256_castps256_ps128(db)};
        slowDb = {_mm256_extractf128_ps(db, 1)};
    }
    ZOF_TARGET_AVX2 void followUnit(const ZOF_Vec4* columns, ZOF_Vec4& highestFast, ZOF_Vec4& lowestSlow)
    {
        __m256 highest = _mm256_set1_ps(-INFINITY), lowest = _mm256_set1_ps(INFINITY);
        for (int32_t i = 0; i < 16; ++i)
        {
            step(absolute(columns[i]));
            highest = _mm256_max_ps(highest, level);
            lowest = _mm256_min_ps(lowest, level);
        }
        highestFast = {_mm256_castps256_ps128(highest)};
        lowestSlow = {_mm256_extractf128_ps(lowest, 1)};
    }
    ZOF_TARGET_AVX2 void storeInto(TransientShaper* const* shapers, int32_t count) const
    {
        alignas(32) float levels[8], states[8];
        _mm256_store_ps(levels, level);
        _mm256_store_ps(states, state);
        for (int32_t k = 0; k < count; ++k)
        {
            shapers[k]->fast.level = levels[k];
            shapers[k]->fast.state = states[k];
            shapers[k]->slow.level = levels[4 + k];
            shapers[k]->slow.state = states[4 + k];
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

// Up to four shapers side by side: their detectors as 16 columns of one sample each, and the
// measures back as rows. Lanes beyond count repeat the first shaper and are not stored.
struct ShaperLanes
{
    TransientShaper* shapers[4];
    ZOF_Vec4 columns[16];

    ShaperLanes(TransientShaper* const* from, const float* const* detectors, int32_t count, int32_t n)
    {
        // A whole unit is read where it is; a shorter run from a copy padded to a unit.
        alignas(16) float padded[4][16];
        const float* rows[4];
        for (int32_t k = 0; k < 4; ++k)
        {
            const int32_t source = k < count ? k : 0;
            shapers[k] = from[source];
            rows[k] = detectors[source];
            if (n < 16)
            {
                std::fill(std::copy_n(detectors[source], n, padded[k]), padded[k] + 16, 0.0f);
                rows[k] = padded[k];
            }
        }
        for (int32_t i = 0; i < 16; i += 4)
        {
            ZOF_Vec4* c = columns + i;
            for (int32_t k = 0; k < 4; ++k)
                c[k] = ZOF_Vec4::load(rows[k] + i);
            transpose(c[0], c[1], c[2], c[3]);
        }
    }

    // A setting of the four shapers as four lanes.
    ZOF_Vec4 setting(float TransientShaper::*field) const
    {
        return {_mm_setr_ps(shapers[0]->*field, shapers[1]->*field, shapers[2]->*field, shapers[3]->*field)};
    }

    void storeMeasures(int32_t count, float (*measures)[16]) const
    {
        for (int32_t i = 0; i < 16; i += 4)
        {
            ZOF_Vec4 c[4] = {columns[i], columns[i + 1], columns[i + 2], columns[i + 3]};
            transpose(c[0], c[1], c[2], c[3]);
            for (int32_t k = 0; k < count; ++k)
                c[k].store(measures[k] + i);
        }
    }
};

// attackMeasure lane by lane over the n columns, which it overwrites with the measures.
template <class Followers>
__attribute__((always_inline)) inline void measureColumns(ShaperLanes& lanes, Followers& fastAndSlow,
                                                          FollowerLanes& smoothing, int32_t n)
{
    const ZOF_Vec4 zero = ZOF_Vec4::broadcast(0.0f), threshold = lanes.setting(&TransientShaper::threshold),
                   range = lanes.setting(&TransientShaper::range),
                   inverseRange = lanes.setting(&TransientShaper::inverseRange);
    for (int32_t i = 0; i < n; ++i)
    {
        ZOF_Vec4 fastDb, slowDb;
        fastAndSlow.follow(absolute(lanes.columns[i]), fastDb, slowDb);
        const ZOF_Vec4 difference = fastDb - slowDb - threshold;
        const ZOF_Vec4 amount = greaterMask(difference, zero) & minimum(difference, range);
        lanes.columns[i] = smoothing.follow(absolute(amount)) * inverseRange;
    }
}

__attribute__((always_inline)) inline bool
allRestOnSilence(TransientShaper* const* shapers, const float* const* detectors, int32_t count, int32_t n)
{
    bool resting = n % 4 == 0;
    for (int32_t k = 0; k < count && resting; ++k)
        resting = restsOnSilence(*shapers[k], detectors[k], n);
    return resting;
}

// The followers and their measures sample by sample.
template <class FastAndSlowFollowers>
__attribute__((always_inline)) inline void followAndMeasure(TransientShaper* const* shapers,
                                                            const float* const* detectors, int32_t count,
                                                            int32_t n, float (*measures)[16])
{
    ShaperLanes lanes(shapers, detectors, count, n);
    FollowerLanes smoothing(lanes.shapers, &TransientShaper::smoothing);
    FastAndSlowFollowers fastAndSlow(lanes.shapers);
    measureColumns(lanes, fastAndSlow, smoothing, n);
    fastAndSlow.storeInto(shapers, count);
    smoothing.storeInto(shapers, count, &TransientShaper::smoothing);
    lanes.storeMeasures(count, measures);
}

// The threshold the shapers start with, and 2^(11 / 6.0377364): a fast level below this many times
// the slow one stays, in the shapers' dB (fastLog2 is within 0.01 of log2), 0.9 dB or more short of it.
constexpr float attackFreeThreshold = 12.0f;
constexpr float attackFreeRatio = 3.5354f;

// Whether no fast level up to the highest one can make an attack against a slow level down to the
// lowest one: the fast levels at -120 dB, or within attackFreeRatio of slow levels above -120 dB.
bool attackFree(ZOF_Vec4 highestFast, ZOF_Vec4 lowestSlow)
{
    const ZOF_Vec4 quietest = ZOF_Vec4::broadcast(1e-5f);
    const ZOF_Vec4 audibleSlow = greaterOrEqualMask(lowestSlow, quietest) & lowestSlow;
    const ZOF_Vec4 bound = maximum(audibleSlow * ZOF_Vec4::broadcast(attackFreeRatio), quietest);
    return _mm_movemask_ps(lessMask(highestFast, bound).v) == 0xf;
}

bool sameBits(ZOF_Vec4 a, ZOF_Vec4 b)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a.v), _mm_castps_si128(b.v))) == 0xffff;
}

// The smoothing followers 16 samples on towards a measure of +0. With denormals flushed a falling
// level ends at -0 or +0 with its state flipping sign every sample, or at rest at +0: a cycle of one
// or two samples, which leaves the 16 as they were.
__attribute__((always_inline)) inline void fallTowardsZero(TransientShaper* const* shapers, int32_t count)
{
    FollowerLanes smoothing(shapers, &TransientShaper::smoothing);
    const ZOF_Vec4 level = smoothing.level, state = smoothing.state, zero = ZOF_Vec4::broadcast(0.0f);
    smoothing.follow(zero);
    smoothing.follow(zero);
    if (sameBits(smoothing.level, level) && sameBits(smoothing.state, state)) return;
    for (int32_t i = 2; i < 16; ++i)
        smoothing.follow(zero);
    smoothing.storeInto(shapers, count, &TransientShaper::smoothing);
}

// The smoothing followers 16 samples on towards a measure of +0, as measureColumns takes them there,
// and their measures. A cycle of one or two samples (see fallTowardsZero) repeats its first two.
__attribute__((always_inline)) inline void fallMeasuring(ShaperLanes& lanes, int32_t count, float (*measures)[16])
{
    FollowerLanes smoothing(lanes.shapers, &TransientShaper::smoothing);
    const ZOF_Vec4 level = smoothing.level, state = smoothing.state, zero = ZOF_Vec4::broadcast(0.0f),
                   inverseRange = lanes.setting(&TransientShaper::inverseRange);
    lanes.columns[0] = smoothing.follow(zero) * inverseRange;
    lanes.columns[1] = smoothing.follow(zero) * inverseRange;
    if (sameBits(smoothing.level, level) && sameBits(smoothing.state, state))
        for (int32_t i = 2; i < 16; ++i)
            lanes.columns[i] = lanes.columns[i % 2];
    else
    {
        for (int32_t i = 2; i < 16; ++i)
            lanes.columns[i] = smoothing.follow(zero) * inverseRange;
        smoothing.storeInto(lanes.shapers, count, &TransientShaper::smoothing);
    }
    lanes.storeMeasures(count, measures);
}

// The followers one unit on where no sample of the unit makes an attack: every amount is then +0,
// which the smoothing follower falls towards; the measures too unless they are null. The levels are
// those of followAndMeasure, bit for bit. Nothing is stored where it returns false.
template <class FastAndSlowFollowers>
__attribute__((always_inline)) inline bool followAttackFree(TransientShaper* const* shapers,
                                                            const float* const* detectors, int32_t count,
                                                            float (*measures)[16])
{
    for (int32_t k = 0; k < count; ++k)
        if (shapers[k]->threshold != attackFreeThreshold) return false;
    ShaperLanes lanes(shapers, detectors, count, 16);
    FastAndSlowFollowers fastAndSlow(lanes.shapers);
    ZOF_Vec4 highestFast, lowestSlow;
    fastAndSlow.followUnit(lanes.columns, highestFast, lowestSlow);
    if (!attackFree(highestFast, lowestSlow)) return false;
    fastAndSlow.storeInto(shapers, count);
    if (measures)
        fallMeasuring(lanes, count, measures);
    else
        fallTowardsZero(lanes.shapers, count);
    return true;
}

// The followers one run of n samples on, and their measures unless those are null: silent shapers at
// rest stay so, a unit without an attack only lets the smoothing fall, the others follow sample by
// sample.
template <class FastAndSlowFollowers>
__attribute__((always_inline)) inline void measure(TransientShaper* const* shapers, const float* const* detectors,
                                                   int32_t count, int32_t n, float (*measures)[16])
{
    if (allRestOnSilence(shapers, detectors, count, n))
    {
        for (int32_t k = 0; measures && k < count; ++k)
            std::fill_n(measures[k], n, 0.0f * shapers[k]->inverseRange);
        return;
    }
    if (n == 16 && followAttackFree<FastAndSlowFollowers>(shapers, detectors, count, measures)) return;
    float unused[4][16];
    followAndMeasure<FastAndSlowFollowers>(shapers, detectors, count, n, measures ? measures : unused);
}

ZOF_TARGET_AVX2 void advanceWide(TransientShaper* const* shapers, const float* const* detectors,
                                 int32_t count, int32_t n)
{
    measure<FastAndSlowWide>(shapers, detectors, count, n, nullptr);
}

void advanceNarrow(TransientShaper* const* shapers, const float* const* detectors, int32_t count, int32_t n)
{
    measure<FastAndSlow>(shapers, detectors, count, n, nullptr);
}

ZOF_TARGET_AVX2 void measureWide(TransientShaper* const* shapers, const float* const* detectors, int32_t count,
                                 int32_t n, float (*measures)[16])
{
    measure<FastAndSlowWide>(shapers, detectors, count, n, measures);
}

void measureNarrow(TransientShaper* const* shapers, const float* const* detectors, int32_t count, int32_t n,
                   float (*measures)[16])
{
    measure<FastAndSlow>(shapers, detectors, count, n, measures);
}
} // namespace

void TransientShaper::measureAttacks(TransientShaper* const* shapers, const float* const* detectors,
                                     int32_t count, int32_t n, float (*measures)[16])
{
    if (processorHasAvx2Fma())
        measureWide(shapers, detectors, count, n, measures);
    else
        measureNarrow(shapers, detectors, count, n, measures);
}

void TransientShaper::measureAttacksFourLanes(TransientShaper* const* shapers, const float* const* detectors,
                                              int32_t count, int32_t n, float (*measures)[16])
{
    measureNarrow(shapers, detectors, count, n, measures);
}

void TransientShaper::advanceFollowers(TransientShaper* const* shapers, const float* const* detectors,
                                       int32_t count, int32_t n)
{
    if (processorHasAvx2Fma())
        advanceWide(shapers, detectors, count, n);
    else
        advanceNarrow(shapers, detectors, count, n);
}

void TransientShaper::advanceFollowersFourLanes(TransientShaper* const* shapers,
                                                const float* const* detectors, int32_t count, int32_t n)
{
    advanceNarrow(shapers, detectors, count, n);
}
