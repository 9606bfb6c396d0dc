#pragma once
// The one look of both wire sockets: the plug graphic over the bounds, a filled ring and an inner frame.
#include <cstdint>

class ZQ_Colour;
class ZQ_Context;
class ZQ_Graphic;
struct ZQ_Rect;

namespace WireSocketDrawing
{
void drawSocket(ZQ_Context& context, const ZQ_Rect& bounds, ZQ_Graphic* plug, ZQ_Colour* ring, ZQ_Colour* inner);
// Room for "WireC" and any int32 index.
inline constexpr int32_t colourNameSize = 24;
// "WireC1" .. "WireC6" for the colour indexes 0..5.
void colourName(char (&name)[colourNameSize], int32_t index);
} // namespace WireSocketDrawing
