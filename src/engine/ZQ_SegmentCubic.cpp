#include "engine/ZQ_SegmentCubic.h"

#include "engine/ZQ_MultiStageEnvelope.h"

#include <cmath>

namespace
{
// Below these the segment counts as straight.
constexpr float straightCurve = 0.03f;
constexpr float straightLevel = 0.02f;

struct Point
{
    float x, y;
};

Point pull(Point p, Point corner, float amount)
{
    return {p.x + amount * (corner.x - p.x), p.y + amount * (corner.y - p.y)};
}

// Power-basis coefficients of a cubic Bezier from a through q1, q2 to b, one coordinate.
void coefficients(float a, float q1, float q2, float b, float* c3, float* c2, float* c1)
{
    *c1 = 3.0f * (q1 - a);
    *c2 = 3.0f * (q2 - q1) - *c1;
    *c3 = (b - a) - *c1 - *c2;
}
} // namespace

ZQ_SegmentInnerPoints segmentInnerPoints(const ZQ_MultiStagePoint& start, const ZQ_MultiStagePoint& end)
{
    const float x0 = start.x, y0 = start.level, x1 = end.x, y1 = end.level;
    const float dx = x1 - x0, dy = y1 - y0;
    // The single-precision factors are part of the shape the editor shows; not exact thirds.
    const Point p1 = {x0 + 0.33333f * dx, y0 + 0.33333f * dy};
    const Point p2 = {x0 + 0.66667f * dx, y0 + 0.66667f * dy};
    const Point startLevelLate = {x1, y0};
    const Point endLevelEarly = {x0, y1};
    float amount;
    Point corner1, corner2;
    if (std::fabs(start.curveX) > std::fabs(start.curveY))
    {
        amount = std::fabs(start.curveX);
        corner1 = start.curveX >= 0.0f ? endLevelEarly : startLevelLate;
        corner2 = start.curveX >= 0.0f ? startLevelLate : endLevelEarly;
    }
    else
    {
        amount = std::fabs(start.curveY);
        corner1 = corner2 = start.curveY >= 0.0f ? startLevelLate : endLevelEarly;
    }
    const Point q1 = pull(p1, corner1, amount);
    const Point q2 = pull(p2, corner2, amount);
    return {q1.x, q1.y, q2.x, q2.y, amount};
}

float calcSegmentCubic(const ZQ_MultiStagePoint& start, const ZQ_MultiStagePoint& end, ZQ_SegmentCubic* out)
{
    const float x0 = start.x, y0 = start.level, x1 = end.x, y1 = end.level;
    const float dy = y1 - y0;
    out->x0 = x0;
    out->endX = x1;
    out->y0 = y0;
    out->curX = out->prevX = x0;
    out->curY = out->prevY = y0;
    out->t = 0.0f;

    const ZQ_SegmentInnerPoints inner = segmentInnerPoints(start, end);
    out->straight = inner.bend >= straightCurve ? 0 : 1;
    coefficients(x0, inner.x1, inner.x2, x1, &out->x3, &out->x2, &out->x1);
    coefficients(y0, inner.y1, inner.y2, y1, &out->y3, &out->y2, &out->y1);
    if (std::fabs(dy) < straightLevel) out->straight = 1;
    return std::fabs(dy);
}

void ZQ_SegmentCubic::stepOnce()
{
    t = tStep;
    prevX = x0;
    prevY = y0;
    curX = xAt(t);
    curY = yAt(t);
}

void ZQ_SegmentCubic::walkTo(float f)
{
    while (f > curX)
    {
        prevY = curY;
        if (t > 1.0f) break;
        prevX = curX;
        t += tStep;
        curX = xAt(t);
        curY = yAt(t);
    }
}

bool ZQ_SegmentCubic::interpolate(float f, float* level) const
{
    float width = curX - prevX;
    if (width == 0.0f || std::isnan(width))
    {
        *level = prevY + (curY - prevY);
        return false;
    }
    *level = prevY + (curY - prevY) * ((f - prevX) / width);
    return true;
}
