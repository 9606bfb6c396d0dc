#include "gui/graphics/BezierPath.h"

#include "foundation/ZQ_Rect.h"
#include "gui/graphics/ZQ_Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
bool samePoint(ZQ_Point a, ZQ_Point b)
{
    return a.x == b.x && a.y == b.y;
}

ZQ_Point lerp(ZQ_Point a, ZQ_Point b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
} // namespace

ZQ_Point SplineCurve::pointAt(float t) const
{
    const float u = 1.0f - t;
    const float w0 = u * u * u, w1 = 3.0f * u * u * t, w2 = 3.0f * u * t * t, w3 = t * t * t;
    return {w0 * start.x + w1 * control1.x + w2 * control2.x + w3 * end.x,
            w0 * start.y + w1 * control1.y + w2 * control2.y + w3 * end.y};
}

void SplineCurve::split(float t, SplineCurve& left, SplineCurve& right) const
{
    const ZQ_Point ab = lerp(start, control1, t), bc = lerp(control1, control2, t),
                   cd = lerp(control2, end, t);
    const ZQ_Point abc = lerp(ab, bc, t), bcd = lerp(bc, cd, t);
    const ZQ_Point middle = lerp(abc, bcd, t);
    const SplineCurve whole = *this; // left or right may be this curve
    left = {whole.start, ab, abc, middle};
    right = {middle, bcd, cd, whole.end};
}

void SplineCurve::copy(SplineCurve& destination, const SplineCurve& source)
{
    destination = source;
}

namespace
{
constexpr int32_t maxNewtonSteps = 20;
constexpr float xTolerance = 0.001f;

float cubicAt(float t, float p0, float p1, float p2, float p3)
{
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

float cubicSlopeAt(float t, float p0, float p1, float p2, float p3)
{
    const float u = 1.0f - t;
    return 3.0f * u * u * (p1 - p0) + 6.0f * u * t * (p2 - p1) + 3.0f * t * t * (p3 - p2);
}

float handleFraction(float value, float from, float to)
{
    const float span = to - from;
    return span == 0.0f ? 0.5f : std::clamp((value - from) / span, 0.0f, 1.0f);
}
} // namespace

float SplineCurve::tForX(float x, float guess) const
{
    if (x == start.x) return 0.0f;
    if (x == end.x) return 1.0f;
    const float width = end.x - start.x;
    // A curve without x extent has no linear estimate: its steps start at its start.
    float t = guess > 0.0f ? guess : (width != 0.0f ? (x - start.x) / width : 0.0f);
    float error = cubicAt(t, start.x, control1.x, control2.x, end.x) - x;
    for (int32_t step = 1; step <= maxNewtonSteps && std::fabs(error) >= xTolerance; ++step)
    {
        const float slope = cubicSlopeAt(t, start.x, control1.x, control2.x, end.x);
        if (slope == 0.0f) break; // a step from here would leave the finite numbers
        t -= error / slope;
        if (step < maxNewtonSteps) error = cubicAt(t, start.x, control1.x, control2.x, end.x) - x;
    }
    return t;
}

SplineCurve SplineCurve::fromKnots(ZQ_Point a, ZQ_Point startHandle, ZQ_Point b, ZQ_Point endHandle)
{
    const ZQ_Point span(b.x - a.x, b.y - a.y);
    return {a,
            {a.x + span.x * startHandle.x, a.y + span.y * startHandle.y},
            {a.x + span.x * endHandle.x, a.y + span.y * endHandle.y},
            b};
}

void SplineCurve::toHandleFractions()
{
    control1 = {handleFraction(control1.x, start.x, end.x), handleFraction(control1.y, start.y, end.y)};
    control2 = {handleFraction(control2.x, start.x, end.x), handleFraction(control2.y, start.y, end.y)};
}

void BezierPath::joinSegments()
{
    constexpr float third = 0.33333334f;
    for (size_t i = 1; i < segments.size();)
    {
        const ZQ_Point end = segments[i - 1].end;
        const ZQ_Point start = segments[i].start;
        if (samePoint(end, start))
        {
            ++i;
            continue;
        }
        const ZQ_Point step((start.x - end.x) * third, (start.y - end.y) * third);
        segments.insert(
            segments.begin() + ptrdiff_t(i),
            SplineCurve{end, {end.x + step.x, end.y + step.y}, {start.x - step.x, start.y - step.y}, start});
        i += 2;
    }
}

void BezierPath::toPolyline(std::vector<ZQ_Point>& out) const
{
    const ZQ_Point separator(pathBreak, pathBreak);
    for (size_t i = 0; i < segments.size(); ++i)
    {
        const SplineCurve& segment = segments[i];
        if (i > 0 && !samePoint(segments[i - 1].end, segment.start) &&
            !(out.size() && samePoint(out.back(), separator)))
            out.push_back(separator);
        float t = 0.0f;
        for (int32_t k = 0; k < 32; ++k, t += 0.032258064f)
            out.push_back(segment.pointAt(t));
    }
    out.push_back(separator);
}

void BezierPath::clipToPolygon(const std::vector<ZQ_Point>& vertices)
{
    const size_t n = vertices.size();
    for (size_t i = 0; i < n; ++i)
    {
        const ZQ_Point from = vertices[i];
        const ZQ_Point to = vertices[(i + 1) % n];
        const float length = std::hypot(to.x - from.x, to.y - from.y);
        if (!(length > 0.0f)) continue; // a point, not an edge: it has no outside
        const ZQ_Point normal(-(to.y - from.y) / length, (to.x - from.x) / length);
        auto distance = [&](ZQ_Point p) { return (p.x - from.x) * normal.x + (p.y - from.y) * normal.y; };
        // Each split leaves a shorter segment; the bound only guards against a root that never leaves.
        int32_t budget = 64 * int32_t(segments.size() + 1);
        size_t w = 0;
        while (w < segments.size() && budget-- > 0)
        {
            const SplineCurve& segment = segments[w];
            const float d0 = distance(segment.start), d1 = distance(segment.control1);
            const float d2 = distance(segment.control2), d3 = distance(segment.end);
            const float a3 = (3.0f * d1 - d0 - 3.0f * d2 + d3) * 0.01f;
            const float a2 = 0.03f * d0 - 0.06f * d1 + 0.03f * d2;
            const float a1 = 0.03f * d1 - 0.03f * d0;
            const float a0 = 0.01f * d0;
            float found[3];
            const int32_t count = solveCubic(a3, a2, a1, a0, found);
            std::vector<float> roots;
            for (int32_t k = 0; k < count; ++k)
                if (found[k] >= 0.01f && found[k] <= 1.0f) roots.push_back(found[k]);
            std::sort(roots.begin(), roots.end());
            if (roots.empty())
            {
                if (d3 > 0.0f)
                    segments.erase(segments.begin() + ptrdiff_t(w));
                else
                    ++w;
                continue;
            }
            if (roots.size() == 1 && roots[0] > 0.99f)
            {
                if (d0 > 0.0f) segments.erase(segments.begin() + ptrdiff_t(w));
                break; // the rest of the path is not clipped against this edge
            }
            bool again = false;
            for (size_t k = 0; k < roots.size(); ++k)
            {
                const float t = roots[k];
                const float slope = (3.0f * a3 * t + 2.0f * a2) * t + a1;
                if (std::fabs(slope) < 0.01f) continue; // touching
                SplineCurve left, right;
                segments[w].split(t, left, right);
                const bool more = k + 1 < roots.size();
                if (slope >= 0.0f)
                {
                    // Leaving the inside: the left part stays, the right is tested next on its own.
                    segments[w] = left;
                    if (more) segments.insert(segments.begin() + ptrdiff_t(w + 1), right);
                    break;
                }
                // Entering the inside: the right part stays and is tested again.
                segments[w] = right;
                again = more;
                break;
            }
            if (!again) ++w;
        }
    }
}
