/*
 * Moves and splits a segment while keeping its handles in the form its kind demands; a changed
 * start height passes through applyKind, which clamps heights before placing handles.
 */
#include "gui/editors/SplineSegment.h"

#include <algorithm>

namespace
{
constexpr float third = 0.33333334f;

void clampHeight(ZQ_Point& point)
{
    point.y = std::clamp(point.y, 0.0f, 1.0f);
}
} // namespace

void SplineSegment::setStart(ZQ_Point point)
{
    const float dx = point.x - curve.start.x;
    for (ZQ_Point* p : {&curve.start, &curve.control1, &curve.control2, &curve.end})
        p->x += dx;
    // A purely horizontal move keeps the shape, so the handles need no rebuilding.
    if (curve.start.y == point.y) return;
    const float dy = point.y - curve.start.y;
    curve.start.y = point.y;
    curve.control1.y += dy;
    applyKind();
}

void SplineSegment::split(float t, SplineSegment& left, SplineSegment& right) const
{
    const SplineSegment whole = *this; // left or right may be this segment
    left = whole;
    right = whole;
    whole.curve.split(t, left.curve, right.curve);
}

int32_t SplineSegment::applyKind()
{
    SplineCurve& c = curve;
    for (ZQ_Point* p : {&c.start, &c.control1, &c.control2, &c.end})
        clampHeight(*p);
    switch (kind())
    {
    case kindStraight:
    {
        // From (0, 0) to (3, 0.6) the handles land at about (1, 0.2) and (2, 0.4).
        const ZQ_Point step((c.end.x - c.start.x) * third, (c.end.y - c.start.y) * third);
        c.control1 = {c.start.x + step.x, c.start.y + step.y};
        c.control2 = {c.end.x - step.x, c.end.y - step.y};
        break;
    }
    case kindSingleControl:
    {
        // After setStart raises control1 alone by 0.4, the shared point rises by 0.2.
        const ZQ_Point shared((c.control1.x + c.control2.x) / 2.0f, (c.control1.y + c.control2.y) / 2.0f);
        c.control1 = shared;
        c.control2 = shared;
        break;
    }
    default:
        // Unlike std::clamp, this order stays defined when the end lies left of the start; the
        // end's x then wins.
        c.control1.x = std::min(std::max(c.control1.x, c.start.x), c.end.x);
        c.control2.x = std::min(std::max(c.control2.x, c.start.x), c.end.x);
        break;
    }
    return kind();
}
