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
} // namespace ZQ_ControlDrawing
