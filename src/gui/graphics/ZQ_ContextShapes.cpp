// The drawing context's strokes and shapes: every one ends in fillPolygon.
#include "gui/graphics/BezierPath.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Stroke.h"

#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int32_t outlineCapacity = 16384;
constexpr float halfPi = 1.5707964f;

// The calling thread's outline pool and working copy of a stroked polyline.
struct StrokeScratch
{
    std::vector<ZQ_Point> outline = std::vector<ZQ_Point>(outlineCapacity);
    std::vector<ZQ_Point> points;
};

StrokeScratch& strokeScratch()
{
    thread_local StrokeScratch scratch;
    return scratch;
}

// x - x^3/3! + x^5/5! - x^7/7! + x^9/9!, as the circles have always been drawn.
float taylorSine(float x)
{
    const float x2 = x * x;
    return x * (1.0f - x2 / 6.0f * (1.0f - x2 / 20.0f * (1.0f - x2 / 42.0f * (1.0f - x2 / 72.0f))));
}

bool isBreak(const ZQ_Point& point)
{
    return point.x == pathBreak && point.y == pathBreak;
}

// Calls run with every non-empty sub-path of the points.
template <typename Run> void forEachSubPath(const std::vector<ZQ_Point>& points, Run run)
{
    size_t start = 0;
    while (start < points.size())
    {
        size_t end = start;
        while (end < points.size() && !isBreak(points[end]))
            ++end;
        if (end > start) run(points.data() + start, int32_t(end - start));
        start = end + 1;
    }
}
} // namespace

void ZQ_Context::strokePolylineWithColour(const ZQ_Point* points, int32_t count, float strokeWidth,
                                          bool closed, ZQ_Colour* colour)
{
    ZQ_Colour* previous = paintColour;
    paintColour = colour;
    strokePolyline(points, count, strokeWidth, closed);
    paintColour = previous;
}

void ZQ_Context::strokePolyline(const ZQ_Point* points, int32_t count, float strokeWidth, bool closed)
{
    if (!points || count < 1) return;
    // A working copy: thinning and closing never write into the caller's points.
    StrokeScratch& scratch = strokeScratch();
    scratch.points.assign(points, points + count);
    const ZQ_Point first = points[0];
    const ZQ_Point last = points[count - 1];
    if (closed && (first.x != last.x || first.y != last.y)) scratch.points.push_back(first);
    const int32_t thinned = optimizePath(scratch.points.data(), int32_t(scratch.points.size()), 0.3f, 0.005f);
    if (thinned < 2) return;
    int32_t outlineCount = 0;
    if (!makeStrokeOutline(scratch.points.data(), thinned, strokeWidth * 0.5f, scratch.outline.data(),
                           outlineCapacity, outlineCount))
    {
        ZQ_STD::logPrintf("stroke outline of %d points does not fit %d points: not drawn", thinned,
                          outlineCapacity);
        return;
    }
    if (outlineCount > 10000) ZQ_STD::logPrintf("optNumPoints %d -> outlinePoints %d", thinned, outlineCount);
    fillPolygon(scratch.outline.data(), outlineCount, nullptr);
}

void ZQ_Context::drawLine(ZQ_Point from, ZQ_Point to, float lineWidth)
{
    scratchPoints[0] = from;
    scratchPoints[1] = to;
    strokePolyline(scratchPoints, 2, lineWidth, false);
}

void ZQ_Context::fillRect(const ZQ_Rect& r)
{
    if (r.w <= 0.1f || r.h < 0.01f) return;
    const ZQ_Point corners[5] = {
        {r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
    fillPolygon(corners, 5, nullptr);
}

void ZQ_Context::strokeRect(const ZQ_Rect& r, float lineWidth)
{
    if (r.w < lineWidth || r.h < lineWidth)
    {
        const float half = lineWidth / 2.0f;
        fillRect({r.x - half, r.y - half, r.w + lineWidth, r.h + lineWidth});
        return;
    }
    const ZQ_Point corners[5] = {
        {r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
    strokePolyline(corners, 5, lineWidth, true);
}

int32_t ZQ_Context::makeCirclePoints(ZQ_Point centre, float radius)
{
    const int32_t m = std::clamp(int32_t(std::clamp(radius, -1.0e6f, 1.0e6f)), 1, 64);
    // From the bottom point through right, top and left.
    for (int32_t i = 0; i < m; ++i)
    {
        const float theta = float(i) * halfPi / float(m);
        const float s = radius * taylorSine(theta);
        const float k = radius * taylorSine(halfPi - theta);
        scratchPoints[i] = {centre.x + s, centre.y + k};
        scratchPoints[m + i] = {centre.x + k, centre.y - s};
        scratchPoints[2 * m + i] = {centre.x - s, centre.y - k};
        scratchPoints[3 * m + i] = {centre.x - k, centre.y + s};
    }
    return 4 * m;
}

void ZQ_Context::strokeCircle(ZQ_Point centre, float radius, float lineWidth)
{
    strokePolyline(scratchPoints, makeCirclePoints(centre, radius), lineWidth, true);
}

void ZQ_Context::fillCircle(ZQ_Point centre, float radius)
{
    fillPolygon(scratchPoints, makeCirclePoints(centre, radius), nullptr);
}

void ZQ_Context::fillArc(ZQ_Point centre, float innerRadius, float outerRadius, float startDegrees,
                         float endDegrees)
{
    if (innerRadius < 0.01f && std::fabs(startDegrees - endDegrees) >= 359.6f)
    {
        fillCircle(centre, outerRadius);
        return;
    }
    constexpr float radians = 0.017453292f;
    auto point = [&](float angle, float radius)
    { return ZQ_Point(centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)); };
    const float start = startDegrees * radians;
    const float end = endDegrees * radians;
    const float halfSpan = std::fabs(endDegrees - startDegrees) * 0.5f;
    if (!(halfSpan < 2047.0f))
    {
        ZQ_STD::logPrintf("fillArc from %f to %f needs more than %d points: not drawn", double(startDegrees),
                          double(endDegrees), scratchSize - 1);
        return;
    }
    const auto k = int32_t(halfSpan); // one step per 2 degrees
    int32_t n = 0;
    scratchPoints[n++] = point(start, innerRadius);
    scratchPoints[n++] = point(start, outerRadius);
    if (k < 2)
    {
        scratchPoints[n++] = point(end, innerRadius);
        fillPolygon(scratchPoints, n, nullptr);
        return;
    }
    const float step = (start - end) / float(k - 1);
    for (int32_t j = 1; j < k; ++j)
        scratchPoints[n++] = point(start - float(j) * step, outerRadius);
    scratchPoints[n++] = point(end, innerRadius);
    for (int32_t j = 1; j < k; ++j)
        scratchPoints[n++] = point(end + float(j) * step, innerRadius);
    scratchPoints[n++] = scratchPoints[0];
    fillPolygon(scratchPoints, n, nullptr);
}

void ZQ_Context::strokePath(const std::vector<ZQ_Point>& points, float lineWidth, bool closed)
{
    forEachSubPath(points, [&](const ZQ_Point* subPath, int32_t count)
                   { strokePolyline(subPath, count, lineWidth, closed); });
}

void ZQ_Context::fillPath(const std::vector<ZQ_Point>& points)
{
    // Each sub-path on its own, so that they never cut holes into each other.
    forEachSubPath(points,
                   [&](const ZQ_Point* subPath, int32_t count) { fillPolygon(subPath, count, nullptr); });
}

void ZQ_Context::strokeBezierPath(const BezierPath& path, float lineWidth, bool closed)
{
    std::vector<ZQ_Point> points;
    path.toPolyline(points);
    strokePath(points, lineWidth, closed);
}

void ZQ_Context::fillBezierPath(const BezierPath& path)
{
    std::vector<ZQ_Point> points;
    path.toPolyline(points);
    fillPath(points);
}
