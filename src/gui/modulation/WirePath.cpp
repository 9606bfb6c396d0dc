/*
 * Computes the points of a wire and picks the parts of it that matter for a rectangle.
 * makeWirePath samples a line or a curve into the caller's array and thins it there. pathBounds
 * and findPathRangeInRect then read such an array, for its box and for the run of points to paint.
 * Nothing is kept between calls.
 */
#include "gui/modulation/WirePath.h"

#include "gui/graphics/ZQ_Stroke.h"

#include <algorithm>
#include <cmath>

namespace
{
ZQ_Point lerp(ZQ_Point a, ZQ_Point b, float s)
{
    return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
}

float distance(ZQ_Point a, ZQ_Point b)
{
    const float dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    return std::sqrt(dx * dx + dy * dy);
}

bool segmentMeets(ZQ_Point a, ZQ_Point b, const ZQ_Rect& r)
{
    // Compares the segment's bounding box, so a diagonal that only passes near a corner can count
    // too; the test errs towards keeping a segment.
    const float m = WirePath::rangeMargin;
    return std::min(a.x, b.x) <= r.x + r.w + m && std::max(a.x, b.x) >= r.x - m &&
           std::min(a.y, b.y) <= r.y + r.h + m && std::max(a.y, b.y) >= r.y - m;
}
} // namespace

namespace WirePath
{
int32_t pointsBeforeThinning(ZQ_Point start, ZQ_Point end)
{
    // 40 pixels give 4, raised to 16; 300 give 30; from 640 on it stays 64. The minimum also keeps
    // n - 1 in makeWirePath above zero.
    return std::clamp(int32_t(distance(start, end) * 0.1f), minPoints, maxPoints);
}

int32_t makeWirePath(ZQ_Point* out, ZQ_Point start, ZQ_Point end)
{
    const ZQ_Point upper = start.y <= end.y ? start : end;
    const ZQ_Point lower = start.y <= end.y ? end : start;
    const float length = distance(upper, lower);
    const int32_t n = pointsBeforeThinning(start, end);
    const float t = 1.0f / float(n - 1);
    if (start.x == end.x)
        for (int32_t i = 0; i < n; ++i)
            out[i] = lerp(upper, lower, float(i) * t);
    else
    {
        // From (0, 0) to (300, 400) the length is 500, so the control point is (150, min(500,
        // 460)) = (150, 460) and the curve's middle lies at y = 330.
        const ZQ_Point control{(upper.x + lower.x) / 2.0f, std::min(upper.y + length, lower.y + maxSag)};
        float s = 0.0f;
        for (int32_t i = 0; i < n; ++i, s += t)
            out[i] = lerp(lerp(upper, control, s), lerp(control, lower, s), s);
    }
    return optimizePath(out, n, 0.5f, 0.2f);
}

ZQ_Rect pathBounds(const ZQ_Point* points, int32_t count)
{
    if (!points || count <= 0) return {};
    float left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (int32_t i = 1; i < count; ++i)
    {
        left = std::min(left, points[i].x);
        right = std::max(right, points[i].x);
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    return {std::floor(left), std::floor(top), std::ceil(right - left), std::ceil(bottom - top)};
}

bool findPathRangeInRect(const ZQ_Rect& rect, const ZQ_Point* points, int32_t count, int32_t& first,
                         int32_t& last)
{
    first = last = -1;
    for (int32_t i = 0; points && i + 1 < count; ++i)
        if (segmentMeets(points[i], points[i + 1], rect))
        {
            if (first < 0) first = i;
            last = i + 1;
        }
    if (first < 0) return false;
    // If segments 3 and 5 of ten points meet the rectangle, 3..6 becomes 2..7; segment 4 stays in,
    // so the run has no gap.
    first = std::max(first - 1, 0);
    last = std::min(last + 1, count - 1);
    return true;
}

ZQ_Rect grown(const ZQ_Rect& rect, float d)
{
    return {rect.x - d, rect.y - d, rect.w + 2.0f * d, rect.h + 2.0f * d};
}
} // namespace WirePath
