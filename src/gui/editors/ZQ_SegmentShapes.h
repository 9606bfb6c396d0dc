#pragma once
// The drawn form of one segment of a segment envelope: cubic pieces in unit coordinates (u 0..1 across
// the segment, v 0..1 the level), the shape repeated by its ratchet with flat or faded parts between.
#include "gui/graphics/BezierPath.h"

#include <vector>

struct ZQ_SegmentEnvelopeData;

namespace ZQ_SegmentShapes
{
// The shape alone: a saw (any shape value but 1 and 2), a square split by the curve, or a triangle.
std::vector<SplineCurve> basicShape(int32_t shape, float startLevel, float endLevel, float curve);
// The shape of the slot's segment with its ratchet applied.
std::vector<SplineCurve> segmentShapes(const ZQ_SegmentEnvelopeData& data, int32_t slot);
} // namespace ZQ_SegmentShapes
