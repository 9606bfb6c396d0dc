/*
 * Draws a rectangle with a border, its corners rounded when the radius allows. A draw resolves its
 * two paints, turns the parameters into pixel sizes held to the rectangle and, in the rounded
 * case, builds one outline half a border inside that serves both fill and stroke. The fill has to
 * come first, since the border is painted over its rim.
 */
#include "gui/graphics/ZQ_RoundRect.h"

#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int32_t makeRoundRectPoints(ZQ_Point* points, const ZQ_Rect& rect, float r)
{
    const float x = rect.x, y = rect.y, w = rect.w, h = rect.h;
    // Written as a negation so that a NaN radius takes the plain corners too, as does a negative
    // one from a border wider than twice the radius.
    if (!(r >= 2.0f))
    {
        points[0] = {x, y};
        points[1] = {x, y + h};
        points[2] = {x + w, y + h};
        points[3] = {x + w, y};
        return 4;
    }
    // Radius 10 gives 10 points a corner, 10 degrees apart, 40 in total; at least 2 points keep
    // the divisor n - 1 above zero.
    const int32_t n = std::clamp(int32_t(std::min(r, 63.0f)), 2, 63);
    const float step = 1.5707964f / float(n - 1);
    for (int32_t k = 0; k < n; ++k)
    {
        const float c = std::cos(float(k) * step) * r;
        const float s = std::sin(float(k) * step) * r;
        points[k] = {x + r - c, y + r - s};
        points[n + k] = {x + w - r + s, y + r - c};
        points[2 * n + k] = {x + w - r + c, y + h - r + s};
        points[3 * n + k] = {x + r - s, y + h - r + c};
    }
    return 4 * n;
}

ZQ_BorderRadius::ZQ_BorderRadius(float borderParam, float radiusParam, float width, float height)
    : border(borderParam * 25.0f), radius(radiusParam * 100.0f)
{
    // In a 100 x 12 rectangle a radius parameter of 0.1 gives 10 px, which the height cuts to 6.
    if (height < 2.0f * radius) radius = height / 2.0f;
    if (width < 2.0f * radius) radius = width / 2.0f;
    if (height < 2.0f * border) border = height / 2.0f;
    if (width < 2.0f * border) border = width / 2.0f;
}

ZQ_Rect ZQ_BorderRadius::halfBorderRect(const ZQ_Rect& rect) const
{
    return {rect.x + border / 2.0f, rect.y + border / 2.0f, rect.w - border, rect.h - border};
}

ZQ_RoundRect::ZQ_RoundRect(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Shape(owner, themeIndex)
{
    char text[nameSize];
    std::snprintf(text, sizeof text, "%s %d", "Rounded Rect", int(id));
    setName(text);
}

int32_t ZQ_RoundRect::getOwnParams(OwnParam* out)
{
    out[0] = {"border", "border", "border", -1, &border, 0.01f, 0.0f, 1.0f};
    out[1] = {"radius", "radius", "radius", -1, &radius, 0.01f, 0.0f, 1.0f};
    return 2;
}

void ZQ_RoundRect::draw(ZQ_Context& context, const ZQ_Rect& rect, float, float, float opacity,
                        const ZQ_Colour* fillColour, const ZQ_Colour* borderColour)
{
    if (fillColour) ZQ_STD::logPrintf("inBG != nullptr");
    const ZQ_ShapePaint fill(context, pick(fillColour, 0), opacity);
    if (fill.isCopy()) ZQ_STD::logPrintf("making a copy of BG");
    const ZQ_ShapePaint frame(context, pick(borderColour, 1), opacity);
    const ZQ_BorderRadius sizes(border, radius, rect.w, rect.h);
    const float b = sizes.border;
    const ZQ_Rect inner = sizes.halfBorderRect(rect);
    // With a radius below 1 px the fill stops at the border's inner edge instead of its middle
    // line.
    if (int32_t(sizes.radius) == 0)
    {
        if (fill.apply()) context.fillRect({rect.x + b, rect.y + b, rect.w - 2.0f * b, rect.h - 2.0f * b});
        if (frame.apply()) context.strokeRect(inner, b);
        return;
    }
    ZQ_Point outline[256];
    const int32_t count = makeRoundRectPoints(outline, inner, sizes.halfBorderRadius());
    if (fill.apply()) context.fillPolygon(outline, count, nullptr);
    if (frame.apply()) context.strokePolyline(outline, count, b, true);
}
