/*
 * Draws a ring of ticks, each as its own small polygon. draw turns the percentages into pixel
 * radii and widths, spreads main and division ticks evenly over the angle range and picks each
 * tick's colour by its place along the ring. makeTickPoints supplies the corners of one tick,
 * placing them with atAngle.
 */
#include "gui/graphics/ZQ_ShapeTickRing.h"

#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>

namespace
{
ZQ_Point atAngle(ZQ_Point centre, float radians, float radius)
{
    // With y growing downwards, subtracting the cosine puts 0 at the top; 90 degrees lies at
    // centre.x + radius.
    return {centre.x + std::sin(radians) * radius, centre.y - std::cos(radians) * radius};
}
} // namespace

int32_t makeTickPoints(ZQ_Point* points, ZQ_Point centre, float angle, float outer, float inner, float width,
                       int32_t shape)
{
    const float a = angle * shapeRadians;
    const ZQ_Point p1 = atAngle(centre, a, inner);
    if (shape == 0)
    {
        const ZQ_Point p2 = atAngle(centre, a, outer);
        const float across = a + 90.0f * shapeRadians;
        const ZQ_Point d{std::sin(across) * width / 2.0f, -std::cos(across) * width / 2.0f};
        // The order walks round the bar without crossing it. Around (0, 0) at angle 0 with inner
        // 50, outer 70 and width 2 it gives (1, -50), (-1, -50), (-1, -70), (1, -70).
        points[0] = {p1.x + d.x, p1.y + d.y};
        points[1] = {p1.x - d.x, p1.y - d.y};
        points[2] = {p2.x - d.x, p2.y - d.y};
        points[3] = {p2.x + d.x, p2.y + d.y};
        return 4;
    }
    if (shape != 1) return 0;
    // Larger dots get more points: radius 10 gives 20. The width plays no part.
    const int32_t n = truncatedWithin(2.0f * outer, 5, 30);
    for (int32_t k = 0; k < n; ++k)
        points[k] = atAngle(p1, float(k) * 360.0f / float(n) * shapeRadians, outer);
    return n;
}

ZQ_ShapeTickRing::ZQ_ShapeTickRing(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Shape(owner, themeIndex)
{
    char text[nameSize];
    std::snprintf(text, sizeof text, "%s %d", "Tick Ring", int(id));
    setName(text);
}

int ZQ_ShapeTickRing::getProperties(ZQ_ViewProperty* properties)
{
    constexpr int type = ZQ_ViewProperty::typeFloat;
    // The sixth argument of each record repeats the field's initial value in the class, so the two
    // must change together.
    properties[0] = makeViewProperty("minAngle", type, &minAngle, -360.0f, 360.0f, -150.0f, 1.0f);
    properties[1] = makeViewProperty("maxAngle", type, &maxAngle, -360.0f, 360.0f, 150.0f, 1.0f);
    properties[2] = makeViewProperty("numTicks", type, &numTicks, 2.0f, 100.0f, 5.0f, 1.0f);
    properties[3] = makeViewProperty("numDivs", type, &numDivs, 0.0f, 10.0f, 0.0f, 1.0f);
    properties[4] = makeViewProperty("innerRadius", type, &innerRadius, 0.0f, 100.0f, 50.0f, 1.0f);
    properties[5] = makeViewProperty("outerRadius", type, &outerRadius, 0.0f, 100.0f, 70.0f, 1.0f);
    properties[6] = makeViewProperty("tickWidth", type, &tickWidth, 0.1f, 10.0f, 2.0f, 0.1f);
    properties[7] = makeViewProperty("divWidth", type, &divWidth, 1.0f, 100.0f, 90.0f, 1.0f);
    properties[8] = makeViewProperty("divLen", type, &divLen, 0.0f, 100.0f, 50.0f, 1.0f);
    properties[9] = makeViewProperty("shape", type, &shape, 0.0f, 1.0f, 0.0f, 1.0f);
    return 10;
}

void ZQ_ShapeTickRing::draw(ZQ_Context& context, const ZQ_Rect& rect, float, float, float opacity,
                            const ZQ_Colour* tickColour, const ZQ_Colour*)
{
    const ZQ_ShapePaint paint(context, pick(tickColour, 0), opacity);
    const float half = rect.w / 2.0f;
    const ZQ_Point centre{rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f};
    // Counts within their records' ranges; below 2 main ticks there is no step between them, so one
    // tick stands at minAngle.
    const int32_t g = truncatedWithin(numDivs, 0, 10) + 1;
    // With 5 main ticks and 1 division, g is 2 and n is 8: nine ticks, 37.5 degrees apart over
    // -150 to 150, the main ones at even i.
    const int32_t n = (truncatedWithin(numTicks, 1, 100) - 1) * g;
    const float step = n > 0 ? (maxAngle - minAngle) / float(n) : 0.0f;
    // Both limits lie outside the two drawn shapes, so a value of 3 is held at 2 and yields no
    // points instead of passing for a dot.
    const int32_t form = truncatedWithin(shape, -1, 2);
    const float inner = half * innerRadius * 0.01f;
    ZQ_Point points[50];
    for (int32_t i = 0; i <= n; ++i)
    {
        const bool main = i % g == 0;
        // Two percentages multiply, hence 0.0001: with half 100, outerRadius 70 and divLen 50, a
        // main tick gets 70 and a division tick 35.
        const float outer = main ? half * outerRadius * 0.01f : divLen * 0.0001f * half * outerRadius;
        const float width = main ? half * tickWidth * 0.01f : divWidth * 0.0001f * half * tickWidth;
        const int32_t count =
            makeTickPoints(points, centre, minAngle + step * float(i), outer, inner, width, form);
        if (!paint.get()) continue;
        context.setColourFromGradient(paint.get(), n > 0 ? float(i) / float(n) : 0.0f);
        context.fillPolygon(points, count, nullptr);
    }
}
