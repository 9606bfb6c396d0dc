/*
 * Evaluates a multipoint wave by cutting out the one segment around a position and solving a cubic
 * there. waveValueAt finds the index, of gathers the end values, neighbours and curvatures,
 * parameterAt turns the position into t and valueAt gives the result. The curve set is only read;
 * a segment is a plain copy that can be mixed or evaluated without it.
 */
#include "gui/editors/ZQ_MultipointSegment.h"

#include <algorithm>

namespace
{
constexpr float oneShotEnd = 1.0f;
} // namespace

float ZQ_MultipointSegment::endValue(const ZQ_MultipointCurveSet& set, int32_t wave, bool oneShot)
{
    return oneShot ? oneShotEnd : set.pointY[wave][0];
}

ZQ_MultipointSegment ZQ_MultipointSegment::of(const ZQ_MultipointCurveSet& set, int32_t wave, int32_t index,
                                              bool oneShot)
{
    const int32_t count = set.numPoints;
    const float* y = set.pointY[wave];
    const float end = endValue(set, wave, oneShot);
    // Values along the periodic sequence: the stored points, the end point, then point 1 again.
    const auto valueOf = [&](int32_t i)
    {
        if (i < count) return y[i];
        if (i == count || oneShot) return end;
        return y[1];
    };
    const int32_t q = index + 1;
    ZQ_MultipointSegment s;
    s.xP = set.pointX[wave][index];
    s.xQ = q < count ? set.pointX[wave][q] : 1.0f;
    s.p = y[index];
    s.q = valueOf(q);
    // Periodic waves reach point 0 from the last stored point; a one-shot wave has nothing before
    // it and repeats p.
    s.r = index > 0 ? y[index - 1] : oneShot ? s.p : y[count - 1];
    s.n = valueOf(q + 1);
    s.sP = set.outCurvature[wave][index];
    // With 4 points, index 3 gives q = 4, so xQ is 1 and the bend comes from inCurvature[0].
    s.sQ = set.inCurvature[wave][q < count ? q : 0];
    return s;
}

ZQ_MultipointSegment ZQ_MultipointSegment::mixed(const ZQ_MultipointSegment& a, const ZQ_MultipointSegment& b,
                                                 float weight)
{
    const auto mix = [weight](float from, float to) { return from + (to - from) * weight; };
    return {mix(a.xP, b.xP), mix(a.xQ, b.xQ), mix(a.p, b.p),   mix(a.q, b.q),
            mix(a.r, b.r),   mix(a.n, b.n),   mix(a.sP, b.sP), mix(a.sQ, b.sQ)};
}

float ZQ_MultipointSegment::valueAt(float t) const
{
    const float rise = q - p;
    // End slopes of a cubic Hermite curve: curvature 0 leaves rise, 1/3 gives (q - r) / 2.
    const float mP = rise - 1.5f * sP * (r - 2.0f * p + q);
    const float mQ = rise + 1.5f * sQ * (n - 2.0f * q + p);
    return p + t * (mP + t * ((3.0f * rise - 2.0f * mP - mQ) + t * (mP + mQ - 2.0f * rise)));
}

float ZQ_MultipointSegment::parameterAt(float x) const
{
    return xQ == xP ? 0.5f : (x - xP) / (xQ - xP);
}

float ZQ_MultipointSegment::waveValueAt(const ZQ_MultipointCurveSet& set, int32_t wave, float x, bool oneShot)
{
    int32_t index = 0;
    // Needs ascending positions; of several points on one position the last wins.
    while (index + 1 < set.numPoints && set.pointX[wave][index + 1] <= x)
        ++index;
    const ZQ_MultipointSegment segment = of(set, wave, index, oneShot);
    return segment.valueAt(std::clamp(segment.parameterAt(x), 0.0f, 1.0f));
}
