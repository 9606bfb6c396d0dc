#pragma once
// The editor's rectangle in pixels: top-left corner and extent. Containment and intersection include
// every edge, so a point on the right or bottom edge is inside.
#include "foundation/ZQ_Point.h"

#include <cstdint>

struct ZQ_Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool operator==(const ZQ_Rect&) const = default;

    bool contains(ZQ_Point point) const;
    // Touching rectangles intersect.
    bool intersects(const ZQ_Rect& other) const;
    // Moves the rectangle, its size unchanged: horizontal mode code / 6, vertical mode code % 6
    // (0 unchanged, 1 before, 2 near edges aligned, 3 centred, 4 far edges aligned, 5 after).
    void alignTo(const ZQ_Rect& reference, int32_t code);
    // The resize handle under the point, 0 (top left) to 7 (left) clockwise, or -1.
    int32_t findEditHandle(ZQ_Point point) const;
};

// Point lists of paths separate their sub-paths with this point.
inline constexpr float pathBreak = -10000.0f;

// a becomes the intersection of a and b; apart, a keeps its corner and gets no extent.
void intersectRect(ZQ_Rect& a, const ZQ_Rect& b);
// The smallest rectangle that holds both.
ZQ_Rect unionRect(const ZQ_Rect& a, const ZQ_Rect& b);
// The box of the points, skipping sub-path breaks after the first two; fewer than 2 points leave result.
void boundingRect(ZQ_Rect& result, const ZQ_Point* points, int32_t count);
