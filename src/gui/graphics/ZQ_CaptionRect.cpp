#include "gui/graphics/ZQ_CaptionRect.h"

#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_RoundRect.h"

#include <algorithm>
#include <cstdio>
#include <utility>

ZQ_CaptionRect::ZQ_CaptionRect(ZQ_GuiOwner* owner, int32_t themeIndex) : ZQ_Shape(owner, themeIndex)
{
    char text[nameSize];
    std::snprintf(text, sizeof text, "%s %d", "Captioned Rect", int(id));
    setName(text);
}

int32_t ZQ_CaptionRect::getOwnParams(OwnParam* out)
{
    out[0] = {"border", "border", "border", -1, &border, 0.01f, 0.0f, 1.0f};
    out[1] = {"radius", "radius", "radius", -1, &radius, 0.01f, 0.0f, 1.0f};
    out[2] = {"caption", "caption", "caption", -1, &caption, 1.0f, 5.0f, 100.0f};
    return 3;
}

void ZQ_CaptionRect::draw(ZQ_Context& context, const ZQ_Rect& rect, float, float, float,
                          const ZQ_Colour* bodyColour, const ZQ_Colour* bandColour)
{
    // The context borrows paint colours and never changes them.
    auto* body = const_cast<ZQ_Colour*>(pick(bodyColour, 0));
    auto* band = const_cast<ZQ_Colour*>(pick(bandColour, 1));
    const ZQ_BorderRadius sizes(border, radius, rect.w, rect.h);
    if (int32_t(sizes.radius) == 0)
        drawSquare(context, rect, sizes.border, body, band);
    else
        drawRounded(context, rect, sizes.border, sizes.halfBorderRadius(), body, band);
}

void ZQ_CaptionRect::drawSquare(ZQ_Context& context, const ZQ_Rect& rect, float b, ZQ_Colour* body,
                                ZQ_Colour* band) const
{
    const ZQ_Rect inner{rect.x + b, rect.y + b, rect.w - 2.0f * b, rect.h - 2.0f * b};
    const float bandHeight = std::min(caption, inner.h);
    if (band)
    {
        context.setPaintColour(band);
        context.fillRect({inner.x, inner.y, inner.w, bandHeight});
    }
    if (body && inner.h - bandHeight > 0.0f)
    {
        context.setPaintColour(body);
        context.fillRect({inner.x, inner.y + bandHeight, inner.w, inner.h - bandHeight});
    }
    ZQ_Colour* frame = colours[2];
    if (!frame) return;
    const ZQ_Rect f{rect.x + b / 2.0f, rect.y + b / 2.0f, rect.w - b, rect.h - b};
    context.setPaintColour(frame);
    if (ZQ_Colour* shade = colours[3])
    {
        const ZQ_Point upperLeft[3] = {{f.x, f.y + f.h}, {f.x, f.y}, {f.x + f.w, f.y}};
        const ZQ_Point lowerRight[3] = {{f.x, f.y + f.h}, {f.x + f.w, f.y + f.h}, {f.x + f.w, f.y}};
        context.strokePolyline(upperLeft, 3, b, false);
        context.setPaintColour(shade);
        context.strokePolyline(lowerRight, 3, b, false);
    }
    else
        context.strokeRect(f, b);
}

void ZQ_CaptionRect::drawRounded(ZQ_Context& context, const ZQ_Rect& rect, float b, float r, ZQ_Colour* body,
                                 ZQ_Colour* band) const
{
    ZQ_Point outline[320];
    const ZQ_Rect f{rect.x + b / 2.0f, rect.y + b / 2.0f, rect.w - b, rect.h - b};
    const int32_t m = makeRoundRectPoints(outline, f, r);
    // Below a radius of 2 the outline is the four corners from the top-left downwards, square: clockwise
    // from the top-left its first half is the top edge, as for rounded corners, and no corner lies above
    // the caption's line.
    if (m == 4) std::swap(outline[1], outline[3]);
    const float corner = m == 4 ? 0.0f : r;
    const int32_t half = m / 2;
    const float e = std::max(std::min(caption - corner, rect.h - corner), 1.0f);
    ZQ_Point part[322];
    if (band)
    {
        std::copy(outline, outline + half, part);
        part[half] = {outline[half - 1].x, outline[half - 1].y + e};
        part[half + 1] = {outline[0].x, outline[0].y + e};
        context.setPaintColour(band);
        context.fillPolygon(part, half + 2, nullptr);
    }
    if (body)
    {
        part[0] = {outline[0].x, outline[0].y + e};
        part[1] = {outline[half - 1].x, outline[half - 1].y + e};
        std::copy(outline + half, outline + m, part + 2);
        context.setPaintColour(body);
        context.fillPolygon(part, half + 2, nullptr);
    }
    strokeFrame(context, outline, m, b);
}

void ZQ_CaptionRect::strokeFrame(ZQ_Context& context, const ZQ_Point* outline, int32_t m, float b) const
{
    ZQ_Colour* frame = colours[2];
    if (!frame) return;
    context.setPaintColour(frame);
    ZQ_Colour* shade = colours[3];
    if (!shade)
    {
        context.strokePolyline(outline, m, b, true);
        return;
    }
    // From the middle of the bottom-left corner through the top-left to the middle of the top-right, then
    // on round the other side; the four corners alone split at the bottom-left and top-right corners.
    const int32_t half = m / 2;
    const int32_t k = std::max(m / 8, 1);
    ZQ_Point part[322];
    for (int32_t i = 0; i <= half; ++i)
        part[i] = outline[(m - k + i) % m];
    context.strokePolyline(part, half + 1, b, false);
    context.setPaintColour(shade);
    for (int32_t i = 0; i <= half; ++i)
        part[i] = outline[(half - k + i) % m];
    context.strokePolyline(part, half + 1, b, false);
}
