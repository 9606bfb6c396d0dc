#include "gui/core/ZQ_DirtyRegion.h"

#include <algorithm>

namespace
{
// Merging two rectangles is worth it while the union is at most this much larger than both.
constexpr float mergeSlack = 500.0f;

float area(const ZQ_Rect& r)
{
    return r.w * r.h;
}

bool isEmpty(const ZQ_Rect& r)
{
    return area(r) < 1.0f;
}

// x and y not before the root's, the extent ending within it.
void clipToRoot(ZQ_Rect& r, const ZQ_Rect& root)
{
    if (r.x < root.x)
    {
        r.w -= root.x - r.x;
        r.x = root.x;
    }
    if (r.y < root.y)
    {
        r.h -= root.y - r.y;
        r.y = root.y;
    }
    r.w = std::min(r.w, root.x + root.w - r.x);
    r.h = std::min(r.h, root.y + root.h - r.y);
}
} // namespace

void ZQ_DirtyRegion::invalidate(ZQ_Rect r, const ZQ_Rect& rootBounds)
{
    // Each merge or absorbed slot starts over with the grown rectangle.
    for (;;)
    {
        clipToRoot(r, rootBounds);
        if (r.w < 1.0f || r.h < 1.0f) return;
        if (clip.w > 0.0f)
        {
            intersectRect(r, clip);
            if (r.w <= 0.0f || r.h <= 0.0f) return;
        }
        if (!invalidatedSinceStart)
        {
            rects[0] = r;
            invalidatedSinceStart = true;
            return;
        }
        const float a = area(r);
        int32_t freeSlot = -1;
        int32_t best = -1;
        float bestExtra = 0.0f;
        bool again = false;
        for (int32_t i = 0; i < numRects && !again; ++i)
        {
            ZQ_Rect& slot = rects[size_t(i)];
            if (isEmpty(slot))
            {
                if (freeSlot < 0) freeSlot = i;
                continue;
            }
            const float stored = area(slot);
            const ZQ_Rect both = unionRect(slot, r);
            const float u = area(both);
            if (u == stored) return; // already inside
            if (u == a || u < stored + a + mergeSlack)
            {
                r = both; // the new one holds the slot, or the two are close enough to merge
                slot = {};
                again = true;
            }
            else if (best < 0 || u - stored < bestExtra)
            {
                best = i;
                bestExtra = u - stored;
            }
        }
        if (again) continue;
        if (best >= 0 && bestExtra <= a)
        {
            ZQ_Rect& slot = rects[size_t(best)];
            r = unionRect(slot, r);
            slot = {};
            continue;
        }
        if (freeSlot >= 0)
            rects[size_t(freeSlot)] = r;
        else
            rects[size_t(best)] = unionRect(rects[size_t(best)], r);
        return;
    }
}

void ZQ_DirtyRegion::paintAll(const std::function<void(const ZQ_Rect&)>& paint)
{
    int32_t slot = paintStart;
    for (int32_t taken = 0; taken < numRects; ++taken, slot = (slot + 1) % numRects)
    {
        const ZQ_Rect r = rects[size_t(slot)];
        rects[size_t(slot)] = {};
        if (area(r) <= 1.0f) continue;
        paint(r);
    }
    paintStart = slot;
}
