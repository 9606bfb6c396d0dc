/*
 * Draws a triangular pointer that travels round the rectangle's centre with the value. Its
 * property records feed the base class's parameter functions, and draw fills the three points that
 * makeOutline works out.
 */
#include "gui/graphics/ZQ_ShapeRotateTri.h"

#include "gui/graphics/ZQ_Context.h"

#include <cmath>

ZQ_ShapeRotateTri::ZQ_ShapeRotateTri(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Shape(owner, themeIndex) {}

int ZQ_ShapeRotateTri::getProperties(ZQ_ViewProperty* properties)
{
    constexpr int type = ZQ_ViewProperty::typeFloat;
    properties[0] = makeViewProperty("minAngle", type, &minAngle, -360.0f, 360.0f, -150.0f, 1.0f);
    properties[1] = makeViewProperty("maxAngle", type, &maxAngle, -360.0f, 360.0f, 150.0f, 1.0f);
    properties[2] = makeViewProperty("innerRadius", type, &innerRadius, 0.0f, 100.0f, 50.0f, 1.0f);
    properties[3] = makeViewProperty("outerRadius", type, &outerRadius, 0.0f, 100.0f, 70.0f, 1.0f);
    properties[4] = makeViewProperty("arrowAngle", type, &arrowAngle, 1.0f, 120.0f, 60.0f, 1.0f);
    return 5;
}

int32_t ZQ_ShapeRotateTri::makeOutline(ZQ_Point* points, const ZQ_Rect* rect, float value, float,
                                       int32_t maxPoints)
{
    if (!points || !rect || maxPoints < 3) return 0;
    const float cx = rect->x + rect->w / 2.0f, cy = rect->y + rect->h / 2.0f;
    // Measured from 3 o'clock: the pointer's angle less a quarter turn.
    const float t = (minAngle + (maxAngle - minAngle) * value - 90.0f) * shapeRadians;
    // Both radii are percentages of half the width, whatever the height: with width 200, outer 70
    // and inner 50 the tip lies 70 px from the centre and the two edges from it are 20 px long.
    const float half = rect->w / 2.0f;
    const float ro = half * outerRadius * 0.01f;
    const float length = ro - half * innerRadius * 0.01f;
    const float ha = arrowAngle / 2.0f * shapeRadians;
    // Angles -150 and 150 at value 0.5 give 0, less the quarter turn -90 degrees: cosine 0 and
    // sine -1 put the tip straight above the centre.
    const ZQ_Point tip{cx + std::cos(t) * ro, cy + std::sin(t) * ro};
    // An inner radius above the outer one makes the length negative and turns the arrow inwards.
    points[0] = {tip.x - std::cos(t - ha) * length, tip.y - std::sin(t - ha) * length};
    points[1] = tip;
    points[2] = {tip.x - std::cos(t + ha) * length, tip.y - std::sin(t + ha) * length};
    // This repeated point is not part of the count.
    if (maxPoints >= 4) points[3] = points[2];
    return 3;
}

void ZQ_ShapeRotateTri::draw(ZQ_Context& context, const ZQ_Rect& rect, float value, float angle,
                             float opacity, const ZQ_Colour* fillColour, const ZQ_Colour*)
{
    const ZQ_ShapePaint fill(context, pick(fillColour, 0), opacity);
    ZQ_Point outline[4];
    const int32_t count = makeOutline(outline, &rect, value, angle, 4);
    if (fill.apply()) context.fillPolygon(outline, count, nullptr);
}
