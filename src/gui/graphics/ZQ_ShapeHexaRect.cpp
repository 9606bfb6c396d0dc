/*
 * Builds and fills a six-sided outline inside a rectangle. A slanted edge is intersected with the
 * horizontal middle line to find the left tip, the right tip is its mirror image, and where the
 * tips would stick out the sides cut them off, which makes eight points. The one parameter reaches
 * the editor as a property record, through the base class's fallback.
 */
#include "gui/graphics/ZQ_ShapeHexaRect.h"

#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Geometry.h"

#include <algorithm>
#include <cmath>

namespace
{
// Where the lines meet; parallel lines log the step's line and go on with the point they gave.
ZQ_Point meet(ZQ_Point a, ZQ_Point b, ZQ_Point c, ZQ_Point d, const char* failure)
{
    ZQ_Point out;
    if (vec2RayIntersect(a, b, c, d, out) == 0) ZQ_STD::logPrintf("%s", failure);
    return out;
}
} // namespace

ZQ_ShapeHexaRect::ZQ_ShapeHexaRect(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Shape(owner, themeIndex) {}

int ZQ_ShapeHexaRect::getProperties(ZQ_ViewProperty* properties)
{
    // At 50 percent the insets from left and right meet in the middle.
    properties[0] = makeViewProperty("hexOut", ZQ_ViewProperty::typeFloat, &hexOut, 0.0f, 50.0f, 0.0f, 1.0f);
    return 1;
}

int32_t ZQ_ShapeHexaRect::makeOutline(ZQ_Point* points, const ZQ_Rect* rect, float, float, int32_t maxPoints)
{
    if (!points || !rect || maxPoints < 8) return 0;
    const float x = rect->x, y = rect->y, w = rect->w, h = rect->h;
    const float cx = x + w / 2.0f, cy = y + h / 2.0f;
    const float d = hexOut * 0.01f * w;
    const float xL = x + d, xR = x + w - d, y2 = y + h;
    constexpr float slant = -150.0f * shapeRadians;
    const ZQ_Point topLeft{xL, y};
    const ZQ_Point along{xL + std::sin(slant), y - std::cos(slant)};
    // In a 200 x 60 rectangle with hexOut 10 the inset is 20 and the edge runs 17.3 outwards over
    // half the height, so the tip lies 2.7 inside the left side and 6 points are enough.
    const ZQ_Point p = meet(topLeft, along, {cx, cy}, {cx - 1.0f, cy}, "ZQ_ShapeHexaRect !vec2RayIntersect");
    const ZQ_Point mirrored{2.0f * cx - p.x, p.y};
    // The outline is symmetrical, so testing the left tip covers the right one.
    if (x - p.x <= 0.0f)
    {
        const ZQ_Point six[6] = {topLeft, {xR, y}, mirrored, {xR, y2}, {xL, y2}, p};
        std::copy(six, six + 6, points);
        return 6;
    }
    // With hexOut 5 in the same rectangle the tip would lie 7.3 outside, and the edges meet the
    // sides 17.3 from top and bottom. At 0 the cuts fall on the corners, leaving a plain
    // rectangle.
    const ZQ_Point leftTop{x, y}, leftBottom{x, y2}, rightTop{x + w, y}, rightBottom{x + w, y2};
    const ZQ_Point leftUpper = meet(topLeft, p, leftTop, leftBottom, "ZQ_ShapeHexaRect !vec2RayIntersect 2");
    const ZQ_Point leftLower = meet(p, {xL, y2}, leftTop, leftBottom, "ZQ_ShapeHexaRect !vec2RayIntersect 3");
    const ZQ_Point rightUpper =
        meet({xR, y}, mirrored, rightTop, rightBottom, "ZQ_ShapeHexaRect !vec2RayIntersect 4");
    const ZQ_Point rightLower =
        meet(mirrored, {xR, y2}, rightTop, rightBottom, "ZQ_ShapeHexaRect !vec2RayIntersect 5");
    const ZQ_Point eight[8] = {topLeft,  {xR, y},  rightUpper, rightLower,
                               {xR, y2}, {xL, y2}, leftLower,  leftUpper};
    std::copy(eight, eight + 8, points);
    return 8;
}

void ZQ_ShapeHexaRect::draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle, float opacity,
                            const ZQ_Colour* fillColour, const ZQ_Colour*)
{
    ZQ_Point outline[10];
    const int32_t count = makeOutline(outline, &rect, value, angle, 10);
    const ZQ_ShapePaint fill(context, pick(fillColour, 0), opacity);
    if (!fill.apply()) return;
    ZQ_STD::logPrintf("%s: %f %f %f %f", "painting ZQ_ShapeHexaRect", double(rect.x), double(rect.y),
                      double(rect.w), double(rect.h));
    context.fillPolygon(outline, count, nullptr);
}
