#include "gui/core/ZQ_OverlayList.h"

#include "gui/core/ZQ_ViewControl.h"

void ZQ_OverlayList::prepare()
{
    if (overlays) return;
    overlays = std::make_unique<ZQ_ViewControl*[]>(size_t(maxOverlays));
    companions = std::make_unique<void*[]>(size_t(maxOverlays));
}

bool ZQ_OverlayList::insert(ZQ_ViewControl* control)
{
    const int32_t level = control->getZOrder();
    int32_t at = 0;
    while (at < maxOverlays && overlays[size_t(at)] && overlays[size_t(at)]->getZOrder() <= level)
        ++at;
    if (at == maxOverlays) return false;
    for (int32_t i = maxOverlays - 1; i > at; --i)
        overlays[size_t(i)] = overlays[size_t(i - 1)];
    overlays[size_t(at)] = control;
    return true;
}

bool ZQ_OverlayList::remove(const ZQ_ViewControl* control)
{
    const int32_t at = indexOf(control);
    if (at < 0) return false;
    int32_t i = at;
    for (; i + 1 < maxOverlays && overlays[size_t(i + 1)]; ++i)
        overlays[size_t(i)] = overlays[size_t(i + 1)];
    overlays[size_t(i)] = nullptr;
    return true;
}

int32_t ZQ_OverlayList::indexOf(const ZQ_ViewControl* control) const
{
    if (!overlays || !control) return -1;
    for (int32_t i = 0; i < maxOverlays && overlays[size_t(i)]; ++i)
        if (overlays[size_t(i)] == control) return i;
    return -1;
}

ZQ_ViewControl* ZQ_OverlayList::get(int32_t index) const
{
    return overlays && index >= 0 && index < maxOverlays ? overlays[size_t(index)] : nullptr;
}

void ZQ_OverlayList::reset()
{
    overlays.reset();
    companions.reset();
}
