#pragma once
// One envelope segment as a parametric cubic x(t), y(t) for t in 0..1, bent by the start point's curve
// amounts. The envelope generator and the envelope editor evaluate the same cubic, so what the user
// sees is what plays. The stepping fields serve callers that walk the curve in steps of 0.1.
#include <cstdint>

struct ZQ_MultiStagePoint;

struct ZQ_SegmentCubic
{
    static constexpr float tStep = 0.1f;

    float x3, x2, x1, x0; // highest power first
    float endX;
    float y3, y2, y1, y0;
    float curX, curY;
    float t;
    int32_t straight; // 1: may be drawn as a straight line
    float prevX, prevY;

    float xAt(float u) const { return ((x3 * u + x2) * u + x1) * u + x0; }
    float yAt(float u) const { return ((y3 * u + y2) * u + y1) * u + y0; }

    // Starts a walk: previous point at t = 0, current point at t = 0.1.
    void stepOnce();
    // Advances the current point in steps of 0.1 until it lies beyond position f or t passes 1.
    void walkTo(float f);
    // The level at position f between the previous and the current point; false when that step has
    // no width (the current point's level is returned then).
    bool interpolate(float f, float* level) const;
};

// The inner control points of a segment's Bezier curve in time and level: a third and two thirds along
// the straight line, pulled toward a corner of the segment's box by the larger of start's two bends.
// The editor draws the same curve through the same points.
struct ZQ_SegmentInnerPoints
{
    float x1, y1, x2, y2;
    float bend; // the pull, 0 to 1
};
ZQ_SegmentInnerPoints segmentInnerPoints(const ZQ_MultiStagePoint& start, const ZQ_MultiStagePoint& end);

// Fills `out` for the segment from `start` to `end` (only end's x and level are read) and returns the
// absolute level difference.
float calcSegmentCubic(const ZQ_MultiStagePoint& start, const ZQ_MultiStagePoint& end, ZQ_SegmentCubic* out);
