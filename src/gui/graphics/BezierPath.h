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
