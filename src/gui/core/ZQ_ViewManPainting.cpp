// Invalidation and painting of the view manager: the dirty store, the paint of a rectangle through the
// drawing context, overlays, the drawing lock, the GUI scale and the status records.
#include "gui/core/ZQ_ViewMan.h"

#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

bool isSet(const ZQ_Rect& r)
{
    return r.w > 0.0f;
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

void ZQ_ViewMan::invalidateRect(const ZQ_Rect* rectangle)
{
    if (!root) return;
    const ZQ_Rect rootBounds = root->getBounds();
    ZQ_Rect r = rectangle ? *rectangle : rootBounds;
    // Each merge or absorbed slot starts over with the grown rectangle.
    for (;;)
    {
        clipToRoot(r, rootBounds);
        if (r.w < 1.0f || r.h < 1.0f) return;
        if (isSet(drawClip))
        {
            intersectRect(r, drawClip);
            if (r.w <= 0.0f || r.h <= 0.0f) return;
        }
        if (!invalidatedSinceStart)
        {
            dirtyRects[0] = r;
            invalidatedSinceStart = true;
            return;
        }
        const float a = area(r);
        int32_t freeSlot = -1;
        int32_t best = -1;
        float bestExtra = 0.0f;
        bool again = false;
        for (int32_t i = 0; i < numDirtyRects && !again; ++i)
        {
            ZQ_Rect& slot = dirtyRects[size_t(i)];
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
            ZQ_Rect& slot = dirtyRects[size_t(best)];
            r = unionRect(slot, r);
            slot = {};
            continue;
        }
        if (freeSlot >= 0)
            dirtyRects[size_t(freeSlot)] = r;
        else
            dirtyRects[size_t(best)] = unionRect(dirtyRects[size_t(best)], r);
        return;
    }
}

void ZQ_ViewMan::drawRect(const ZQ_Rect* rectangle)
{
    ZQ_Context* context = getDrawingContext();
    if (!context) return;
    auto elapsedMs = [this]
    { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(); };
    if (firstDrawTiming) ZQ_STD::logPrintf("time since ViewMan started %f", elapsedMs());
    const char* antialiasing = getStringPreference("AllViews", "Text Antialiasing", 0, "YES", 0);
    context->setTextAntialiasing(antialiasing && std::strcmp(antialiasing, "YES") == 0);
    context->beginDraw();

    auto touchesExclusion = [this](const ZQ_Rect& r)
    { return isSet(exclusionRect) && r.intersects(exclusionRect); };
    if (rectangle)
    {
        if (touchesExclusion(*rectangle))
            paintAroundExclusion(context, *rectangle, true);
        else
            paintAligned(context, *rectangle);
    }
    else
    {
        int32_t slot = paintStart;
        for (int32_t taken = 0; taken < numDirtyRects; ++taken, slot = (slot + 1) % numDirtyRects)
        {
            const ZQ_Rect r = dirtyRects[size_t(slot)];
            dirtyRects[size_t(slot)] = {};
            if (area(r) <= 1.0f) continue;
            if (touchesExclusion(r))
            {
                paintAroundExclusion(context, r, false);
                continue;
            }
            context->pushClip();
            paintAligned(context, r);
            context->popClip();
        }
        paintStart = slot;
    }

    context->endDraw();
    if (firstDrawTiming)
    {
        ZQ_STD::logPrintf("first draw time since ViewMan started %f", elapsedMs());
        firstDrawTiming = false;
    }
}

void ZQ_ViewMan::paintAligned(ZQ_Context* context, const ZQ_Rect& r)
{
    // One device pixel more on each side, so antialiased edges are repainted too.
    const float s = guiScale;
    float left = std::max(0.0f, std::floor(s * r.x) - 1.0f);
    float top = std::max(0.0f, std::floor(s * r.y) - 1.0f);
    float right = std::ceil(s * (r.x + r.w)) + 1.0f;
    float bottom = std::ceil(s * (r.y + r.h)) + 1.0f;
    if (root)
    {
        const ZQ_Rect& b = root->getBounds();
        right = std::min(right, std::ceil(s * (b.x + b.w)));
        bottom = std::min(bottom, std::ceil(s * (b.y + b.h)));
    }
    const ZQ_Rect aligned{left * inverseGUIScale, top * inverseGUIScale, (right - left) * inverseGUIScale,
                          (bottom - top) * inverseGUIScale};
    context->setClipRect(aligned);
    context->clipTo(aligned);
    paint(context, aligned, true);
}

void ZQ_ViewMan::paint(ZQ_Context* context, const ZQ_Rect& r, bool withCoverTest)
{
    bool covered = false;
    if (withCoverTest && hasActiveOverlays())
        for (int32_t i = 0; i < maxOverlays && overlays[size_t(i)]; ++i)
            if (overlayTouches(overlays[size_t(i)], r) && overlays[size_t(i)]->coversRect(r)) covered = true;
    if (!covered && root) root->drawTree(context, r, true, true, true);
    if (withCoverTest && hasActiveOverlays())
        for (int32_t i = 0; i < maxOverlays && overlays[size_t(i)]; ++i)
            if (overlayTouches(overlays[size_t(i)], r)) overlays[size_t(i)]->drawOverlay(context, r);
    drawPlatformLayer(context, r);
    presentRect(r);
}

void ZQ_ViewMan::paintAroundExclusion(ZQ_Context* context, const ZQ_Rect& r, bool withOverlays)
{
    const ZQ_Rect& e = exclusionRect;
    const float rBottom = r.y + r.h, eBottom = e.y + e.h;
    const float rRight = r.x + r.w, eRight = e.x + e.w;
    const float middleTop = std::max(r.y, e.y);
    const float middleHeight = std::min(rBottom, eBottom) - middleTop;
    // Above, below, left and right of the exclusion rectangle.
    const ZQ_Rect strips[4] = {{r.x, r.y, r.w, e.y - r.y},
                               {r.x, eBottom, r.w, rBottom - eBottom},
                               {r.x, middleTop, e.x - r.x, middleHeight},
                               {eRight, middleTop, rRight - eRight, middleHeight}};
    for (const ZQ_Rect& strip : strips)
    {
        if (strip.w <= 0.0f || strip.h <= 0.0f) continue;
        context->pushClip();
        context->clipTo(strip);
        if (root) root->drawTree(context, strip, true, true, true);
        if (withOverlays && hasActiveOverlays())
            for (int32_t i = 0; i < maxOverlays && overlays[size_t(i)]; ++i)
                if (overlayTouches(overlays[size_t(i)], strip))
                    overlays[size_t(i)]->drawOverlay(context, strip);
        drawPlatformLayer(context, strip);
        presentRect(strip);
        context->popClip();
    }
}

void ZQ_ViewMan::presentRect(const ZQ_Rect& r)
{
    const int32_t left = int32_t(std::floor(r.x * guiScale));
    const int32_t top = int32_t(std::floor(r.y * guiScale));
    const int32_t right = int32_t(std::ceil((r.x + r.w) * guiScale));
    const int32_t bottom = int32_t(std::ceil((r.y + r.h) * guiScale));
    present(left, top, right - left, bottom - top);
}

void ZQ_ViewMan::repaintAll()
{
    if (!root) return;
    const ZQ_Rect bounds = root->getBounds();
    drawRect(&bounds);
}

void ZQ_ViewMan::setDrawClipRect(const ZQ_Rect* rectangle)
{
    drawClip = rectangle ? *rectangle : ZQ_Rect{};
}

void ZQ_ViewMan::setMouseExclusionRect(const ZQ_Rect* rectangle)
{
    exclusionRect = rectangle ? *rectangle : ZQ_Rect{};
}

void ZQ_ViewMan::setDrawingLocked(bool lock)
{
    const bool wasLocked = drawingLock > 0;
    drawingLock = lock ? drawingLock + 1 : std::max(0, drawingLock - 1);
    if (wasLocked != (drawingLock > 0)) repaintAll();
}

bool ZQ_ViewMan::overlayTouches(const ZQ_ViewControl* overlay, const ZQ_Rect& r) const
{
    return overlay->getBoundsRect().intersects(r) || (overlay->getEditFlags() & ZQ_ViewControl::editMode);
}

bool ZQ_ViewMan::isCoveredByOverlay(const ZQ_Rect& rectangle)
{
    if (!hasActiveOverlays()) return false;
    for (int32_t i = 0; i < maxOverlays && overlays[size_t(i)]; ++i)
        if (overlayTouches(overlays[size_t(i)], rectangle) && overlays[size_t(i)]->coversRect(rectangle))
            return true;
    return false;
}

void ZQ_ViewMan::setOverlayControl(ZQ_ViewControl* control, bool add, int32_t argument)
{
    if (!control) return;
    if (!overlays)
    {
        overlays = std::make_unique<ZQ_ViewControl*[]>(size_t(maxOverlays));
        overlayCompanions = std::make_unique<void*[]>(size_t(maxOverlays));
    }
    removeOverlayControl(control);
    if (!add)
    {
        control->overlayListChanged(overlays.get(), overlayCompanions.get(), false, argument);
        return;
    }
    // Before the first larger z order, so equal ones keep the order they were added in.
    const int32_t level = control->getZOrder();
    int32_t at = 0;
    while (at < maxOverlays && overlays[size_t(at)] && overlays[size_t(at)]->getZOrder() <= level)
        ++at;
    if (at == maxOverlays) return;
    for (int32_t i = maxOverlays - 1; i > at; --i)
        overlays[size_t(i)] = overlays[size_t(i - 1)];
    overlays[size_t(at)] = control;
    control->overlayListChanged(overlays.get(), overlayCompanions.get(), true, argument);
}

bool ZQ_ViewMan::removeOverlayControl(ZQ_ViewControl* control)
{
    const int32_t at = getOverlayIndex(control);
    if (at < 0) return false;
    int32_t i = at;
    for (; i + 1 < maxOverlays && overlays[size_t(i + 1)]; ++i)
        overlays[size_t(i)] = overlays[size_t(i + 1)];
    overlays[size_t(i)] = nullptr;
    return true;
}

int32_t ZQ_ViewMan::getOverlayIndex(const ZQ_ViewControl* control) const
{
    if (!overlays || !control) return -1;
    for (int32_t i = 0; i < maxOverlays && overlays[size_t(i)]; ++i)
        if (overlays[size_t(i)] == control) return i;
    return -1;
}

ZQ_ViewControl* ZQ_ViewMan::getOverlay(int32_t index) const
{
    return overlays && index >= 0 && index < maxOverlays ? overlays[size_t(index)] : nullptr;
}

void ZQ_ViewMan::setGUIScale(float scale)
{
    if (!(scale > 0.0f)) return;
    guiScale = scale;
    inverseGUIScale = 1.0f / scale;
    const ZQ_Rect bounds = root ? root->getBounds() : ZQ_Rect{};
    const float width = std::floor(scale * bounds.w);
    const float height = std::floor(scale * bounds.h);
    // The debug log, not standard output: a plug-in's standard output is the host's.
    ZQ_STD::logPrintf("ZQ_ViewMan::setGUIScale %f %f", double(width), double(height));
    if (ZQ_Context* context = getDrawingContext()) context->setScale(scale, width, height);
    if (viewInterface) viewInterface->requestWindowSize(int32_t(width), int32_t(height));
    broadcast(0, ZQ_Message_ScaleChanged, 0, nullptr);
    repaintAll();
}

void ZQ_ViewMan::setWindowOrigin(float x, float y)
{
    if (!root) return;
    windowOrigin = {x - root->getBounds().x, y - root->getBounds().y};
    if (ZQ_Context* context = getDrawingContext()) context->setDeviceOffset(x, y);
}

void ZQ_ViewMan::setStatusInfoState(int32_t number, bool on)
{
    if (number < 0 || number >= numStatusInfos) return;
    statusShown[number] = on;
    if (firstStatusDisplay)
        firstStatusDisplay->receiveMessage(this, ZQ_Message_StatusInfo, number, &statusInfos[number]);
}
