/*
 * Lights a wire one pixel at a time. shadePixel finds the shortest offset from the pixel to the
 * path and hands it to shade, which turns direction and distance into a brightness and a
 * highlight. The brightness scales the incoming colour, the highlight is added equally to red,
 * green and blue, and alpha stays as it was.
 */
#include "gui/modulation/WireShader.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Stroke.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
float lengthOf(ZQ_Point v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

ZQ_Point normalised(ZQ_Point v)
{
    const float length = lengthOf(v);
    return length > 0.0f ? ZQ_Point(v.x / length, v.y / length) : v;
}
} // namespace

void WireShader::shadePixel(ZQ_Point position, ZQ_Colour& colour)
{
    ZQ_Point segments[4];
    int32_t segmentCount = 0;
    findNearestPathSegments(position, path, count, segments, segmentCount);
    ZQ_Point nearest{0.0f, 0.0f};
    float distance = FLT_MAX;
    for (int32_t i = 0; i < segmentCount; ++i)
    {
        const ZQ_Point v = offsetToSegment(position, segments[2 * i], segments[2 * i + 1]);
        if (const float d = lengthOf(v); d < distance)
        {
            distance = d;
            nearest = v;
        }
    }
    shade(position, nearest, distance, colour);
}

void WireShader::shade(ZQ_Point position, ZQ_Point offset, float distance, ZQ_Colour& colour) const
{
    const ZQ_Point light = normalised({position.x - lightX, position.y - lightY});
    const ZQ_Point normal = normalised(offset.x + offset.y == 0.0f ? light : offset);
    // Half the length of the sum of two unit vectors: 1 when they agree, about 0.71 at a right
    // angle, 0 when they are opposed.
    const float h = lengthOf({normal.x + light.x, normal.y + light.y}) / 2.0f;
    // 1 on the centre line, 0 at halfWidth and beyond. halfWidth must be above zero, since it
    // divides.
    const float centre = std::clamp(1.0f - std::min(distance, halfWidth) / halfWidth, 0.0f, 1.0f);
    const float round = std::sin(centre * 1.5707964f);
    const float f = std::max(0.0f, std::cos((1.0f - centre) * 3.1415927f * (1.0f - h)));
    const float f2 = f * f;
    const float f6 = f2 * f2 * f2;
    const float f36 = f6 * f6 * f6 * f6 * f6 * f6;
    float specular = h * h * h * f36;
    // f36 is at most 1, so an h below about 0.77 gives no highlight at any distance.
    if (specular < 0.45f) specular = 0.0f;
    const float ambient = shading.ambientLightOffset;
    // With the default shading, f6 = round = 1 gives 0.7 * 0.95 + 0.05 = 0.715.
    const float lit = std::min(1.0f - ambient, (f6 * shading.lightNShadow + round * shading.roundness) * (1.0f - ambient)) +
                      ambient;
    const float add = specular * 0.4f * shading.highLight;
    colour.setRGBAFloat(std::min(1.0f, lit * colour.getRed() + add), std::min(1.0f, lit * colour.getGreen() + add),
                        std::min(1.0f, lit * colour.getBlue() + add), colour.getAlpha());
}
