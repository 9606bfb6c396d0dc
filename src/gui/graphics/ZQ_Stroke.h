#pragma once
// Strokes become outline polygons for the fill: polyline thinning, the stroke outline with its joins,
// the capped outline of the wire views, and the point-to-path queries of the wire shading.
#include "foundation/ZQ_Point.h"

#include <cstdint>

// Thins the polyline in place: drops spikes out and back, points closer than minDistance to the last
// one kept and points within minDeviation of the line on; answers the new count.
int32_t optimizePath(ZQ_Point* points, int32_t count, float minDistance, float minDeviation);

// The outline of a stroke of half width halfWidth: an open polyline gives one closed polygon (left
// side forwards, right side back), a closed one (first point = last) two rings of opposite orientation
// with a break between. Mitres, and three-point bevels at sharp outer corners. False (and count 0) when
// the outline would not fit the capacity.
bool makeStrokeOutline(const ZQ_Point* points, int32_t count, float halfWidth, ZQ_Point* outline,
                       int32_t capacity, int32_t& outlineCount);

// The capped outline of an open path: exactly 2 count + 6 points, or none (with a log line) when the
// capacity is smaller.
void makeOutlinePath(const ZQ_Point* points, int32_t count, float halfWidth, ZQ_Point* destination,
                     int32_t capacity, int32_t& outlineCount);

// p less the point of the segment a-b nearest to it.
ZQ_Point offsetToSegment(ZQ_Point p, ZQ_Point a, ZQ_Point b);

// The one or two segments (pairs of points) at the path point nearest to the query: the first and the
// last point give one, an interior point its two neighbours; a path of one point gives none.
void findNearestPathSegments(ZQ_Point query, const ZQ_Point* path, int32_t count, ZQ_Point* segments,
                             int32_t& segmentCount);
