#include "gui/core/ZQ_View_BumpFilter.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_Vector3.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr char bumpTypeName[] = "BumpFilter";

// The 3 x 3 neighbourhood in rows, and the eight triangles around the centre point 4.
constexpr int32_t gridX[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
constexpr int32_t gridY[9] = {-1, -1, -1, 0, 0, 0, 1, 1, 1};
constexpr int32_t triangles[8][3] = {{0, 3, 4}, {0, 4, 1}, {1, 4, 5}, {1, 5, 2},
                                     {3, 6, 7}, {3, 7, 4}, {4, 7, 8}, {4, 8, 5}};

uint32_t invertedScaled(uint32_t byte, uint32_t k)
{
    return (byte * (255u - k) + 127u) >> 8;
}

// The relief's normal at (x, y) from the alpha of the pixels around it; outside the buffer is flat 0.
ZQ_Vector3 reliefNormal(const uint32_t* pixels, int32_t stride, int32_t width, int32_t height, int32_t x,
                        int32_t y)
{
    ZQ_Vector3 grid[9];
    for (int32_t i = 0; i < 9; ++i)
    {
        const int32_t px = x + gridX[i];
        const int32_t py = y + gridY[i];
        const bool inside = px >= 0 && py >= 0 && px < width && py < height;
        const float z = inside ? float(pixels[py * stride + px] >> 24) / 255.0f : 0.0f;
        grid[i] = {float(gridX[i]), float(gridY[i]), z};
    }
    ZQ_Vector3 sum{};
    for (const auto& triangle : triangles)
    {
        const ZQ_Vector3& a = grid[triangle[0]];
        const ZQ_Vector3& b = grid[triangle[1]];
        const ZQ_Vector3& c = grid[triangle[2]];
        sum += normalised(cross(b - c, a - b));
    }
    return normalised(sum);
}
} // namespace

ZQ_View_BumpFilter::ZQ_View_BumpFilter(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_ViewControl(viewMan, bounds)
{
    nameAfterType(*this, bumpTypeName);
    factory = &create;
    setupControl(flagFilter, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
}

ZQ_View_BumpFilter::~ZQ_View_BumpFilter() = default;

ZQ_ViewControl* ZQ_View_BumpFilter::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_BumpFilter(viewMan, bounds);
}

const char* ZQ_View_BumpFilter::getControlType() const
{
    return bumpTypeName;
}

ZQ_Rect ZQ_View_BumpFilter::getDrawBounds() const
{
    return parentBoundsOrOwn(*this);
}

void ZQ_View_BumpFilter::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent,
                                  bool drawDecoration, bool siblingsToo)
{
    if (ZQ_Context* target =
            findFilterTarget(*this, context, clip, getDrawBounds(), ZQ_FilterTargetRule::parentOffScreen))
    {
        if (!target->getPixels())
            ZQ_STD::logPrintf("Bump on NULL");
        else
        {
            ZQ_STD::logPrintf("start bump");
            applyBump(target);
            ZQ_STD::logPrintf("finish bump");
        }
    }
    ZQ_ViewControl::drawTree(context, clip, drawContent, drawDecoration, siblingsToo);
}

void ZQ_View_BumpFilter::applyBump(ZQ_Context* context)
{
    uint32_t* pixels = context ? context->getPixels() : nullptr;
    if (!pixels) return;
    const int32_t width = context->getDeviceWidth();
    const int32_t height = context->getDeviceHeight();
    const int32_t stride = context->getDeviceStride();
    const float root2 = std::sqrt(2.0f);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const ZQ_Vector3 n = reliefNormal(pixels, stride, width, height, x, y);
            const float slope = (n.x + n.y) / root2;
            uint32_t& pixel = pixels[y * stride + x];
            uint32_t bytes[4] = {pixel & 0xFFu, (pixel >> 8) & 0xFFu, (pixel >> 16) & 0xFFu, pixel >> 24};
            if (-slope >= 0.0f)
            {
                // White laid over the pixel with coverage k.
                const auto k = uint32_t(std::min(-slope * highLight, 1.0f) * 255.0f);
                for (uint32_t& byte : bytes)
                    byte = invertedScaled(byte, k) + k;
            }
            else
            {
                // Black laid over it: the colours darken, the coverage grows.
                const auto k = uint32_t(std::min(slope * shade, 1.0f) * 255.0f);
                for (int32_t i = 0; i < 3; ++i)
                    bytes[i] = invertedScaled(bytes[i], k);
                bytes[3] = invertedScaled(bytes[3], k) + k;
            }
            pixel = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24);
        }
}

const ZQ_PropertyRow ZQ_View_BumpFilter::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_BumpFilter::highLight>("highLight", 0, 10, 0.5f, 0.01f),
    ZQ_Property::record<&ZQ_View_BumpFilter::shade>("shade", 0, 10, 0.5f, 0.01f),
};
const ZQ_PropertyTable ZQ_View_BumpFilter::properties{propertyRows};

