#include "effect/HardClipPair.h"

#include "effect/ZOF_CpuFeatures.h"

#include <algorithm>
#include <immintrin.h>

namespace
{

ZOF_TARGET_AVX inline __m256d select4(__m256d mask, __m256d a, __m256d b)
{
    return _mm256_or_pd(_mm256_and_pd(mask, a), _mm256_andnot_pd(mask, b));
}
ZOF_TARGET_AVX inline bool allLanes(__m256d mask)
{
    return _mm256_movemask_pd(mask) == 0xf;
}
ZOF_TARGET_AVX inline __m256d absolute4(__m256d x)
{
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
}
ZOF_TARGET_AVX inline __m256d atLeast(__m256d a, double b)
{
    return _mm256_cmp_pd(a, _mm256_set1_pd(b), _CMP_GE_OQ);
}
ZOF_TARGET_AVX inline __m256d atMost(__m256d a, double b)
{
    return _mm256_cmp_pd(a, _mm256_set1_pd(b), _CMP_LE_OQ);
}

// HardClipPair's shapeOf, integral1Of and integral2Of on four lanes.
ZOF_TARGET_AVX inline __m256d shapeOf4(__m256d x)
{
    return _mm256_min_pd(_mm256_set1_pd(1.0), _mm256_max_pd(_mm256_set1_pd(-1.0), x));
}
ZOF_TARGET_AVX inline __m256d integral1Of4(__m256d x)
{
    const __m256d a = absolute4(x);
    return select4(atMost(a, 1.0), _mm256_mul_pd(_mm256_mul_pd(x, x), _mm256_set1_pd(0.5)),
                   _mm256_sub_pd(a, _mm256_set1_pd(0.5)));
}
ZOF_TARGET_AVX inline __m256d integral2Of4(__m256d x)
{
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d square = _mm256_mul_pd(x, x);
    const __m256d inner = _mm256_div_pd(_mm256_mul_pd(square, x), _mm256_set1_pd(6.0));
    // x * x has no sign bit (a NaN keeps x's), so the magnitude needs none cleared.
    const __m256d magnitude =
        _mm256_add_pd(_mm256_mul_pd(square, _mm256_set1_pd(0.5)), _mm256_set1_pd(1.0 / 6.0));
    const __m256d outer =
        _mm256_sub_pd(_mm256_or_pd(magnitude, _mm256_and_pd(sign, x)), _mm256_mul_pd(x, _mm256_set1_pd(0.5)));
    return select4(atMost(absolute4(x), 1.0), inner, outer);
}

// Lanes (left, right) of frame i and of frame i + 1; `earlier` holds frames i - 2 and i - 1 (or their
// values), so that lanes 2, 3 of `earlier` and 0, 1 of `now` give the same value one frame back.
ZOF_TARGET_AVX inline __m256d oneFrameBack(__m256d earlier, __m256d now)
{
    return _mm256_permute2f128_pd(earlier, now, 0x21);
}

// _mm_max_ps(a, b) is a > b ? a : b, so a NaN sample leaves the peak as it was.
ZOF_TARGET_AVX inline __m128 peakWith(__m128 peak, __m128 samples)
{
    return _mm_max_ps(_mm_and_ps(samples, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff))), peak);
}

float largestLane(__m128 peak)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, peak);
    return std::max({lanes[0], lanes[1], lanes[2], lanes[3]});
}

// The first-order differences of frames x after frames previousX: the quotient, or where the step is
// below 1e-5 the first antiderivative at the midpoint.
ZOF_TARGET_AVX inline __m256d differenceOf4(__m256d x, __m256d previousX, __m256d integral2,
                                            __m256d previousIntegral2, __m256d steps)
{
    const __m256d difference =
        _mm256_div_pd(_mm256_sub_pd(integral2, previousIntegral2), _mm256_sub_pd(x, previousX));
    if (allLanes(steps)) return difference;
    return select4(steps, difference,
                   integral1Of4(_mm256_mul_pd(_mm256_add_pd(previousX, x), _mm256_set1_pd(0.5))));
}

ZOF_TARGET_AVX inline __m256d stepsOf4(__m256d x, __m256d previousX)
{
    return atLeast(absolute4(_mm256_sub_pd(x, previousX)), 1e-5);
}

// The curve's state at the two frames of `x`: the second antiderivative of each and the first-order
// difference of the later one (lanes 2, 3), as the frames' own steps left them.
struct History4
{
    __m256d integral2, difference;
};

ZOF_TARGET_AVX inline History4 historyOf4(__m256d x)
{
    const __m256d before = _mm256_permute2f128_pd(x, x, 0x00);
    const __m256d integral2 = integral2Of4(x);
    return {integral2, differenceOf4(x, before, integral2, _mm256_permute2f128_pd(integral2, integral2, 0x00),
                                     stepsOf4(x, before))};
}

// The lanes on the linear part whose steps and spans are all at least 1e-5 (see HardClipPair.h).
ZOF_TARGET_AVX inline __m256d averagedLanes(__m256d earlierX, __m256d linear, __m256d steps, __m256d spans)
{
    const __m256d earlierLinear = atMost(absolute4(earlierX), 1.0);
    const __m256d earlierSteps = stepsOf4(earlierX, _mm256_permute2f128_pd(earlierX, earlierX, 0x00));
    const __m256d allLinear =
        _mm256_and_pd(_mm256_and_pd(linear, oneFrameBack(earlierLinear, linear)), earlierLinear);
    return _mm256_and_pd(_mm256_and_pd(allLinear, _mm256_and_pd(steps, oneFrameBack(earlierSteps, steps))),
                         spans);
}

// HardClipPair's averageOf on four lanes.
ZOF_TARGET_AVX inline __m256d averageOf4(__m256d x, __m256d previousX, __m256d earlierX)
{
    const __m128 sum =
        _mm_add_ps(_mm_add_ps(_mm256_cvtpd_ps(x), _mm256_cvtpd_ps(previousX)), _mm256_cvtpd_ps(earlierX));
    return _mm256_cvtps_pd(_mm_mul_ps(sum, _mm_set1_ps(1.0f / 3.0f)));
}

// HardClipPair's closeSpan on four lanes.
ZOF_TARGET_AVX inline __m256d closeSpanOf4(__m256d x, __m256d previousX, __m256d earlierX,
                                           __m256d previousIntegral2)
{
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d middle = _mm256_mul_pd(_mm256_add_pd(x, earlierX), half);
    const __m256d reach = _mm256_sub_pd(middle, previousX);
    const __m256d quotient = _mm256_div_pd(_mm256_sub_pd(integral2Of4(middle), previousIntegral2), reach);
    const __m256d slope =
        _mm256_div_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), _mm256_sub_pd(integral1Of4(middle), quotient)), reach);
    return select4(atLeast(absolute4(reach), 1e-5), slope,
                   shapeOf4(_mm256_mul_pd(_mm256_add_pd(x, middle), half)));
}

// Two frames as HardClip<ADAA2> does them, lane by lane, but for the lanes that take the average; the
// history moves on to them.
ZOF_TARGET_AVX inline __m256d curveOf4(__m256d x, __m256d previousX, __m256d earlierX, __m256d linear,
                                       __m256d steps, History4& earlier)
{
    const __m256d span = _mm256_sub_pd(x, earlierX);
    const __m256d spans = atLeast(absolute4(span), 1e-5);
    const __m256d integral2 = integral2Of4(x);
    const __m256d difference =
        differenceOf4(x, previousX, integral2, oneFrameBack(earlier.integral2, integral2), steps);
    __m256d y =
        _mm256_div_pd(_mm256_mul_pd(_mm256_set1_pd(2.0),
                                    _mm256_sub_pd(difference, oneFrameBack(earlier.difference, difference))),
                      span);
    if (!allLanes(spans))
        y = select4(spans, y, closeSpanOf4(x, previousX, earlierX, oneFrameBack(earlier.integral2, integral2)));
    earlier = {integral2, difference};
    return select4(averagedLanes(earlierX, linear, steps, spans), averageOf4(x, previousX, earlierX), y);
}

// Whether the two frames of `x` lie on the linear part with a step of at least 1e-5 into the later
// one: then the next two frames take the average where they do too.
ZOF_TARGET_AVX inline bool leadsIntoAverages(__m256d linear, __m256d steps)
{
    return allLanes(linear) && (_mm256_movemask_pd(steps) & 0xc) == 0xc;
}

ZOF_TARGET_AVX inline __m256 absolute8(__m256 x)
{
    return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x);
}

// Runs the frames from `from` on, four at a time in single precision, while every lane takes the
// average; returns where it stopped (at most `end`). earlierX moves on with them. The steps and spans
// must reach a little more than 1e-5 here, so that no rounding of theirs in single precision passes
// one that falls back in double; such frames go the other way, which tells exactly.
ZOF_TARGET_AVX inline int32_t averageWhileLinear(float* samples, int32_t from, int32_t end, __m256d& earlierX,
                                                 __m128& peak)
{
    const __m256 one = _mm256_set1_ps(1.0f), least = _mm256_set1_ps(1.00001e-5f);
    const __m256 third = _mm256_set1_ps(1.0f / 3.0f);
    // Frames i - 4 .. i - 1, of which the last two count.
    __m256 before = _mm256_insertf128_ps(_mm256_setzero_ps(), _mm256_cvtpd_ps(earlierX), 1);
    __m256 largest = _mm256_setzero_ps();
    int32_t i = from;
    for (; i + 8 <= end; i += 8)
    {
        const __m256 x = _mm256_loadu_ps(samples + i);
        const __m256 twoBack = _mm256_permute2f128_ps(before, x, 0x21);
        const __m256 oneBack = _mm256_shuffle_ps(twoBack, x, _MM_SHUFFLE(1, 0, 3, 2));
        const __m256 lanes = _mm256_and_ps(
            _mm256_and_ps(_mm256_cmp_ps(absolute8(x), one, _CMP_LE_OQ),
                          _mm256_cmp_ps(absolute8(_mm256_sub_ps(x, oneBack)), least, _CMP_GE_OQ)),
            _mm256_cmp_ps(absolute8(_mm256_sub_ps(x, twoBack)), least, _CMP_GE_OQ));
        if (_mm256_movemask_ps(lanes) != 0xff) break;
        const __m256 y = _mm256_mul_ps(_mm256_add_ps(_mm256_add_ps(x, oneBack), twoBack), third);
        _mm256_storeu_ps(samples + i, y);
        largest = _mm256_max_ps(absolute8(y), largest);
        before = x;
    }
    earlierX = _mm256_cvtps_pd(_mm256_extractf128_ps(before, 1));
    peak = _mm_max_ps(_mm_max_ps(_mm256_castps256_ps128(largest), _mm256_extractf128_ps(largest, 1)), peak);
    return i;
}

// While every lane takes the average, the divisions are left out and the history is only the inputs;
// the antiderivative and difference are worked out again from them when the frames leave it.
ZOF_TARGET_AVX float processTwoFramesAtATime(float* samples, int32_t frames, __m128d& x1, __m128d& x2,
                                             __m128d& integral2AtX1, __m128d& previousDifference)
{
    __m256d earlierX = _mm256_insertf128_pd(_mm256_castpd128_pd256(x2), x1, 1);
    History4 earlier{_mm256_insertf128_pd(_mm256_castpd128_pd256(integral2AtX1), integral2AtX1, 1),
                     _mm256_insertf128_pd(_mm256_castpd128_pd256(previousDifference), previousDifference, 1)};
    bool averages = leadsIntoAverages(atMost(absolute4(earlierX), 1.0),
                                      stepsOf4(earlierX, _mm256_permute2f128_pd(earlierX, earlierX, 0x00)));
    __m128 peak = _mm_setzero_ps();
    const int32_t end = 2 * frames;
    for (int32_t i = 0; i < end; i += 4)
    {
        if (averages)
        {
            const int32_t next = averageWhileLinear(samples, i, end, earlierX, peak);
            if (next == end)
            {
                earlier = historyOf4(earlierX);
                break;
            }
            if (next != i) earlier = historyOf4(earlierX);
            i = next;
        }
        const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(samples + i));
        const __m256d previousX = oneFrameBack(earlierX, x);
        const __m256d linear = atMost(absolute4(x), 1.0);
        const __m256d steps = stepsOf4(x, previousX);
        const __m128 rounded = _mm256_cvtpd_ps(curveOf4(x, previousX, earlierX, linear, steps, earlier));
        _mm_storeu_ps(samples + i, rounded);
        peak = peakWith(peak, rounded);
        earlierX = x;
        averages = leadsIntoAverages(linear, steps);
    }
    x2 = _mm256_castpd256_pd128(earlierX);
    x1 = _mm256_extractf128_pd(earlierX, 1);
    integral2AtX1 = _mm256_extractf128_pd(earlier.integral2, 1);
    previousDifference = _mm256_extractf128_pd(earlier.difference, 1);
    return largestLane(peak);
}
} // namespace

float HardClipPair::processFrames(float* samples, int32_t frames)
{
    if (processorHasAvxFma())
        return processTwoFramesAtATime(samples, frames, x1, x2, integral2AtX1, previousDifference);
    return processFramesOneByOne(samples, frames);
}

float HardClipPair::processFramesOneByOne(float* samples, int32_t frames)
{
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 peak = _mm_setzero_ps();
    for (int32_t i = 0; i < 2 * frames; i += 2)
    {
        auto* frame = reinterpret_cast<__m128i*>(samples + i);
        const __m128d x = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(frame)));
        // The upper two lanes of the rounded pair are 0.
        const __m128 rounded = _mm_cvtpd_ps(process(x));
        _mm_storel_epi64(frame, _mm_castps_si128(rounded));
        peak = _mm_max_ps(_mm_and_ps(rounded, magnitude), peak);
    }
    return largestLane(peak);
}
