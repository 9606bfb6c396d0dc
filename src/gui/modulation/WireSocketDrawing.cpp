/*
 * Draws a socket from back to front, plug, ring, then frame, leaving out a part whose pointer is
 * null, and builds the names of the wire colours.
 */
#include "gui/modulation/WireSocketDrawing.h"

#include "foundation/ZQ_Rect.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstdint>
#include <cstdio>

namespace WireSocketDrawing
{
void drawSocket(ZQ_Context& context, const ZQ_Rect& bounds, ZQ_Graphic* plug, ZQ_Colour* ring, ZQ_Colour* inner)
{
    if (plug) plug->drawSimple(context, bounds, 1.0f);
    if (ring)
    {
        context.setPaintColour(ring);
        context.fillRect(bounds);
    }
    if (inner)
    {
        context.setPaintColour(inner);
        // Half a pixel in, a stroke of 1 covers whole pixels: with x = 0 and w = 10 its centre
        // runs from 0.5 to 9.5.
        context.strokeRect({bounds.x + 0.5f, bounds.y + 0.5f, bounds.w - 1.0f, bounds.h - 1.0f}, 1.0f);
    }
}

void colourName(char (&name)[colourNameSize], int32_t index)
{
    std::snprintf(name, sizeof name, "WireC%d", int(index + 1));
}
} // namespace WireSocketDrawing
