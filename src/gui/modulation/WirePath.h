#pragma once
// The shape of a patch wire: a curve sagging between two socket centres, thinned, and the parts of it
// near a rectangle.
#include "foundation/ZQ_Point.h"
#include "foundation/ZQ_Rect.h"

#include <cstdint>

namespace WirePath
{
// The most points makeWirePath gives.
inline constexpr int32_t maxPoints = 64;
inline constexpr int32_t minPoints = 16;
// How far a wire hangs below its lower end at most.
inline constexpr float maxSag = 60.0f;
// Segments this near a rectangle count as inside it.
inline constexpr float rangeMargin = 20.0f;

// From the upper to the lower of the two points, one point per 10 pixels of their distance (16 to 64),
// straight when both have the same x, else a quadratic curve; thinned. out holds maxPoints points;
// answers the count.
int32_t makeWirePath(ZQ_Point* out, ZQ_Point start, ZQ_Point end);
// The points makeWirePath takes before thinning.
int32_t pointsBeforeThinning(ZQ_Point start, ZQ_Point end);
// x and y the minimum coordinates rounded down, w and h the extent rounded up.
ZQ_Rect pathBounds(const ZQ_Point* points, int32_t count);
// The points from first to last span every segment near the rectangle (with one point more on each
// side); false when none is.
bool findPathRangeInRect(const ZQ_Rect& rect, const ZQ_Point* points, int32_t count, int32_t& first,
                         int32_t& last);
// The rectangle grown by d on every side.
ZQ_Rect grown(const ZQ_Rect& rect, float d);
} // namespace WirePath
