// The assigner's label, its hover marker, and the beam with its target marker and the highlight of the
// control under the mouse while it is dragged.
#include "gui/modulation/ZQ_View_ModAssigner.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float beamMargin = 3.0f;
constexpr float markerReach = 16.0f;
constexpr uint32_t plainTextColour = 0x808080FFu;

ZQ_Rect grown(const ZQ_Rect& r, float by)
{
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

void drawGraphic(ZQ_Graphic* graphic, ZQ_Context& context, const ZQ_Rect& where)
{
    if (graphic) graphic->drawSimple(context, where, 1.0f);
}
} // namespace

ZQ_Colour* ZQ_View_ModAssigner::findSlotColour(int32_t slot, const char* fallback, const char* last) const
{
    if (colours[slot]) return colours[slot];
    ZQ_Colour* found = viewMan ? viewMan->findColour(fallback) : nullptr;
    return found || !viewMan ? found : viewMan->findColour(last);
}

ZQ_Colour* ZQ_View_ModAssigner::beamColour() const
{
    return findSlotColour(slotModColour, "ModMatrixBeamOver", "orange");
}

ZQ_Colour* ZQ_View_ModAssigner::highlightColour() const
{
    return colours[slotBeamHighlight] ? colours[slotBeamHighlight]
                                      : findSlotColour(slotModColour, "ModMatrixBeamOver", "white");
}

void ZQ_View_ModAssigner::computeBeamBounds(bool reset)
{
    const ZQ_Point& p = mousePoint;
    const ZQ_Point& o = beamOrigin;
    ZQ_Rect r = {std::min(p.x, o.x) - beamMargin, std::min(p.y, o.y) - beamMargin,
                 std::fabs(p.x - o.x) + 2 * beamMargin, std::fabs(p.y - o.y) + 2 * beamMargin};
    if (reset) r = unionRect(r, bounds);
    r = unionRect(r, {p.x - markerReach, p.y - markerReach, 2 * markerReach, 2 * markerReach});
    if (dropTarget) r = unionRect(r, grown(dropTarget->getBounds(), beamMargin));
    beamRect = reset ? r : unionRect(beamRect, r);
}

ZQ_Point ZQ_View_ModAssigner::markerCentre() const
{
    const float y = bounds.y + bounds.h / 2.0f;
    if (mouseOverAlign == 0) return {bounds.x + bounds.h / 2.0f, y};
    if (mouseOverAlign == 2) return {bounds.x + bounds.w - bounds.h / 2.0f, y};
    return {bounds.x + bounds.w / 2.0f, y};
}

void ZQ_View_ModAssigner::draw(ZQ_Context* context)
{
    context->setFont(font);
    context->setFontSize(fontSize);
    drawGraphic(getGraphic(graphicBackground), *context, bounds);
    if (colours[slotBackground])
    {
        context->setPaintColour(colours[slotBackground]);
        context->fillRect(bounds);
    }
    drawGraphic(getGraphic(graphicForeground), *context, bounds);
    if (showing) drawGraphic(getGraphic(graphicHighlight), *context, bounds);
    ZQ_Colour* text = showing && colours[slotTextHilite] ? colours[slotTextHilite] : colours[slotText];
    if (text)
        context->setPaintColour(text);
    else
        context->setColourRGBA(plainTextColour);
    if (displayText[0])
        context->drawText(displayText, {bounds.x, bounds.y + fontVOffset, bounds.w, bounds.h}, fontAlignment,
                          fontVAlignment);
    if (hover) drawTargetMarker(context, markerCentre(), true);
    if (resolveSourceIndex() <= 0)
    {
        context->setColourRGBA(unknownSourceColour);
        context->fillRect(bounds);
    }
}

void ZQ_View_ModAssigner::drawOverlay(ZQ_Context* context, const ZQ_Rect&)
{
    if (!context || !overlay) return;
    if (dropTarget)
    {
        if (ZQ_Colour* colour = beamColour()) context->setPaintColour(colour);
        dropTarget->drawHighlight(context, false, nullptr, nullptr);
    }
    drawBeam(context, mousePoint, beamOrigin);
    drawTargetMarker(context, mousePoint, false);
}

void ZQ_View_ModAssigner::drawBeam(ZQ_Context* context, ZQ_Point from, ZQ_Point to)
{
    if (ZQ_Colour* colour = beamColour()) context->setPaintColour(colour);
    context->drawLine(from, to, 3.0f);
    if (ZQ_Colour* colour = highlightColour()) context->setPaintColour(colour);
    context->drawLine(from, to, 1.0f);
}

void ZQ_View_ModAssigner::drawTargetMarker(ZQ_Context* context, ZQ_Point centre, bool small)
{
    const float r = small ? 3.0f : 5.0f;
    const float length = small ? 4.0f : 10.0f;
    const float width = small ? 1.5f : 3.0f;
    auto pass = [&](float lineWidth)
    {
        for (int32_t quarter = 0; quarter < 4; ++quarter)
        {
            const float a = float(quarter) * 1.5707964f;
            const float s = std::sin(a), c = std::cos(a);
            context->drawLine({centre.x + r * s, centre.y - r * c},
                              {centre.x + (r + length) * s, centre.y - (r + length) * c}, lineWidth);
        }
        context->strokeCircle(centre, length / 2.0f + r, lineWidth);
    };
    if (ZQ_Colour* colour = beamColour()) context->setPaintColour(colour);
    pass(width);
    if (ZQ_Colour* colour = highlightColour()) context->setPaintColour(colour);
    pass(width / 2.0f);
}
