#pragma once
// The hard curve with second-order antiderivative anti-aliasing for both channels of a stereo frame at
// once, left in lane 0 and right in lane 1 of one SSE2 double register. Each lane does the operations
// of HardClip<ADAA2> in the same order, so it gives the same bits; where the scalar form branches, both
// sides are computed and the lane takes its own. One exception: where x, x1 and x2 lie on the curve's
// linear part (magnitude at most 1) and neither difference nor the span falls back (all three at least
// 1e-5), the divided differences of x^3 / 6 come to (x + x1 + x2) / 3, which the lane takes instead,
// in single precision: the same value up to a few roundings, and the fallbacks are decided as before.
#include <cstdint>
#include <emmintrin.h>

class HardClipPair
{
  public:
    void reset() { x1 = x2 = integral2AtX1 = previousDifference = _mm_setzero_pd(); }
    // Every memory +0, as after reset: zero input then gives +0 and keeps them so.
    bool isAtRest() const
    {
        const __m128i bits =
            _mm_castpd_si128(_mm_or_pd(_mm_or_pd(x1, x2), _mm_or_pd(integral2AtX1, previousDifference)));
        return _mm_movemask_epi8(_mm_cmpeq_epi8(bits, _mm_setzero_si128())) == 0xffff;
    }

    // `frames` (an even count) interleaved stereo frames in place, rounded to float; returns the largest
    // magnitude written, passing over NaNs. Where the processor has AVX, two frames at a time: the
    // curve's state is its inputs and their antiderivatives only, so successive frames are independent
    // once shifted, and the three double divisions of each sample (the processor's slowest step here)
    // take half the time per sample in the wider registers, and none while all four lanes stay on the
    // linear part.
    float processFrames(float* samples, int32_t frames);
    // The same with SSE2 only, one frame at a time.
    float processFramesOneByOne(float* samples, int32_t frames);

    __m128d process(__m128d x)
    {
        const __m128d minimumStep = _mm_set1_pd(1e-5), half = _mm_set1_pd(0.5);
        const __m128d integral2 = integral2Of(x);
        const __m128d step = _mm_sub_pd(x, x1);
        const __m128d difference = select(_mm_cmpge_pd(absolute(step), minimumStep),
                                          _mm_div_pd(_mm_sub_pd(integral2, integral2AtX1), step),
                                          integral1Of(_mm_mul_pd(_mm_add_pd(x1, x), half)));
        const __m128d span = _mm_sub_pd(x, x2);
        const __m128d secondDifference =
            _mm_div_pd(_mm_mul_pd(_mm_set1_pd(2.0), _mm_sub_pd(difference, previousDifference)), span);
        const __m128d spans = _mm_cmpge_pd(absolute(span), minimumStep);
        const __m128d linear =
            _mm_and_pd(_mm_and_pd(isLinear(x), isLinear(x1)), _mm_and_pd(isLinear(x2), spans));
        const __m128d steps = _mm_and_pd(_mm_cmpge_pd(absolute(step), minimumStep),
                                         _mm_cmpge_pd(absolute(_mm_sub_pd(x1, x2)), minimumStep));
        const __m128d y = select(_mm_and_pd(linear, steps), averageOf(x, x1, x2),
                                 select(spans, secondDifference, closeSpan(x, x1, x2, integral2AtX1)));

        integral2AtX1 = integral2;
        x2 = x1;
        x1 = x;
        previousDifference = difference;
        return y;
    }

    // ADAA2's fallback where the span x - x2 is below 1e-5, in its order of operations; x1 and
    // integral2AtX1 as they were before x.
    static __m128d closeSpan(__m128d x, __m128d x1, __m128d x2, __m128d integral2AtX1)
    {
        const __m128d half = _mm_set1_pd(0.5);
        const __m128d middle = _mm_mul_pd(_mm_add_pd(x, x2), half);
        const __m128d reach = _mm_sub_pd(middle, x1);
        const __m128d quotient = _mm_div_pd(_mm_sub_pd(integral2Of(middle), integral2AtX1), reach);
        const __m128d slope =
            _mm_div_pd(_mm_mul_pd(_mm_set1_pd(2.0), _mm_sub_pd(integral1Of(middle), quotient)), reach);
        return select(_mm_cmpge_pd(absolute(reach), _mm_set1_pd(1e-5)), slope,
                      shapeOf(_mm_mul_pd(_mm_add_pd(x, middle), half)));
    }

  private:
    // The second difference where the three inputs (floats) lie on the linear part, in single
    // precision and in the order of operations of the AVX forms.
    static __m128d averageOf(__m128d x, __m128d x1, __m128d x2)
    {
        const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_cvtpd_ps(x), _mm_cvtpd_ps(x1)), _mm_cvtpd_ps(x2));
        return _mm_cvtps_pd(_mm_mul_ps(sum, _mm_set1_ps(1.0f / 3.0f)));
    }
    static __m128d isLinear(__m128d x) { return _mm_cmple_pd(absolute(x), _mm_set1_pd(1.0)); }
    static __m128d select(__m128d mask, __m128d a, __m128d b)
    {
        return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
    }
    static __m128d absolute(__m128d x) { return _mm_andnot_pd(_mm_set1_pd(-0.0), x); }

    // std::clamp(x, -1, 1): _mm_max_pd(a, b) is a > b ? a : b, _mm_min_pd(a, b) is a < b ? a : b.
    static __m128d shapeOf(__m128d x)
    {
        return _mm_min_pd(_mm_set1_pd(1.0), _mm_max_pd(_mm_set1_pd(-1.0), x));
    }

    static __m128d integral1Of(__m128d x)
    {
        const __m128d a = absolute(x);
        return select(_mm_cmple_pd(a, _mm_set1_pd(1.0)), _mm_mul_pd(_mm_mul_pd(x, x), _mm_set1_pd(0.5)),
                      _mm_sub_pd(a, _mm_set1_pd(0.5)));
    }

    static __m128d integral2Of(__m128d x)
    {
        const __m128d sign = _mm_set1_pd(-0.0);
        const __m128d square = _mm_mul_pd(x, x);
        const __m128d inner = _mm_div_pd(_mm_mul_pd(square, x), _mm_set1_pd(6.0));
        const __m128d magnitude = _mm_add_pd(_mm_mul_pd(square, _mm_set1_pd(0.5)), _mm_set1_pd(1.0 / 6.0));
        const __m128d outer = _mm_sub_pd(_mm_or_pd(_mm_andnot_pd(sign, magnitude), _mm_and_pd(sign, x)),
                                         _mm_mul_pd(x, _mm_set1_pd(0.5)));
        return select(_mm_cmple_pd(absolute(x), _mm_set1_pd(1.0)), inner, outer);
    }

    __m128d x1 = _mm_setzero_pd();
    __m128d x2 = _mm_setzero_pd();
    __m128d integral2AtX1 = _mm_setzero_pd();
    __m128d previousDifference = _mm_setzero_pd();
};
