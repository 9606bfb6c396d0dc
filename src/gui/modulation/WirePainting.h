#pragma once
// How a patch wire is painted: a gradient tube, a stroked line, or the filled tube of "natural" wires,
// flat or shaded per pixel. The editor thread paints with the current settings, the painter thread with
// the copy its job carries.
#include "foundation/ZQ_Point.h"
#include "foundation/ZQ_Rect.h"
#include "gui/modulation/WireSettings.h"

#include <cstdint>

class ZQ_Colour;
class ZQ_Context;

namespace WirePainting
{
// A wire's colour, straight RGBA.
struct Colour
{
    float red = 0.5019608f;
    float green = 0.5019608f;
    float blue = 0.5019608f;
    float alpha = 1.0f;
};
// The colour of a slot; mid grey without one.
Colour colourOf(const ZQ_Colour* colour);

// What a fill of the tube reads besides its path.
struct Look
{
    int32_t transparency = WireSettings::seeThru;
    WireSettings::Shading shading;
};
// The process's settings now.
Look currentLook();

inline constexpr int32_t outlineCapacity = 2000;

// The wire in the current weight and transparency, only the segments near the clip rectangle unless
// fewer than five points would remain; a null colour paints mid grey.
void paintWire(const ZQ_Rect& clip, ZQ_Context& context, const ZQ_Point* points, int32_t count,
               const ZQ_Colour* colour);
// The filled tube of a width: shaded per pixel, or flat in three layers.
void paintWireUsingFillPath(ZQ_Context& context, const ZQ_Point* points, int32_t count, const Colour& colour,
                            bool shaded, float width, const Look& look);
} // namespace WirePainting
