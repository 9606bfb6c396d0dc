#pragma once
// The tiled fill's coverage: the signed area of a closed ring's edges, accumulated into a float buffer
// of one tile whose running sum along a row is the coverage of each pixel.
#include "foundation/ZQ_Point.h"

#include <cstdint>

inline constexpr int32_t tileSize = 256;
// Column 0 takes what enters from the left of the tile, columns 1 to 256 its pixels, 257 the rest.
inline constexpr int32_t tileStride = tileSize + 2;

// Adds every edge (the last point joins the first), each point shifted by offset, to buffer (rows of
// stride cells; cell x + 1 is pixel x). Cells right of the buffer and rows outside it receive nothing.
void accumulateCoverage(const ZQ_Point* points, int32_t count, float* buffer, ZQ_Point offset, int32_t stride,
                        int32_t rows);

// The calling thread's tile buffer, tileSize rows of tileStride cells, made on its first use.
float* tileCoverage();
