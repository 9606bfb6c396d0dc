#pragma once
// The drawing context's polygon filler: exact signed area coverage per pixel from floating-point edges,
// one scan line at a time, composited into premultiplied 0xAARRGGBB pixels. One scan serves rows and
// columns: for columns the points' x and y change roles, and so do the buffer's sides and the clip.
#include "foundation/ZQ_Point.h"

#include <cstddef>
#include <cstdint>

class PathShader;
class ZQ_Colour;

struct ZQ_ScanSetup
{
    uint32_t* pixels = nullptr;
    int32_t stride = 0;
    int32_t width = 0; // buffer width and height
    int32_t height = 0;
    bool columns = false;
    // Device clip: left, top, right, bottom (exclusive).
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float scale = 1.0f;
    float originX = 0.0f, originY = 0.0f;
    int32_t blendMode = 1;
    const ZQ_Colour* paint = nullptr;
    PathShader* shader = nullptr;
    // Whether a tall polygon with many edges may go to the column scan instead.
    bool mayHandOver = false;
};

// Scans and composites; false when the polygon should be filled by columns instead (nothing drawn).
bool scanPolygon(const ZQ_ScanSetup& setup, const ZQ_Point* points, int32_t count);

// The closed outline of an axis-aligned rectangle (corners: top left, bottom left, bottom right, top
// right, top left) as scanPolygon fills it, pixel for pixel; false when it takes the general scan (a
// gradient, a shader, another blend mode, columns, a non-numeric corner; nothing drawn).
bool scanRectangle(const ZQ_ScanSetup& setup, const ZQ_Point* corners);

// Lays the colour over a premultiplied pixel by a coverage of 1 to 255 (already scaled by the colour's
// alpha), without a call to blendPixel: the fills' normal mode.
void paintCoverage(uint32_t& pixel, const ZQ_Colour& colour, float cov);
// The same over count pixels step apart, all of one coverage: its terms are worked out once.
void paintCoverageRun(uint32_t* first, size_t step, int32_t count, const ZQ_Colour& colour, float cov);

inline constexpr int32_t maxRasterEdges = 16380;
