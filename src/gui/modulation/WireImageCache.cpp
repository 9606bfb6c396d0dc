#include "gui/modulation/WireImageCache.h"

#include "gui/graphics/ZQ_Context.h"

void WireImageCache::replace(const ZQ_Context& picture)
{
    std::lock_guard<std::mutex> hold(mutex);
    image.clear();
    image.build(picture);
    shown = false;
}

void WireImageCache::setBusy(bool on)
{
    std::lock_guard<std::mutex> hold(mutex);
    busy = on;
}

bool WireImageCache::isBusy() const
{
    std::lock_guard<std::mutex> hold(mutex);
    return busy;
}

bool WireImageCache::hasImage() const
{
    std::lock_guard<std::mutex> hold(mutex);
    return image.isBuilt();
}

bool WireImageCache::isShown() const
{
    std::lock_guard<std::mutex> hold(mutex);
    return shown;
}

void WireImageCache::drawInto(ZQ_Context& blit, ZQ_Context& target, const ZQ_Rect& bounds)
{
    std::lock_guard<std::mutex> hold(mutex);
    blit.clear();
    image.writeInto(blit);
    shown = true;
    blit.drawInto(&target, bounds, 0);
}
