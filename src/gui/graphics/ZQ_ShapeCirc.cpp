/*
 * Draws a ring segment whose geometry and colour are interpolated by the value, with an optional
 * pointer line at its moving end. Eight parameters, four for each end of the value range, go to
 * the base class as a table for editing and scripts, and draw mixes the two sets. Radii from
 * scripts pass a range check here before the base class stores them.
 */
#include "gui/graphics/ZQ_ShapeCirc.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "gui/base/ZQ_GuiOwner.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// A t outside 0 to 1 is not held back: the result runs on past the two ends.
float mix(float from, float to, float t)
{
    return from + (to - from) * t;
}
} // namespace

ZQ_ShapeCirc::ZQ_ShapeCirc(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Shape(owner, themeIndex)
{
    char text[nameSize];
    std::snprintf(text, sizeof text, "%s %d", "Circ", int(id));
    setName(text);
    // Without an owner the slots stay empty.
    for (int32_t i = 0; owner && i < getNumColours(); ++i)
    {
        std::snprintf(text, sizeof text, "defaultCirc%d", int(i + 1));
        colours[size_t(i)] = owner->findColour(text);
    }
}

int32_t ZQ_ShapeCirc::getOwnParams(OwnParam* out)
{
    // The script ids run on across both passes: "angles" 0 and 1 are start and length at value 0,
    // 2 and 3 the same at value 1.
    for (int32_t end = 0; end < 2; ++end)
    {
        const bool one = end == 1;
        OwnParam* at = out + 4 * end;
        at[0] = {one ? "AS1" : "AS0",
                 one ? "maxAngleStart" : "minAngleStart",
                 "angles",
                 2 * end,
                 &arcStart[end],
                 1.0f,
                 -360.0f,
                 360.0f};
        at[1] = {one ? "AE1" : "AE0",
                 one ? "maxAngleArc" : "minAngleArc",
                 "angles",
                 2 * end + 1,
                 &arcLength[end],
                 1.0f,
                 -359.0f,
                 359.0f};
        // The upper limit is the current outer radius: with both at 0.4, raising the inner one has
        // no effect until the outer one has grown.
        at[2] = {one ? "RI1" : "RI0",
                 one ? "maxRadiusInner" : "minRadiusInner",
                 "radius",
                 2 * end,
                 &radiusInner[end],
                 0.02f,
                 0.0f,
                 radiusOuter[end]};
        at[3] = {one ? "RO1" : "RO0",
                 one ? "maxRadiusOuter" : "minRadiusOuter",
                 "radius",
                 2 * end + 1,
                 &radiusOuter[end],
                 0.02f,
                 radiusInner[end],
                 0.499f};
    }
    return 8;
}

void ZQ_ShapeCirc::readProperty(const char* propertyName, int32_t propertyId, const char* valueText)
{
    constexpr float largestRadius = 0.5f;
    float radius = 0.0f;
    // The negated range test also refuses NaN, while text without a number goes on to the base
    // class. A script may set 0.5, slightly more than the editor's 0.499.
    if (propertyName && valueText && std::strcmp(propertyName, "radius") == 0 &&
        ZQ_STD::SScanf(valueText, "%f", &radius) == 1 && !(radius >= 0.0f && radius <= largestRadius))
    {
        ZQ_STD::logPrintf("Shape %s: radius %s outside the control, line ignored", name, valueText);
        return;
    }
    ZQ_Shape::readProperty(propertyName, propertyId, valueText);
}

void ZQ_ShapeCirc::draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float, float opacity,
                        const ZQ_Colour*, const ZQ_Colour*)
{
    if (opacity == 0.0f) return;
    const float v = value;
    const float m = std::min(rect.w, rect.h);
    const ZQ_Point centre{rect.x + rect.w * centreX, rect.y + rect.h * centreY};
    const float rInner = mix(radiusInner[0], radiusInner[1], v) * m;
    const float rOuter = mix(radiusOuter[0], radiusOuter[1], v) * m;

    // Below the middle from slot 0 towards slot 1, above it from slot 1 towards slot 2; a missing start
    // colour is taken from the target slot.
    const bool upper = v >= 0.5f;
    const ZQ_Colour* target = colours[upper ? 2 : 1];
    const ZQ_Colour* start = colours[upper ? 1 : 0] ? colours[upper ? 1 : 0] : target;
    // Stretches each half of the value range to 0..1: value 0.25 gives 0.5 between slots 0 and 1,
    // value 0.75 gives 0.5 between slots 1 and 2, and value 0.5 gives 0, which is slot 1 itself.
    const float t = upper ? 2.0f * v - 1.0f : 2.0f * v;
    float rgba[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (start)
        rgba[0] = start->getRed(), rgba[1] = start->getGreen(), rgba[2] = start->getBlue(),
        rgba[3] = opacity * start->getAlpha();
    if (target)
    {
        rgba[0] = mix(rgba[0], target->getRed(), t);
        rgba[1] = mix(rgba[1], target->getGreen(), t);
        rgba[2] = mix(rgba[2], target->getBlue(), t);
        rgba[3] = mix(rgba[3], opacity * target->getAlpha(), t);
    }
    context.setColour(rgba[0], rgba[1], rgba[2], rgba[3]);

    const float from = mix(arcStart[0], arcStart[1], v);
    const float to = from + mix(arcLength[0], arcLength[1], v);
    // With start -135 and lengths 1 and 270, value 0.5 gives a length of 135.5, so the arc ends at
    // 0.5 degrees. A negative length puts the end before the start, hence the sorting; the pointer
    // below still follows the unsorted end.
    context.fillArc(centre, rInner, rOuter, std::min(from, to), std::max(from, to));

    if (const ZQ_Colour* pointer = colours[3])
    {
        context.setColour(pointer->getRed(), pointer->getGreen(), pointer->getBlue(),
                          pointer->getAlpha() * opacity);
        const float a = to * shapeRadians;
        context.drawLine({centre.x + std::sin(a) * rInner, centre.y - std::cos(a) * rInner},
                         {centre.x + std::sin(a) * rOuter, centre.y - std::cos(a) * rOuter}, 1.0f);
    }
}
