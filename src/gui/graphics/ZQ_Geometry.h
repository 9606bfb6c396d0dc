#pragma once
// Plane-geometry routines of the drawing context and the editor views: a root solver of degree up to
// three, segment intersection and the outline of a hexagonal rectangle.
#include "foundation/ZQ_Point.h"
#include "foundation/ZQ_Rect.h"

#include <cstdint>
#include <vector>

// The real roots of a t^3 + b t^2 + c t + d = 0 into roots (room for three); answers their number.
// Coefficients below 0.001 in size count as 0, so the degree drops.
int32_t solveCubic(float a, float b, float c, float d, float* roots);

// Where the lines a-b and c-d meet, into out: 1 within both segments, 2 outside them; 0 for parallel
// lines (out (0, 0)) and for coincident ones (out the middle of a-b).
int32_t vec2RayIntersect(ZQ_Point a, ZQ_Point b, ZQ_Point c, ZQ_Point d, ZQ_Point& out);

// Appends the outline of the rectangle (inset by 1) with its left and right sides pointed, cut in by
// percent of its width: 6 points, or 8 where the points would reach past the sides; 0 for percent <= 0.
int32_t appendHexaRectOutline(std::vector<ZQ_Point>& out, float percent, const ZQ_Rect& r);
