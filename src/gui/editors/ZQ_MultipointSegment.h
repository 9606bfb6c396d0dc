#pragma once
// One cubic segment of a multipoint wave: from point P to the next point Q, bent by P's outer and Q's
// inner curvature against the values before P and after Q. Curvature 0 at both ends gives the straight
// line, 1/3 the Catmull-Rom curve, -1 sharp peaks. The wave goes on past its last point to an end point
// at 1 that is not stored: periodic waves end at point 0's value with its bends, one-shot waves at +1.
#include "engine/ZQ_MultipointCurveSet.h"

#include <cstdint>

struct ZQ_MultipointSegment
{
    float xP, xQ; // positions of the two ends
    float p, q;   // their values
    float r, n;   // the values before P and after Q
    float sP, sQ; // P's outer and Q's inner curvature

    // Segment `index` (0 to numPoints - 1, the last one ending at the end point) of the wave.
    static ZQ_MultipointSegment of(const ZQ_MultipointCurveSet& set, int32_t wave, int32_t index,
                                   bool oneShot);
    // Every field mixed from a towards b by the weight.
    static ZQ_MultipointSegment mixed(const ZQ_MultipointSegment& a, const ZQ_MultipointSegment& b,
                                      float weight);
    // The value of the end point after the last stored one.
    static float endValue(const ZQ_MultipointCurveSet& set, int32_t wave, bool oneShot);
    // The wave's value at a position, on the segment that holds it.
    static float waveValueAt(const ZQ_MultipointCurveSet& set, int32_t wave, float x, bool oneShot);

    // The value at t = 0 (P) to 1 (Q).
    float valueAt(float t) const;
    // The t of a position within the segment; 0.5 when both ends lie on one position.
    float parameterAt(float x) const;
};
