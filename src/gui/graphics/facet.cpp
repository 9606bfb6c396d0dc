#include "gui/graphics/facet.h"

bool triangle::containsPoint(ZQ_Point p) const
{
    const ZQ_Point& a = *vertices[0];
    const ZQ_Point& b = *vertices[1];
    const ZQ_Point& c = *vertices[2];
    const float s1 = (p.y - b.y) * c.x + (c.y - p.y) * b.x + (b.y - c.y) * p.x;
    const float s2 = (p.y - a.y) * b.x + (b.y - p.y) * a.x + (a.y - b.y) * p.x;
    const float s3 = (p.y - c.y) * a.x + (a.y - p.y) * c.x + (c.y - a.y) * p.x;
    // Inside when no two tests disagree in sign; a test of exactly 0 (the border) agrees with either, so
    // border points are inside for both windings.
    const bool anyPositive = s1 > 0.0f || s2 > 0.0f || s3 > 0.0f;
    const bool anyNegative = s1 < 0.0f || s2 < 0.0f || s3 < 0.0f;
    return !(anyPositive && anyNegative);
}
