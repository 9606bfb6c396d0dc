#pragma once
// The band shapes of the EQ displays: hand-made contours rather than filter responses (a raised-sine
// bell, raised-sine shelves, cubic ramps), each added onto the y of an array of curve points that share
// one baseline, so that the sum of the bands is the shown response. Every display draws with these;
// its variant only sets the constants: the scaled variant follows the control's size (point count and
// scale factors), the fixed one works on 101 points at design size and may also check and log every
// index it writes.
//
// Levels are design pixels (callers pass 2 per dB), y grows downwards, and a shape only ever adds to y.
// Indexes are clipped to the array: nothing outside its n points is written.
#include "foundation/ZQ_Point.h"

#include <cstdint>

class EQBandShapes
{
  public:
    static constexpr int32_t fixedPoints = 101;

    // n points over a design length of n points, stretched by the control's scale factors.
    static EQBandShapes scaled(int32_t n, float scaleX, float scaleY);
    // 101 points at design size; with checkIndexes an index outside the array is logged.
    static EQBandShapes fixed(bool checkIndexes = false);

    // c: the centre as a point position; g: the level in design pixels; q: the band's Q, 0..100.
    void peak(ZQ_Point* points, float c, float g, float q) const;
    void lowShelf(ZQ_Point* points, float c, float g, float q) const;
    void highShelf(ZQ_Point* points, float c, float g, float q) const;
    // The ramps lie 48 design pixels plus the level above the baseline (the bottom line of a filter
    // display) on their pass side.
    void lowpass(ZQ_Point* points, float c, float g, float q) const;
    void highpass(ZQ_Point* points, float c, float g, float q) const;
    void bandpass(ZQ_Point* points, float c, float g, float q) const;

    int32_t getPointCount() const { return n; }

  private:
    EQBandShapes(int32_t n, int32_t span, float scaleX, float scaleY, bool truncateBeforeMirror,
                 bool checkIndexes);

    // y -= v * sY, and y += v * sY.
    void raise(ZQ_Point* points, int32_t i, float v) const { add(points, i, -v); }
    void add(ZQ_Point* points, int32_t i, float v) const;
    int32_t clampIndex(int32_t i) const;
    // The lowpass drawn through a mirror about the span when mirrored (the highpass).
    void ramp(ZQ_Point* points, float c, float g, float q, bool mirrored) const;
    // The shelves' transition: 1 at t = 1, 0 at t = 0.
    static float shelfStep(float t);

    int32_t n;
    int32_t span; // the design length the widths scale with: n, or 100 at design size
    float sX;
    float sY;
    bool truncateBeforeMirror; // the highpass centre: span - int(c) rather than int(span - c)
    bool checkIndexes;
};
