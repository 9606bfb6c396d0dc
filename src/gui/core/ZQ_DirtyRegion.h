#pragma once
// The editor's dirty store: the rectangles invalidations collect in until the timer paints them, merged
// where the union costs little, and the clip an invalidation is cut to.
#include "foundation/ZQ_Rect.h"

#include <array>
#include <cstdint>
#include <functional>

class ZQ_DirtyRegion
{
  public:
    static constexpr int32_t numRects = 8;

    // The rectangle cut to the root's bounds and the clip, then stored, merged or absorbed.
    void invalidate(ZQ_Rect rectangle, const ZQ_Rect& rootBounds);
    // Empties every slot in turn, from where the last pass began, and paints those with an area.
    void paintAll(const std::function<void(const ZQ_Rect&)>& paint);
    void clear() { rects.fill(ZQ_Rect{}); }
    const std::array<ZQ_Rect, numRects>& getRects() const { return rects; }
    bool isInvalidatedSinceStart() const { return invalidatedSinceStart; }
    // Null clears it.
    void setClip(const ZQ_Rect* rectangle) { clip = rectangle ? *rectangle : ZQ_Rect{}; }

  private:
    std::array<ZQ_Rect, numRects> rects{};
    ZQ_Rect clip;
    bool invalidatedSinceStart = false;
    int32_t paintStart = 0; // the round-robin slot the next paint of the store begins at
};
