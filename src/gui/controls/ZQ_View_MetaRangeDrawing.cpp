// The meta range's picture: the target's sliding scale, the source's effect line, the frame with its
// centre line and the two offset pointers.
#include "gui/controls/ZQ_View_MetaRange.h"

#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cmath>

namespace
{
enum MetaRangeColours
{
    metaRangeColourBackground = 0,
    metaRangeColourBorder = 1,
    metaRangeColourValue = 2,
    metaRangeColourMetaLine = 3,
};
constexpr float lineWidth = 0.8f;
constexpr float pointerHalfWidth = 3.5f;

// An edge on the device's pixel grid.
float snapped(float edge, float scale)
{
    return std::floor(scale * edge) / scale;
}
} // namespace

void ZQ_View_MetaRange::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    const float cx = b.x + b.w * 0.5f, cy = b.y + b.h * 0.5f;
    if (ZQ_Colour* background = getColour(metaRangeColourBackground))
    {
        context->setPaintColour(background);
        context->fillRect(b);
    }
    if (ZQ_Graphic* background = getGraphic(0)) background->drawSimple(*context, b, 1.0f);
    if (ZQ_Rect r; targetScaleRect(r))
    {
        const float s = context->getScale();
        const float left = snapped(r.x, s), top = snapped(r.y, s);
        getGraphic(3 + bipolar)->drawSimple(*context, {left, top, snapped(r.x + r.w, s) - left, snapped(r.y + r.h, s) - top},
                                            1.0f);
    }
    if (ZQ_Colour* line = getColour(metaRangeColourMetaLine); line && target && source)
    {
        const float reach = sourceValue >= 0.0f ? (upperRange.maxValue != 0.0f ? upper / upperRange.maxValue : 0.0f)
                                                : (lowerRange.minValue != 0.0f ? lower / lowerRange.minValue : 0.0f);
        context->setPaintColour(line);
        context->drawLine({cx, cy}, {cx + (b.w - 7.0f) * reach * sourceValue * 0.005f, cy}, lineWidth);
    }
    if (ZQ_Colour* border = getColour(metaRangeColourBorder))
    {
        context->setPaintColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, lineWidth);
        context->drawLine({cx, b.y + 0.5f}, {cx, b.y + b.h - 0.5f}, lineWidth);
    }
    if (ZQ_Colour* value = getColour(metaRangeColourValue))
    {
        const float xu = scaleX(upper, upperRange.minValue, upperRange.maxValue);
        const float xl = scaleX(lower, lowerRange.minValue, lowerRange.maxValue);
        const ZQ_Point upperPointer[3] = {{xu - pointerHalfWidth, b.y}, {xu, cy}, {xu + pointerHalfWidth, b.y}};
        const ZQ_Point lowerPointer[3] = {
            {xl + pointerHalfWidth, b.y + b.h}, {xl, cy}, {xl - pointerHalfWidth, b.y + b.h}};
        context->fillPolygonWithColour(upperPointer, 3, value);
        context->fillPolygonWithColour(lowerPointer, 3, value);
    }
}
