#include "effect/CeilingHold.h"

#include "effect/ZOF_CpuFeatures.h"
#include "effect/ZOF_ExactSilence.h"

#include <algorithm>
#include <immintrin.h>

namespace
{
// Four frames of both channels in SSE registers, or eight in AVX ones, and what the hold does with them,
// lane by lane the same (so both give the same bits). Their gains come as one gain or one a frame.
struct FourFrames
{
    static constexpr int32_t count = 4;
    float* left;
    float* right;
    __m128 ceiling;
    // ceiling / max(|left|, |right|, ceiling), with std::max({l, r, ceiling})'s choice: the first of
    // equal or unordered values, which _mm_max_ps(b, a) (b > a ? b : a) keeps.
    __m128 needed;

    FourFrames(float* left, float* right, float ceiling)
        : left(left), right(right), ceiling(_mm_set1_ps(ceiling))
    {
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        const __m128 l = _mm_and_ps(_mm_loadu_ps(left), magnitude);
        const __m128 r = _mm_and_ps(_mm_loadu_ps(right), magnitude);
        needed = _mm_div_ps(this->ceiling, _mm_max_ps(this->ceiling, _mm_max_ps(r, l)));
    }
    // Bit k set where frame k needs less than the gain, or at most the gain (false for NaN).
    int needLess(float gain) const { return _mm_movemask_ps(_mm_cmplt_ps(needed, _mm_set1_ps(gain))); }
    int needAtMost(float gain) const { return _mm_movemask_ps(_mm_cmple_ps(needed, _mm_set1_ps(gain))); }
    int needAtMost(const float* gains) const
    {
        return _mm_movemask_ps(_mm_cmple_ps(needed, _mm_loadu_ps(gains)));
    }
    void storeNeeded(float* to) const { _mm_storeu_ps(to, needed); }
    void scale(float gain) const { scale(_mm_set1_ps(gain)); }
    void scale(const float* gains) const { scale(_mm_loadu_ps(gains)); }

  private:
    // std::clamp(x * gain, -ceiling, ceiling).
    void scale(__m128 gains) const
    {
        const __m128 floor = _mm_sub_ps(_mm_setzero_ps(), ceiling);
        _mm_storeu_ps(left, _mm_min_ps(ceiling, _mm_max_ps(floor, _mm_mul_ps(_mm_loadu_ps(left), gains))));
        _mm_storeu_ps(right, _mm_min_ps(ceiling, _mm_max_ps(floor, _mm_mul_ps(_mm_loadu_ps(right), gains))));
    }
};

struct EightFrames
{
    static constexpr int32_t count = 8;
    float* left;
    float* right;
    __m256 ceiling;
    __m256 needed;

    ZOF_TARGET_AVX EightFrames(float* left, float* right, float ceiling)
        : left(left), right(right), ceiling(_mm256_set1_ps(ceiling))
    {
        const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
        const __m256 l = _mm256_and_ps(_mm256_loadu_ps(left), magnitude);
        const __m256 r = _mm256_and_ps(_mm256_loadu_ps(right), magnitude);
        needed = _mm256_div_ps(this->ceiling, _mm256_max_ps(this->ceiling, _mm256_max_ps(r, l)));
    }
    ZOF_TARGET_AVX int needLess(float gain) const
    {
        return _mm256_movemask_ps(_mm256_cmp_ps(needed, _mm256_set1_ps(gain), _CMP_LT_OS));
    }
    ZOF_TARGET_AVX int needAtMost(float gain) const
    {
        return _mm256_movemask_ps(_mm256_cmp_ps(needed, _mm256_set1_ps(gain), _CMP_LE_OS));
    }
    ZOF_TARGET_AVX int needAtMost(const float* gains) const
    {
        return _mm256_movemask_ps(_mm256_cmp_ps(needed, _mm256_loadu_ps(gains), _CMP_LE_OS));
    }
    ZOF_TARGET_AVX void storeNeeded(float* to) const { _mm256_storeu_ps(to, needed); }
    ZOF_TARGET_AVX void scale(float gain) const { scale(_mm256_set1_ps(gain)); }
    ZOF_TARGET_AVX void scale(const float* gains) const { scale(_mm256_loadu_ps(gains)); }

  private:
    ZOF_TARGET_AVX void scale(__m256 gains) const
    {
        const __m256 floor = _mm256_sub_ps(_mm256_setzero_ps(), ceiling);
        _mm256_storeu_ps(
            left, _mm256_min_ps(ceiling, _mm256_max_ps(floor, _mm256_mul_ps(_mm256_loadu_ps(left), gains))));
        _mm256_storeu_ps(
            right,
            _mm256_min_ps(ceiling, _mm256_max_ps(floor, _mm256_mul_ps(_mm256_loadu_ps(right), gains))));
    }
};

// Over n frames (a multiple of Frames::count), Frames::count at a time.
template <class Frames>
void holdIn(float* left, float* right, int32_t n, float ceiling, CeilingHold& hold,
            const CeilingTiming& timing)
{
    constexpr int32_t count = Frames::count;
    const float recovery = timing.recovery;
    const int32_t holdFrames = timing.holdFrames;
    float gain = hold.gain;
    int32_t remaining = hold.remaining;
    for (int32_t i = 0; i < n; i += count)
    {
        const Frames frames(left + i, right + i, ceiling);
        // The gain stays through the frames when none of them needs less and it does not recover:
        // holding all along, or where the recovery no longer moves it.
        const bool recovers =
            !(remaining >= count && holdFrames >= count - 1) && gain + (1.0f - gain) * recovery != gain;
        if (!recovers && frames.needLess(gain) == 0)
        {
            // The hold starts again from the last frame that needs just the gain.
            const int atGain = frames.needAtMost(gain);
            remaining = atGain != 0
                            ? std::max(holdFrames - (count - 1 - (31 - __builtin_clz(unsigned(atGain)))), 0)
                            : std::max(remaining - count, 0);
            frames.scale(gain);
            continue;
        }
        float gainOf[count];
        if (remaining == 0)
        {
            // Recovering through the frames, when none of them needs as little as the gain reached.
            float recovered = gain;
            for (int32_t k = 0; k < count; ++k)
                gainOf[k] = recovered = recovered + (1.0f - recovered) * recovery;
            if (frames.needAtMost(gainOf) == 0)
            {
                gain = recovered;
                frames.scale(gainOf);
                continue;
            }
        }
        float neededOf[count];
        frames.storeNeeded(neededOf);
        for (int32_t k = 0; k < count; ++k)
        {
            const float recovered = remaining > 0 ? gain : gain + (1.0f - gain) * recovery;
            remaining = neededOf[k] <= recovered ? holdFrames : std::max(remaining - 1, 0);
            gain = std::min(recovered, neededOf[k]);
            gainOf[k] = gain;
        }
        frames.scale(gainOf);
    }
    hold = {gain, remaining};
}

// Eight frames at a time, and the last four, if any, four at a time.
ZOF_TARGET_AVX __attribute__((flatten)) void holdWide(float* left, float* right, int32_t n, float ceiling,
                                                      CeilingHold& hold, const CeilingTiming& timing)
{
    const int32_t wide = n - n % EightFrames::count;
    holdIn<EightFrames>(left, right, wide, ceiling, hold, timing);
    holdIn<FourFrames>(left + wide, right + wide, n - wide, ceiling, hold, timing);
}
} // namespace

void holdCeiling(float* left, float* right, int32_t n, float ceiling, CeilingHold& hold,
                 const CeilingTiming& timing)
{
    if (processorHasAvxFma())
        holdWide(left, right, n, ceiling, hold, timing);
    else
        holdIn<FourFrames>(left, right, n, ceiling, hold, timing);
}

bool holdRestsOnSilence(const CeilingHold& hold, float ceiling, const CeilingTiming& timing)
{
    float left[4] = {}, right[4] = {};
    CeilingHold next = hold;
    holdIn<FourFrames>(left, right, 4, ceiling, next, timing);
    return next.gain == hold.gain && next.remaining == hold.remaining && isExactSilence(left, 4) &&
           isExactSilence(right, 4);
}
