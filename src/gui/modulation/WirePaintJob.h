#pragma once
// One entry of the wire painter's queue: everything the painter thread reads to render a wire, copied
// on the editor thread when the job is queued.
#include "foundation/ZQ_Point.h"
#include "foundation/ZQ_Rect.h"
#include "gui/modulation/WirePainting.h"

#include <array>
#include <cstdint>

class WireImageCache;
class ZQ_GuiOwner;

struct WirePaintJob
{
    static constexpr int32_t maxPoints = 256;

    // Makes the off-screen context.
    ZQ_GuiOwner* viewMan = nullptr;
    // The socket the job is for; only compared, never followed.
    const void* socket = nullptr;
    WireImageCache* cache = nullptr;
    int32_t count = 0;
    WirePainting::Colour colour;
    std::array<ZQ_Point, maxPoints> points{};
    ZQ_Rect bounds;
    float width = 0.0f;
    WirePainting::Look look;
};
