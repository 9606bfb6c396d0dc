/*
 * Paints a bevel and a drop shadow straight into the pixels of an off-screen context, through one
 * reusable byte mask of the same size. Drawing looks for a target context and hands it to the
 * painting step, which fits the mask and runs up to three effects in turn: highlight, shade, drop
 * shadow. Each effect refills the mask from the target's present alpha, so it sees what the
 * effects before it wrote. The control owns the mask and frees it on destruction.
 */
#include "gui/core/ZQ_View_Shadow.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr char shadowTypeName[] = "Shadow";
constexpr char shadowColours[1][32] = {"Highlight"};
constexpr float twoPi = 6.2831855f;

// Multiplies two values of 0..255 and divides by 256, so 255 by 255 gives 254 and a factor of 0
// gives 0.
uint32_t shadowScaled(uint32_t byte, uint32_t k)
{
    return (byte * k + 127u) >> 8;
}

// One ramp along a line of mask bytes, `step` apart: it rises towards each byte by c, falls by
// c x softness, and restarts at every clear byte.
void rampLine(uint8_t* first, int32_t count, int32_t step, float c, float softness)
{
    // s stays a float from byte to byte. With c 0.5, a run of 255 after a clear byte takes it
    // through 127.5, 191.25 and 223.1, so the mask lags most at the edge where the pass enters the
    // shape.
    float s = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        uint8_t& byte = first[i * step];
        const float m = float(byte);
        if (byte == 0)
            s = 0.0f;
        else
            s += (m - s) * (s <= m ? c : c * softness);
        byte = truncToByte(s);
    }
}

// A one-way low-pass along the line. The gain scales what is written but not the running value, so
// it doesn't build up along the line: with coefficient 0.5 and gain 0.8, a first byte of 255 makes
// s 127.5 and writes 102.
void blurLine(uint8_t* first, int32_t count, int32_t step, float coefficient, float gain)
{
    float s = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        uint8_t& byte = first[i * step];
        s += (float(byte) - s) * coefficient;
        byte = truncToByte(s * gain);
    }
}
} // namespace

ZQ_View_Shadow::ZQ_View_Shadow(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    nameAfterType(*this, shadowTypeName);
    factory = &create;
    setupControl(flagFilter, 0, nullptr, 0, nullptr, 1, shadowColours, 0, nullptr, false);
}

ZQ_View_Shadow::~ZQ_View_Shadow()
{
    freeMask();
}

ZQ_ViewControl* ZQ_View_Shadow::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ZQ_View_Shadow(viewMan, bounds);
}

const char* ZQ_View_Shadow::getControlType() const
{
    return shadowTypeName;
}

ZQ_Rect ZQ_View_Shadow::getDrawBounds() const
{
    return parentBoundsOrOwn(*this, parentBounds);
}

void ZQ_View_Shadow::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                              bool siblingsToo)
{
    if (ZQ_Context* target = findFilterTarget(*this, context, clip, parentBoundsOrOwn(*this),
                                              ZQ_FilterTargetRule::givenWhenParentSized))
        paintShadow(target, clip);
    ZQ_ViewControl::drawTree(context, clip, drawContent, drawDecoration, siblingsToo);
}

void ZQ_View_Shadow::freeMask()
{
    if (mask) ZQ_FREE(mask);
    mask = nullptr;
    maskWidth = maskHeight = 0;
}

// The mask has to be refilled before use: its bytes are undefined after a reallocation and
// otherwise left over from the last effect. An empty size or a failed allocation returns false and
// leaves both sizes at 0.
bool ZQ_View_Shadow::fitMask(int32_t width, int32_t height)
{
    if (!mask || width != maskWidth || height != maskHeight)
    {
        freeMask();
        if (width > 0 && height > 0)
        {
            mask = static_cast<uint8_t*>(ZQ_ALLOC(size_t(width) * size_t(height)));
            if (mask)
            {
                maskWidth = width;
                maskHeight = height;
            }
        }
    }
    return mask != nullptr;
}

// The offset says where to read, so the picture moves the other way: with dx -2, mask column 5
// takes pixel column 3 and the shape lands 2 to the right. The range test uses the mask's size, so
// the mask must already be fitted to this target.
void ZQ_View_Shadow::copyAlphaToMask(const ZQ_Context& target, int32_t dx, int32_t dy)
{
    const uint32_t* pixels = target.getPixels();
    const int32_t stride = target.getDeviceStride();
    for (int32_t y = 0; y < maskHeight; ++y)
        for (int32_t x = 0; x < maskWidth; ++x)
        {
            const int32_t sx = x + dx;
            const int32_t sy = y + dy;
            const bool inside = sx >= 0 && sy >= 0 && sx < maskWidth && sy < maskHeight;
            mask[y * maskWidth + x] = inside ? uint8_t(pixels[sy * stride + sx] >> 24) : 0;
        }
}

void ZQ_View_Shadow::buildBevelMask(ZQ_Context* target, float turns)
{
    if (!target || !target->getPixels() || !fitMask(target->getDeviceWidth(), target->getDeviceHeight()))
        return;
    copyAlphaToMask(*target, 0, 0);
    // Doubled here and limited to 1 below, so between 30 and 60 degrees both axes ramp at full
    // strength: at 0.125 turns each comes to 1.41 and is cut to 1.
    float h = 2.0f * std::sin(twoPi * turns);
    float v = 2.0f * std::cos(twoPi * turns);
    ZQ_STD::logPrintf("h/v %f %f", double(h), double(v));
    const int32_t w = maskWidth;
    const int32_t rows = maskHeight;
    if (h > 0.0f)
    {
        h = std::min(h, 1.0f);
        for (int32_t y = 0; y < rows; ++y)
            rampLine(mask + y * w, w, 1, 1.0f - h * depth, softness);
    }
    else if (h < 0.0f)
    {
        // A negative h runs each row backwards from its last byte, which puts the lag on the right
        // edge.
        h = std::max(h, -1.0f);
        for (int32_t y = 0; y < rows; ++y)
            rampLine(mask + y * w + w - 1, w, -1, 1.0f + h * depth, softness);
    }
    if (v > 0.0f)
    {
        v = std::min(v, 1.0f);
        for (int32_t x = 0; x < w; ++x)
            rampLine(mask + x, rows, w, 1.0f - v * depth, softness);
    }
    else if (v < 0.0f)
    {
        v = std::max(v, -1.0f);
        for (int32_t x = 0; x < w; ++x)
            rampLine(mask + (rows - 1) * w + x, rows, -w, 1.0f + v * depth, softness);
    }
}

// One pass drags the picture in its own direction, and the return pass evens that out. Each byte
// is written four times, so the gain counts four times: 0.8 leaves about 0.41 of a broad full
// area.
void ZQ_View_Shadow::blurMask(float coefficient, float gain)
{
    if (!mask) return;
    const int32_t w = maskWidth;
    const int32_t rows = maskHeight;
    for (int32_t y = 0; y < rows; ++y)
    {
        blurLine(mask + y * w, w, 1, coefficient, gain);
        blurLine(mask + y * w + w - 1, w, -1, coefficient, gain);
    }
    for (int32_t x = 0; x < w; ++x)
    {
        blurLine(mask + x, rows, w, coefficient, gain);
        blurLine(mask + (rows - 1) * w + x, rows, -w, coefficient, gain);
    }
}

// The clip isn't used; the whole target is worked over. The drop shadow comes last because it
// raises alpha around the shapes, and a bevel built after it would take the shadow's edge for a
// shape's.
void ZQ_View_Shadow::paintShadow(ZQ_Context* target, const ZQ_Rect&)
{
    if (!target || !target->getPixels())
    {
        ZQ_STD::logPrintf("ZQ_View_Shadow::paintShadow without OffScreenContext");
        return;
    }
    if (!fitMask(target->getDeviceWidth(), target->getDeviceHeight())) return;
    if (highLight > 0.0f)
    {
        const ZQ_Colour* colour = colours[slotHighlight];
        // White stands in for an empty slot. If that isn't found either, the highlight is skipped,
        // because paintBevel paints black when given no colour.
        if (!colour && viewMan) colour = viewMan->findColour("white");
        if (colour) paintBevel(*target, angle / 360.0f, highLight, colour);
    }
    // The opposite direction, in black.
    if (shade > 0.0f) paintBevel(*target, angle / 360.0f + 0.5f, shade, nullptr);
    if (alpha > 0.0f) paintDropShadow(*target);
}

void ZQ_View_Shadow::paintBevel(ZQ_Context& target, float turns, float gainSetting,
                                const ZQ_Colour* highlight)
{
    buildBevelMask(&target, turns);
    const auto gain = uint32_t(std::trunc(gainSetting)) * 255u;
    uint32_t* pixels = target.getPixels();
    const int32_t stride = target.getDeviceStride();
    for (int32_t y = 0; y < maskHeight; ++y)
        for (int32_t x = 0; x < maskWidth; ++x)
        {
            const uint32_t v = 255u - mask[y * maskWidth + x];
            uint32_t& pixel = pixels[y * stride + x];
            const uint32_t a = pixel >> 24;
            // The weight is largest where the ramp lags. At a setting of 1, alpha 255 and mask 155
            // give v 100 and an amount of 98; at a setting of 4 the same pixel would reach 394 and
            // is capped at 255.
            const uint32_t amount = std::min(255u, (((a * v) >> 8) * gain) >> 8);
            // Nothing laid over the pixel leaves it as it is.
            if (v == 0 || amount == 0) continue;
            uint8_t laid[4] = {};
            if (highlight) highlight->getPixelAt(laid, float(amount) / 255.0f);
            uint32_t result = shadowScaled(255u, a) << 24;
            for (int32_t i = 0; i < 3; ++i)
            {
                const uint32_t c = (pixel >> (8 * i)) & 0xFFu;
                // The highlight's colour within the pixel's coverage, or the shade's black.
                const uint32_t h = highlight ? shadowScaled(laid[i], amount) : amount;
                // The weights 255 - h and h add up to 255, so a channel can't spill into the next.
                // In shade, a channel of 200 with amount 98 becomes 123.
                const uint32_t lit = highlight ? h * a : 0u;
                result |= ((c * (255u - h) + lit + 127u) >> 8) << (8 * i);
            }
            pixel = result;
        }
    ZQ_STD::logPrintf("done painting Highlight %d %d", int(maskWidth), int(maskHeight));
}

void ZQ_View_Shadow::paintDropShadow(ZQ_Context& target)
{
    const float theta = angle * (0.008726647f * 2.0f);
    // At 45 degrees and distance 3 both offsets are -2.12, cut to -2, so the shadow falls 2 pixels
    // right and 2 down.
    const auto dx = int32_t(-std::sin(theta) * distance);
    const auto dy = int32_t(-std::cos(theta) * distance);
    copyAlphaToMask(target, dx, dy);
    ZQ_STD::logPrintf("painting Shadow %d %d", int(dx), int(dy));
    blurMask(1.0f - blur, alpha);
    uint32_t* pixels = target.getPixels();
    const int32_t stride = target.getDeviceStride();
    for (int32_t y = 0; y < maskHeight; ++y)
        for (int32_t x = 0; x < maskWidth; ++x)
        {
            // Black laid under the pixel with the mask's coverage.
            uint32_t& pixel = pixels[y * stride + x];
            // An opaque pixel stays at 255, and an empty one with a mask byte of 100 gets alpha
            // 100. The colour bytes are kept, since black adds nothing to them.
            const uint32_t a = pixel >> 24;
            const uint32_t under = shadowScaled(mask[y * maskWidth + x], 255u - a) + a;
            pixel = (pixel & 0x00FFFFFFu) | (under << 24);
        }
    ZQ_STD::logPrintf("done painting Shadow %d %d", int(maskWidth), int(maskHeight));
}

const ZQ_PropertyRow ZQ_View_Shadow::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_Shadow::angle>("angle", 0, 360, 45, 5),
    ZQ_Property::record<&ZQ_View_Shadow::distance>("distance", 0, 20, 3, 1),
    ZQ_Property::record<&ZQ_View_Shadow::blur>("blur", 0, 1, 0.5f, 0.01f),
    ZQ_Property::record<&ZQ_View_Shadow::alpha>("alpha", 0, 1, 0.8f, 0.01f),
    ZQ_Property::record<&ZQ_View_Shadow::inside>("inside", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_Shadow::parentBounds>("ParentBounds", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_Shadow::highLight>("highLight", 0, 4, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_Shadow::shade>("shade", 0, 4, 0, 0.01f),
    ZQ_Property::record<&ZQ_View_Shadow::depth>("depth", 0, 1, 0.5f, 0.01f),
    ZQ_Property::record<&ZQ_View_Shadow::softness>("softness", 0, 1, 0.5f, 0.01f),
};
const ZQ_PropertyTable ZQ_View_Shadow::properties{propertyRows};

