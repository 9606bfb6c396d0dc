// The segment envelope view's drawing: the background (in the hexagonal outline when clipped), the
// segments' lines with their shapes and ratchets, the hovered segment's handles and tools, and in edit
// mode the clip outline.
#include "gui/editors/ZQ_View_SegmentEnvelope.h"

#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/editors/ZQ_SegmentShapes.h"
#include "gui/graphics/BezierPath.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Geometry.h"

namespace
{
using Data = ZQ_SegmentEnvelopeData;

constexpr uint32_t clipOutlineColour = 0xcc00ccaau;
constexpr float lineWidth = 2.0f;

void strokeSegline(ZQ_Context& context, ZQ_Colour* colour, float x, const ZQ_Rect& r)
{
    if (!colour) return;
    context.setPaintColour(colour);
    context.drawLine({x, r.y}, {x, r.y + r.h}, 1.0f);
}
} // namespace

void ZQ_View_SegmentEnvelope::draw(ZQ_Context* context)
{
    if (!context) return;
    if (source && magnifyStep < 0)
    {
        ZQ_STD::logPrintf("magnifier opened and drawing without selection");
        source->selectedSegment = 0;
        setMagnifyStep(this, source, 0);
        source->redraw();
        source->updateShapeListeners();
    }
    ZQ_Context& c = *context;
    c.pushClip();
    c.clipTo(bounds);
    applyUsageProfile();
    drawBackground(c);
    if (!isMagnifying())
    {
        for (int32_t slot = 0; slot < Data::numSlots; ++slot)
            if (data->isActive(slot)) drawSegment(c, slot);
    }
    else
        // The neighbouring groups' segments, cut by the sides; a step off the group grid may have none.
        for (const int32_t slot : {magnifyStep - Data::slotsPerGroup, magnifyStep, magnifyStep + Data::slotsPerGroup})
            if (slot >= 0 && slot < Data::numSlots && data->isActive(slot)) drawSegment(c, slot);
    if ((editFlags & editMode) && hexagonClip > 0.0f) drawClipOutline(c);
    c.popClip();
}

std::vector<ZQ_Point> ZQ_View_SegmentEnvelope::clipOutline() const
{
    std::vector<ZQ_Point> outline;
    appendHexaRectOutline(outline, hexagonClip, bounds);
    return outline;
}

void ZQ_View_SegmentEnvelope::drawBackground(ZQ_Context& context)
{
    if (ZQ_Colour* background = colours[colourBackground])
    {
        if (hexagonClip > 0.0f)
        {
            // The outline of the bounds themselves: the helper insets what it is given by a pixel.
            std::vector<ZQ_Point> outline;
            appendHexaRectOutline(outline, hexagonClip, {bounds.x - 1.0f, bounds.y - 1.0f, bounds.w + 2.0f, bounds.h + 2.0f});
            context.setPaintColour(background);
            context.fillPath(outline);
        }
        else
            ZQ_ControlDrawing::fill(context, background, bounds);
    }
    ZQ_ControlDrawing::strokeBorder(context, colours[colourBorder], bounds);
    ZQ_ControlDrawing::drawGraphic(context, graphics[0], bounds, 1.0f);
}

void ZQ_View_SegmentEnvelope::drawSegment(ZQ_Context& context, int32_t slot)
{
    const ZQ_Rect r = segmentRect(slot);
    if (!r.intersects(bounds)) return;
    strokeSegline(context, colours[colourSeglineLeft], r.x + 0.5f, r);
    strokeSegline(context, colours[colourSeglineRight], r.x + r.w - 0.5f, r);

    const bool highlighted = slot == selectedSegment ||
                             (slot == hoveredSegment && behaviour.hoverHighlight && hoveredTool == targetNone);
    if (ZQ_Colour* ink = colours[highlighted ? colourLineSelected : colourLine]) context.setPaintColour(ink);
    const auto place = [&](ZQ_Point p) -> ZQ_Point
    { return {r.x + r.w * p.x, (r.y + r.h - 1.0f) - (r.h - 2.0f) * p.y}; };
    BezierPath path;
    for (const SplineCurve& piece : ZQ_SegmentShapes::segmentShapes(*data, slot))
        path.segments.push_back({place(piece.start), place(piece.control1), place(piece.control2), place(piece.end)});
    path.joinSegments();
    if (hexagonClip > 0.0f) path.clipToPolygon(clipOutline());
    context.strokeBezierPath(path, lineWidth, false);

    if (slot == hoveredSegment) drawTools(context, slot);
}

void ZQ_View_SegmentEnvelope::drawTools(ZQ_Context& context, int32_t slot)
{
    if (isMagnifying() && slot != magnifyStep) return;
    if (!data->isActive(slot))
    {
        ZQ_STD::logPrintf("assertion failed: segment %d is not active - why painting tools for these?!?", int(slot));
        return;
    }
    const ZQ_Rect r = segmentRect(slot);
    const auto toolColour = [&](int32_t tool)
    { return colours[hoveredTool == tool ? colourToolSelected : colourTool]; };
    const auto fill = [&](ZQ_Colour* colour, const std::vector<ZQ_Point>& points)
    {
        if (!colour) return;
        context.setPaintColour(colour);
        context.fillPath(points);
    };
    const float hw = handleWidth, hh = handleHeight;
    if (behaviour.levelHandles)
    {
        const float ls = data->startLevel[slot], le = data->endLevel[slot];
        const float ts = r.y + (r.h - hh) * (1.0f - ls), te = r.y + (r.h - hh) * (1.0f - le);
        const float right = r.x + r.w;
        fill(toolColour(targetStartLevel), {{r.x, r.y + r.h * (1.0f - ls)},
                                            {r.x + hh, ts + hh},
                                            {r.x + hw, ts + hh},
                                            {r.x + hw, ts},
                                            {r.x + hh, ts}});
        fill(toolColour(targetEndLevel), {{right, r.y + r.h * (1.0f - le)},
                                          {right - hh, te + hh},
                                          {right - hw, te + hh},
                                          {right - hw, te},
                                          {right - hh, te}});
    }
    if (behaviour.toolsShown)
    {
        const float gap = (r.h - 3.0f * toolSize) / 4.0f;
        const float left = r.x + (r.w - toolSize) / 2.0f;
        for (int32_t tool = 0; tool < 3; ++tool)
            if (ZQ_Colour* colour = toolColour(targetShape + tool))
            {
                context.setPaintColour(colour);
                context.fillRect({left, r.y + float(tool + 1) * gap + float(tool) * toolSize, toolSize, toolSize});
            }
    }
}

void ZQ_View_SegmentEnvelope::drawClipOutline(ZQ_Context& context)
{
    context.setColourRGBA(clipOutlineColour);
    context.strokePath(clipOutline(), 1.0f, true);
}
