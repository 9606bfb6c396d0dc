/*
 * Paints a smooth noise pattern into the pixels of an off-screen image when the control is drawn.
 * drawTree looks for a filter target, picks the gradient or grey fill, and afterwards always runs
 * the base class's drawing. Both fills share fillNoise, which walks the image twice, first to find
 * the range of the noise and then to scale and paint it. Each sample sums octaves of perlinNoise2,
 * which blends gradients from tables built once per process. The old pixel's top byte, its alpha,
 * scales the new colour.
 */
#include "gui/core/ZQ_View_PNoise.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr char noiseTypeName[] = "PNoise";
constexpr char pNoiseColours[1][32] = {"NoiseGradient"};

constexpr int32_t tableSize = 256;
constexpr int32_t tableMask = 255;
// Twice the period plus two, 514 entries, so that the sum of a permuted value and a masked
// coordinate, at most 255 + 255 = 510, indexes p without another mask.
constexpr int32_t tableEntries = 2 * tableSize + 2;
constexpr double offset = 4096.0;

// The process's noise tables, filled on the first use of the noise.
struct NoiseTables
{
    int32_t p[tableEntries];
    double g1[tableEntries];
    double g2[tableEntries][2];
    double g3[tableEntries][3];
};

const NoiseTables& perlinInit()
{
    // A function-local static is initialised once, even when several threads arrive together;
    // later calls only return the reference.
    static const NoiseTables tables = []
    {
        NoiseTables made{};
        // Both parts are -0.7071, which gives the two-dimensional gradient unit length.
        const double component2 = -1.0 / std::sqrt(2.0);
        const double component3 = -1.0 / std::sqrt(3.0);
        for (int32_t i = 0; i < tableSize; ++i)
        {
            made.p[i] = i;
            made.g1[i] = -1.0;
            made.g2[i][0] = made.g2[i][1] = component2;
            made.g3[i][0] = made.g3[i][1] = made.g3[i][2] = component3;
        }
        // Every swap goes through slot 0, so the identity table ends up shifted by one: p[0] = 1,
        // p[254] = 255, p[255] = 0. No random source takes part, so the noise is the same on every
        // run.
        for (int32_t i = tableSize - 1; i > 0; --i)
            std::swap(made.p[i], made.p[0]);
        for (int32_t i = 0; i < tableSize + 2; ++i)
        {
            made.p[tableSize + i] = made.p[i];
            made.g1[tableSize + i] = made.g1[i];
            std::copy_n(made.g2[i], 2, made.g2[tableSize + i]);
            std::copy_n(made.g3[i], 3, made.g3[tableSize + i]);
        }
        return made;
    }();
    return tables;
}

// One axis of a sample: the two neighbouring table indices, wrapped to 0..255, and the signed
// distances from them, r0 in 0..1 and r1 = r0 - 1.
struct Lattice
{
    int32_t b0;
    int32_t b1;
    double r0;
    double r1;
};

Lattice lattice(double coordinate)
{
    const double t = coordinate + offset;
    // Truncation equals rounding down only while t is not negative, which the offset ensures from
    // -4096 up. A coordinate of -0.25 gives t = 4095.75, b0 = 255, b1 = 0, r0 = 0.75 and r1 =
    // -0.25.
    const double whole = std::trunc(t);
    // The 64-bit step matters for high octaves: zoom 100 with beta 9 reaches about 4.3e9 in the
    // ninth, beyond 32 bits.
    const int32_t b0 = int32_t(int64_t(whole) & tableMask);
    return {b0, (b0 + 1) & tableMask, t - whole, t - whole - 1.0};
}

double smooth(double t)
{
    // Weight 0 at t = 0 and 1 at t = 1 with zero slope at both ends, so cells join without a
    // crease; 0.25 gives 0.15625.
    return t * t * (3.0 - 2.0 * t);
}

double gradientDot(const double* gradient, double rx, double ry)
{
    return gradient[0] * rx + gradient[1] * ry;
}

// The noise over the context, scaled to 0..1 by its lowest and highest value; a field without range
// paints 0.
template <typename Paint>
void fillNoise(ZQ_Context* context, float zoomX, float zoomY, float alpha, float beta, int32_t octaves,
               Paint paint)
{
    uint32_t* pixels = context ? context->getPixels() : nullptr;
    if (!pixels) return;
    const int32_t width = context->getDeviceWidth();
    const int32_t height = context->getDeviceHeight();
    const int32_t stride = context->getDeviceStride();
    if (width < 1 || height < 1) return;
    // One step for both axes keeps the pattern undistorted: the longer side spans about one zoom
    // unit, so at zoom 1 a 200 x 100 image covers nearly 1 by 0.5.
    const float step = 1.0f / float(std::max(width, height));
    auto noiseAt = [&](int32_t x, int32_t y)
    {
        return perlinNoise2D(double(float(x) * step * zoomX), double(float(y) * step * zoomY), alpha, beta,
                             octaves);
    };
    double minimum = 1.0;
    double maximum = 0.0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const double value = noiseAt(x, y);
            minimum = std::min(minimum, value);
            maximum = std::max(maximum, value);
        }
    const double range = maximum - minimum;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            // The noise is computed again instead of being stored, so noiseAt must return the same
            // value in both passes.
            const double scaledValue = range > 0.0 ? (noiseAt(x, y) - minimum) / range : 0.0;
            // Not-a-number (from an "Alpha" of 0) fails both tests and becomes 0.
            const float v = scaledValue > 0.0 ? float(std::min(scaledValue, 1.0)) : 0.0f;
            uint32_t& pixel = pixels[y * stride + x];
            pixel = paint(pixel, v);
        }
}
} // namespace

double perlinNoise2(const double point[2])
{
    const NoiseTables& tables = perlinInit();
    const Lattice x = lattice(point[0]);
    const Lattice y = lattice(point[1]);
    const int32_t i = tables.p[x.b0];
    const int32_t j = tables.p[x.b1];
    // Hashing x first and then adding y gives each cell corner its own lookup; the first digit is
    // the x side, the second the y side.
    const int32_t b00 = tables.p[i + y.b0];
    const int32_t b10 = tables.p[j + y.b0];
    const int32_t b01 = tables.p[i + y.b1];
    const int32_t b11 = tables.p[j + y.b1];
    const double sx = smooth(x.r0);
    const double sy = smooth(y.r0);
    double u = gradientDot(tables.g2[b00], x.r0, y.r0);
    double v = gradientDot(tables.g2[b10], x.r1, y.r0);
    // Blends along x on the upper edge, then b does so on the lower one, and the return blends the
    // two along y.
    const double a = u + sx * (v - u);
    u = gradientDot(tables.g2[b01], x.r0, y.r1);
    v = gradientDot(tables.g2[b11], x.r1, y.r1);
    const double b = u + sx * (v - u);
    return a + sy * (b - a);
}

double perlinNoise2D(double x, double y, double alpha, double beta, int32_t octaves)
{
    double sum = 0.0;
    double scale = 1.0;
    double point[2] = {x, y};
    for (int32_t i = 0; i < octaves; ++i)
    {
        // With alpha 2 and beta 2 the layers weigh 1, 1/2, 1/4 at frequencies 1, 2, 4. Zero
        // octaves give 0.
        sum += perlinNoise2(point) / scale;
        scale *= alpha;
        // An alpha of 0 would divide the later octaves by zero: the first one stands alone.
        if (scale == 0.0) break;
        point[0] *= beta;
        point[1] *= beta;
    }
    return sum;
}

void fillPerlinGrey(ZQ_Context* context, float zoomX, float zoomY, float alpha, float beta, int32_t octaves)
{
    fillNoise(context, zoomX, zoomY, alpha, beta, octaves,
              [](uint32_t pixel, float v)
              {
                  const uint32_t a = pixel >> 24;
                  // Colour is stored multiplied by alpha, so alpha 128 with noise 0.5 gives grey
                  // 64, and a transparent pixel stays 0.
                  const uint32_t grey = truncToByte(float(a) * v);
                  return (a << 24) | (grey << 16) | (grey << 8) | grey;
              });
}

void fillPerlinGradient(ZQ_Context* context, float zoomX, float zoomY, float alpha, float beta,
                        int32_t octaves, const ZQ_Colour* gradient)
{
    ZQ_Colour sample;
    fillNoise(context, zoomX, zoomY, alpha, beta, octaves,
              [&](uint32_t pixel, float v)
              {
                  const uint32_t a = pixel >> 24;
                  sample.setFromGradient(gradient, v);
                  uint8_t bytes[4];
                  sample.getPixel(bytes);
                  uint32_t result = 0;
                  // The shift divides by 256: alpha 128 and byte 200 give (25600 + 127) >> 8 =
                  // 100, while 255 and 255 give 254. No result exceeds a byte, so the four never
                  // overlap.
                  for (int32_t i = 0; i < 4; ++i)
                      result |= ((a * bytes[i] + 127u) >> 8) << (8 * i);
                  return result;
              });
}

ZQ_View_PNoise::ZQ_View_PNoise(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    nameAfterType(*this, noiseTypeName);
    factory = &create;
    // The single colour name sits at index 0, which must stay equal to slotNoiseGradient, the slot
    // drawTree reads.
    setupControl(flagFilter, 0, nullptr, 0, nullptr, 1, pNoiseColours, 0, nullptr, false);
}

ZQ_View_PNoise::~ZQ_View_PNoise() = default;

ZQ_ViewControl* ZQ_View_PNoise::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_PNoise(viewMan, bounds);
}

const char* ZQ_View_PNoise::getControlType() const
{
    return noiseTypeName;
}

ZQ_Rect ZQ_View_PNoise::getDrawBounds() const
{
    return parentBoundsOrOwn(*this, parentBounds);
}

void ZQ_View_PNoise::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                              bool siblingsToo)
{
    if (ZQ_Context* target =
            findFilterTarget(*this, context, clip, getDrawBounds(), ZQ_FilterTargetRule::parentOffScreen))
    {
        if (!target->getPixels())
            ZQ_STD::logPrintf("Perlin on NULL");
        else
        {
            ZQ_STD::logPrintf("start perlin");
            // An empty slot is valid and selects grey.
            if (const ZQ_Colour* gradient = colours[slotNoiseGradient])
                fillPerlinGradient(target, zoomX, zoomY, alpha, beta, octaves, gradient);
            else
                fillPerlinGrey(target, zoomX, zoomY, alpha, beta, octaves);
            ZQ_STD::logPrintf("finish perlin");
        }
    }
    ZQ_ViewControl::drawTree(context, clip, drawContent, drawDecoration, siblingsToo);
}

// A zoom of 0 holds its axis at coordinate 0; with both at 0 the noise has no range and paints 0.
const ZQ_PropertyRow ZQ_View_PNoise::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_PNoise::octaves>("Octaves", 1, 9, 8, 1),
    ZQ_Property::record<&ZQ_View_PNoise::alpha>("Alpha", 0, 9, 2, 0.1f),
    ZQ_Property::record<&ZQ_View_PNoise::beta>("Beta", 0, 9, 2, 0.1f),
    ZQ_Property::record<&ZQ_View_PNoise::zoomX>("zoomX", 0, 100, 1, 0.1f),
    ZQ_Property::record<&ZQ_View_PNoise::zoomY>("zoomY", 0, 100, 1, 0.1f),
    ZQ_Property::record<&ZQ_View_PNoise::parentBounds>("ParentBounds", 0, 1, 1, 1),
};
const ZQ_PropertyTable ZQ_View_PNoise::properties{propertyRows};

