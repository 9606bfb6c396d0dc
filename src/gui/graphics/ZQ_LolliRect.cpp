/*
 * Paints a rounded rectangle from back to front: shadow layers, then the body fill, then the
 * border, all through one outline buffer that is refilled for each shape. The shadow takes its
 * room from the given rectangle, so a larger one makes the body smaller. A part whose colour is
 * null is left out.
 */
#include "gui/graphics/ZQ_LolliRect.h"

#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_RoundRect.h"

#include <cstdio>

ZQ_LolliRect::ZQ_LolliRect(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Shape(owner, themeIndex)
{
    char text[nameSize];
    std::snprintf(text, sizeof text, "%s %d", "Lolli Rect", int(id));
    setName(text);
}

int32_t ZQ_LolliRect::getOwnParams(OwnParam* out)
{
    out[0] = {"border", "border", "border", -1, &border, 0.01f, 0.0f, 1.0f};
    out[1] = {"radius", "radius", "radius", -1, &radius, 0.01f, 0.0f, 1.0f};
    out[2] = {"shadowSize", "shadowSize", "shadowSize", -1, &shadowSize, 0.01f, 0.0f, 1.0f};
    out[3] = {"shadowAlpha", "shadowAlpha", "shadowAlpha", -1, &shadowAlpha, 0.01f, 0.0f, 1.0f};
    return 4;
}

void ZQ_LolliRect::draw(ZQ_Context& context, const ZQ_Rect& rect, float, float, float, const ZQ_Colour*,
                        const ZQ_Colour*)
{
    // A side below 16 drops the shadow, and the body then keeps the full rectangle.
    const int32_t s = rect.w >= 16.0f && rect.h >= 16.0f ? truncatedWithin(shadowSize * 10.0f, 0, 10) : 0;
    const float shift = float(s);
    const ZQ_Rect body{rect.x, rect.y, rect.w - shift, rect.h - shift};
    const ZQ_BorderRadius sizes(border, radius, body.w, body.h);
    ZQ_Point outline[256];
    if (const ZQ_Colour* shadow = colours[2]; s != 0 && shadow)
    {
        // With shadowSize 0.4, s is 4: the first layer ends 2 pixels short of the rectangle's
        // right and bottom edges, and the single further layer 1 pixel short, so the shadow stays
        // inside. At s = 10 four further layers follow.
        ZQ_Rect layer{rect.x + 1.5f * shift, rect.y + 1.5f * shift, body.w - shift, body.h - shift};
        float alpha = shadowAlpha;
        context.setColour(shadow->getRed(), shadow->getGreen(), shadow->getBlue(), alpha);
        context.fillPolygon(outline, makeRoundRectPoints(outline, layer, sizes.radius), nullptr);
        // Each further layer is one pixel larger all round and fainter.
        for (int32_t i = 1; i < s / 2; ++i)
        {
            layer = {layer.x - 1.0f, layer.y - 1.0f, layer.w + 2.0f, layer.h + 2.0f};
            alpha *= 0.707f;
            context.setColour(shadow->getRed(), shadow->getGreen(), shadow->getBlue(), alpha);
            context.fillPolygon(outline, makeRoundRectPoints(outline, layer, sizes.radius + 1.0f), nullptr);
        }
    }
    // Fill and border share these points, so the border must come second to lie over the edge of
    // the fill.
    const int32_t count = makeRoundRectPoints(outline, sizes.halfBorderRect(body), sizes.halfBorderRadius());
    if (colours[0])
    {
        context.setPaintColour(colours[0]);
        context.fillPolygon(outline, count, nullptr);
    }
    if (colours[1])
    {
        context.setPaintColour(colours[1]);
        context.strokePolyline(outline, count, sizes.border, true);
    }
}
