#include "gui/graphics/ZQ_PngGraphic.h"

#include "gui/base/ZQ_GuiOwner.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
uint8_t toByte(float channel)
{
    return uint8_t(int32_t(channel * 255.0f + 0.5f));
}

float clampUnit(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

ZQ_PngGraphic::ZQ_PngGraphic(ZQ_GuiOwner* owner, int32_t themeIndex, const char* name)
    : ZQ_Graphic(owner, themeIndex)
{
    kind = kindImage;
    std::snprintf(fileName, sizeof fileName, "%s", name ? name : "");
}

void ZQ_PngGraphic::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_WriteScript && getUseCount() == 0) return;
    if (message == ZQ_Message_LoadImages && data && getUseCount() > 0 && !isLoaded())
    {
        int32_t& loads = *static_cast<int32_t*>(data);
        if (loads < loadsPerPass)
        {
            ++loads;
            load();
        }
    }
    ZQ_Graphic::receiveMessage(sender, message, param, data);
}

void ZQ_PngGraphic::retain(ZQ_ViewControl* user, int32_t slot)
{
    const bool first = getUseCount() == 0;
    ZQ_Graphic::retain(user, slot);
    if (first && owner && !isLoaded()) owner->queueImageWork(this);
}

ZQ_PngGraphic* ZQ_PngGraphic::findByFileName(const char* wanted)
{
    if (!wanted) return nullptr;
    for (ZQ_Tree* node = this; node; node = node->getNext())
        if (auto* image = dynamic_cast<ZQ_PngGraphic*>(node))
            if (std::strcmp(image->getFileName(), wanted) == 0) return image;
    return nullptr;
}

void ZQ_PngGraphic::preparePixels(uint8_t* pixels, int32_t count, float gamma)
{
    if (!pixels || count <= 0) return;
    alpha = false;
    for (int32_t i = 0; i < count && !alpha; ++i)
        alpha = pixels[size_t(i) * 4 + 3] != 255;
    if (std::fabs(gamma - 1.0f) <= 0.001f && !hasAdjustments(this)) return;

    float effective[numAdjustments];
    for (int32_t k = 0; k < numAdjustments; ++k)
        effective[k] = getEffectiveAdjustment(this, k);

    if (alpha)
    {
        const ZQ_UnpremultiplyTable& table = unpremultiplyTable();
        for (int32_t i = 0; i < count; ++i)
        {
            uint8_t* pixel = pixels + size_t(i) * 4;
            for (int32_t c = 0; c < 3; ++c)
                pixel[c] = table.values[table.rowOffsets[pixel[3]] + std::min(pixel[c], pixel[3])];
        }
    }

    const float multiplier = std::exp2(effective[adjustExposure] * 0.33333334f);
    const float offset = effective[adjustOffset];
    const double exponent = 1.0 / std::max(double(effective[adjustGamma]) + double(gamma), 0.001);
    uint8_t curve[256];
    for (int32_t i = 0; i < 256; ++i)
    {
        // A negative offset would make the power undefined: black instead.
        const double base = std::max(double(float(i) * multiplier + offset) * 0.00392156862745098, 0.0);
        const auto entry = int32_t(std::pow(base, exponent) * 255.0 + 0.5);
        curve[i] = uint8_t(std::clamp(entry, 0, 255));
    }
    for (int32_t i = 0; i < count; ++i)
        for (int32_t c = 0; c < 3; ++c)
            pixels[size_t(i) * 4 + size_t(c)] = curve[pixels[size_t(i) * 4 + size_t(c)]];

    if (effective[adjustHue] != 0.0f || effective[adjustSaturation] != 0.0f || effective[adjustBrightness] != 0.0f)
        adjustHSV(pixels, count, effective[adjustHue], effective[adjustSaturation], effective[adjustBrightness]);

    if (alpha)
        for (int32_t i = 0; i < count; ++i)
        {
            uint8_t* pixel = pixels + size_t(i) * 4;
            for (int32_t c = 0; c < 3; ++c)
                pixel[c] = uint8_t((pixel[c] * pixel[3] + 127) >> 8);
        }
}

void ZQ_PngGraphic::adjustHSV(uint8_t* pixels, int32_t count, float hueShift, float saturationShift,
                              float valueShift) const
{
    for (int32_t i = 0; i < count; ++i)
    {
        uint8_t* pixel = pixels + size_t(i) * 4;
        const float b = pixel[0] * 0.003921569f;
        const float g = pixel[1] * 0.003921569f;
        const float r = pixel[2] * 0.003921569f;
        float v = std::max({r, g, b});
        const float c = v - std::min({r, g, b});
        float s = v > 0.0f ? c / v : 0.0f;
        float hue = 0.0f;
        if (c != 0.0f)
        {
            if (r == v)
                hue = (g - b) / c;
            else if (g == v)
                hue = (b - r) / c + 2.0f;
            else
                hue = (r - g) / c + 4.0f;
            hue *= 60.0f;
            if (hue < 0.0f) hue += 360.0f;
        }
        hue += hueShift;
        if (hue > 360.0f) hue -= 360.0f;
        s = clampUnit(s + saturationShift * 0.01f);
        v = clampUnit(v + valueShift * 0.01f);

        float red = v, green = v, blue = v;
        if (s > 0.0f)
        {
            if (hue >= 360.0f) hue = 0.0f;
            const float x = hue * 0.016666668f;
            const auto sector = int32_t(x);
            const float f = x - float(sector);
            const float p = clampUnit((1.0f - s) * v);
            const float q = clampUnit((1.0f - s * f) * v);
            const float t = clampUnit((1.0f - (1.0f - f) * s) * v);
            switch (sector)
            {
            case 0: red = v, green = t, blue = p; break;
            case 1: red = q, green = v, blue = p; break;
            case 2: red = p, green = v, blue = t; break;
            case 3: red = p, green = q, blue = v; break;
            case 4: red = t, green = p, blue = v; break;
            default: red = v, green = p, blue = q; break;
            }
        }
        pixel[0] = toByte(blue);
        pixel[1] = toByte(green);
        pixel[2] = toByte(red);
    }
}
