// The Wire In's wire: its path between the sockets, the overlay pass (directly, or a "natural" wire
// from the image the painter made), the painter's jobs and the stacking of wires that cross.
#include "gui/modulation/ZQ_View_WireIn.h"

#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/modulation/WirePaintWorker.h"
#include "gui/modulation/WirePainting.h"
#include "gui/modulation/WirePath.h"
#include "gui/modulation/WireSettings.h"
#include "gui/modulation/ZQ_View_WireOut.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Unpacks cached images on the editor thread, for every wire of the process.
std::unique_ptr<ZQ_Context>& blitContext()
{
    static std::unique_ptr<ZQ_Context> context;
    return context;
}

float distanceToSegment(ZQ_Point p, ZQ_Point a, ZQ_Point b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float squared = dx * dx + dy * dy;
    const float t = squared > 0.0f ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0f, 1.0f) : 0.0f;
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

size_t swappedCount(void* const* swapped)
{
    size_t n = 0;
    while (n < size_t(ZQ_ViewMan::maxOverlays) && swapped[n])
        ++n;
    return n;
}

void clearSwapped(void** swapped)
{
    std::fill_n(swapped, ZQ_ViewMan::maxOverlays, nullptr);
}
} // namespace

ZQ_Rect ZQ_View_WireIn::getBoundsRect() const
{
    return pathCount > 0 ? WirePath::grown(WirePath::pathBounds(path.data(), pathCount), 8.0f) : bounds;
}

void ZQ_View_WireIn::getWirePath(const ZQ_Point*& points, int32_t& count) const
{
    points = path.data();
    count = pathCount;
}

void ZQ_View_WireIn::updateWirePath(bool recompute)
{
    if (!source || draggingPlug)
    {
        if (recompute) pathCount = WirePath::makeWirePath(path.data(), start, end);
        const ZQ_Rect area = getBoundsRect();
        if (viewMan) viewMan->invalidateRect(&area);
        return;
    }
    if (!recompute) return;
    start = centreOf(proxy ? *static_cast<ZQ_ViewControl*>(proxy) : *source);
    end = centreOf(*this);
    pathCount = WirePath::makeWirePath(path.data(), start, end);
}

void ZQ_View_WireIn::invalidateWirePath()
{
    if (!source || !viewMan) return;
    const ZQ_Rect area = getBoundsRect();
    viewMan->invalidateRect(&area);
}

void ZQ_View_WireIn::drawOverlay(ZQ_Context* context, const ZQ_Rect& clip)
{
    int32_t first = 0, last = 0;
    if (!context || !WirePath::findPathRangeInRect(clip, path.data(), pathCount, first, last)) return;
    if (source)
    {
        if (!isVisible() || !source->isVisible()) return;
        if (isNaturalAndSequenced() && !dragging)
            paintCachedWire(*context, clip);
        else
            WirePainting::paintWire(clip, *context, path.data(), pathCount, colours[slotWire]);
    }
    else if (WireSettings::drag().newWire && dragging && isVisible())
        WirePainting::paintWire(clip, *context, path.data(), pathCount, colours[slotWire]);
}

void ZQ_View_WireIn::paintCachedWire(ZQ_Context& context, const ZQ_Rect& clip)
{
    const ZQ_Rect area = getBoundsRect();
    std::unique_ptr<ZQ_Context>& blit = blitContext();
    if (blit && (blit->getWidth() != int32_t(area.w) || blit->getHeight() != int32_t(area.h))) blit.reset();
    if (!cache.hasImage() || cache.isBusy())
    {
        WirePainting::paintWire(clip, context, path.data(), pathCount, colours[slotWire]);
        queueWirePaintJob();
        return;
    }
    if (!blit && viewMan) blit.reset(viewMan->createContext(int32_t(area.w), int32_t(area.h)));
    if (blit) cache.drawInto(*blit, context, area);
}

void ZQ_View_WireIn::queueWirePaintJob()
{
    if (!colours[slotWire] || !source || !viewMan) return;
    WirePaintJob job;
    job.viewMan = viewMan;
    job.socket = this;
    job.cache = &cache;
    job.count = std::min(pathCount, WirePaintJob::maxPoints);
    job.colour = WirePainting::colourOf(colours[slotWire]);
    std::copy_n(path.begin(), job.count, job.points.begin());
    job.bounds = getBoundsRect();
    job.width = WireSettings::widthOf(WireSettings::weight());
    job.look = WirePainting::currentLook();
    WirePaintWorker::queueWirePaintJob(job);
}

ZQ_View_WireIn* ZQ_View_WireIn::findWireBeneath(ZQ_ViewControl* const* list) const
{
    if (pathCount < 1) return nullptr;
    const ZQ_Point ends[2] = {path[0], path[size_t(pathCount - 1)]};
    for (int32_t i = 0; i < ZQ_ViewMan::maxOverlays && list[i]; ++i)
    {
        auto* other = dynamic_cast<ZQ_View_WireIn*>(list[i]);
        if (!other || other == this || !other->source) continue;
        const ZQ_Point* points = nullptr;
        int32_t count = 0;
        other->getWirePath(points, count);
        // Not the end segments: wires of one socket always meet there.
        for (int32_t k = 1; k + 1 < count - 1; ++k)
            for (const ZQ_Point& p : ends)
                if (distanceToSegment(p, points[k], points[k + 1]) < 20.0f) return other;
    }
    return nullptr;
}

void ZQ_View_WireIn::overlayListChanged(ZQ_ViewControl* const* list, void** swapped, bool added, int32_t raised)
{
    if (!swapped) return;
    if (!added)
    {
        clearSwapped(swapped);
        return;
    }
    const size_t count = swappedCount(swapped);
    if (raised && std::find(swapped, swapped + count, static_cast<void*>(this)) != swapped + count)
    {
        clearSwapped(swapped);
        return;
    }
    ZQ_View_WireIn* found = list ? findWireBeneath(list) : nullptr;
    if (!found)
    {
        clearSwapped(swapped);
        return;
    }
    if (std::find(swapped, swapped + count, static_cast<void*>(found)) == swapped + count)
    {
        if (count >= size_t(maxSwapped))
        {
            ZQ_STD::logPrintf("last-swapped-list is full. will clear it and return");
            clearSwapped(swapped);
            return;
        }
        swapped[count] = found;
    }
    if (viewMan) viewMan->setOverlayControl(found, true, 1);
}
