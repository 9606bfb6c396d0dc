#pragma once
// The drawing steps the simple controls share: a colour slot's fill and the border stroked half a
// pixel inside the bounds; unset colours and graphics skip their step.
#include "foundation/ZQ_Rect.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

namespace ZQ_ControlDrawing
{
inline void fill(ZQ_Context& context, ZQ_Colour* colour, const ZQ_Rect& area)
{
    if (!colour) return;
    context.setPaintColour(colour);
    context.fillRect(area);
}

inline void strokeBorder(ZQ_Context& context, ZQ_Colour* colour, const ZQ_Rect& bounds)
{
    if (!colour) return;
    context.setPaintColour(colour);
    context.strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, 1.0f);
}

inline void drawGraphic(ZQ_Context& context, ZQ_Graphic* graphic, const ZQ_Rect& area, float value)
{
    if (graphic) graphic->drawSimple(context, area, value);
}

// What a display or meter shows its value in: the background graphic at full value, the background
// colour over it, then the border.
inline void drawDisplayFrame(ZQ_Context& context, ZQ_Graphic* background, ZQ_Colour* backgroundColour,
                             ZQ_Colour* borderColour, const ZQ_Rect& bounds)
{
    drawGraphic(context, background, bounds, 1.0f);
    fill(context, backgroundColour, bounds);
    strokeBorder(context, borderColour, bounds);
}

// The value's place from minimum (0) to maximum (1); 0 for an empty range.
inline float fractionOf(float value, float minimum, float maximum)
{
    const float range = maximum - minimum;
    return range != 0.0f ? (value - minimum) / range : 0.0f;
}
} // namespace ZQ_ControlDrawing
