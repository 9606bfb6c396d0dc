#pragma once
// Paths of cubic Bezier segments: joined, flattened into point lists for the fills, and clipped
// against a polygon.
#include "foundation/ZQ_Point.h"

#include <cstdint>
#include <vector>

// One cubic segment: start, two control points, end.
struct SplineCurve
{
    ZQ_Point start, control1, control2, end;

    ZQ_Point pointAt(float t) const;
    // The parts before and after t (de Casteljau).
    void split(float t, SplineCurve& left, SplineCurve& right) const;
    static void copy(SplineCurve& destination, const SplineCurve& source);

    // The t at which the curve's x is x, by Newton steps from guess (from the linear estimate when the
    // guess is not above 0); exactly 0 and 1 at the ends. Not clamped to 0..1; a flat spot of the x
    // polynomial ends the steps where they are.
    float tForX(float x, float guess) const;

    // The curve from a to b whose control points lie at fractions of the whole span from a: the start
    // handle at startHandle (x and y separately), the end handle at endHandle.
    static SplineCurve fromKnots(ZQ_Point a, ZQ_Point startHandle, ZQ_Point b, ZQ_Point endHandle);
    // The inverse of fromKnots, in place: the control points become their fractions of the span, each
    // within 0..1; a span of exactly 0 gives 0.5. The end points stay.
    void toHandleFractions();
};

class BezierPath
{
  public:
    std::vector<SplineCurve> segments;

    // Puts a straight segment between every two segments that do not meet.
    void joinSegments();
    // Appends 32 points per segment, a break (pathBreak, pathBreak) where a segment does not start at
    // the previous one's end, and always one at the end.
    void toPolyline(std::vector<ZQ_Point>& out) const;
    // Cuts away what lies outside the closed polygon of the vertices.
    void clipToPolygon(const std::vector<ZQ_Point>& vertices);
};
