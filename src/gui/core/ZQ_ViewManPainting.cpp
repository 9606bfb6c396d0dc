// Painting of the view manager: the dirty store's rectangles and a rectangle asked for, painted through
// the drawing context with the overlays, the drawing lock, the GUI scale and the status records.
#include "gui/core/ZQ_ViewMan.h"

#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ZQ_ViewMan::invalidateRect(const ZQ_Rect* rectangle)
{
    if (!root) return;
    const ZQ_Rect rootBounds = root->getBounds();
    dirtyRegion.invalidate(rectangle ? *rectangle : rootBounds, rootBounds);
}

void ZQ_ViewMan::drawRect(const ZQ_Rect* rectangle)
{
    ZQ_Context* context = getDrawingContext();
    if (!context) return;
    auto elapsedMs = [this]
    { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - paintState.started).count(); };
    if (paintState.firstDrawTiming) ZQ_STD::logPrintf("time since ViewMan started %f", elapsedMs());
    const char* antialiasing = getStringPreference("AllViews", "Text Antialiasing", 0, "YES", 0);
    context->setTextAntialiasing(antialiasing && std::strcmp(antialiasing, "YES") == 0);
    context->beginDraw();

    auto touchesExclusion = [this](const ZQ_Rect& r)
    { return paintState.exclusionRect.w > 0.0f && r.intersects(paintState.exclusionRect); };
    if (rectangle)
    {
        if (touchesExclusion(*rectangle))
            paintAroundExclusion(context, *rectangle, true);
        else
            paintAligned(context, *rectangle);
    }
    else
    {
        dirtyRegion.paintAll(
            [&](const ZQ_Rect& r)
            {
                if (touchesExclusion(r))
                {
                    paintAroundExclusion(context, r, false);
                    return;
                }
                context->pushClip();
                paintAligned(context, r);
                context->popClip();
            });
    }

    context->endDraw();
    if (paintState.firstDrawTiming)
    {
        ZQ_STD::logPrintf("first draw time since ViewMan started %f", elapsedMs());
        paintState.firstDrawTiming = false;
    }
}

void ZQ_ViewMan::paintAligned(ZQ_Context* context, const ZQ_Rect& r)
{
    // One device pixel more on each side, so antialiased edges are repainted too.
    const float s = mapping.guiScale;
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
    const ZQ_Rect aligned{left * mapping.inverseGUIScale, top * mapping.inverseGUIScale, (right - left) * mapping.inverseGUIScale,
                          (bottom - top) * mapping.inverseGUIScale};
    context->setClipRect(aligned);
    context->clipTo(aligned);
    paint(context, aligned, true);
}

void ZQ_ViewMan::paint(ZQ_Context* context, const ZQ_Rect& r, bool withCoverTest)
{
    bool covered = false;
    if (withCoverTest && hasActiveOverlays())
        for (int32_t i = 0; ZQ_ViewControl* overlay = overlays.get(i); ++i)
            if (overlayTouches(overlay, r) && overlay->coversRect(r)) covered = true;
    if (!covered && root) root->drawTree(context, r, true, true, true);
    if (withCoverTest && hasActiveOverlays())
        for (int32_t i = 0; ZQ_ViewControl* overlay = overlays.get(i); ++i)
            if (overlayTouches(overlay, r)) overlay->drawOverlay(context, r);
    drawPlatformLayer(context, r);
    presentRect(r);
}

void ZQ_ViewMan::paintAroundExclusion(ZQ_Context* context, const ZQ_Rect& r, bool withOverlays)
{
    const ZQ_Rect& e = paintState.exclusionRect;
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
            for (int32_t i = 0; ZQ_ViewControl* overlay = overlays.get(i); ++i)
                if (overlayTouches(overlay, strip))
                    overlay->drawOverlay(context, strip);
        drawPlatformLayer(context, strip);
        presentRect(strip);
        context->popClip();
    }
}

void ZQ_ViewMan::presentRect(const ZQ_Rect& r)
{
    const int32_t left = int32_t(std::floor(r.x * mapping.guiScale));
    const int32_t top = int32_t(std::floor(r.y * mapping.guiScale));
    const int32_t right = int32_t(std::ceil((r.x + r.w) * mapping.guiScale));
    const int32_t bottom = int32_t(std::ceil((r.y + r.h) * mapping.guiScale));
    present(left, top, right - left, bottom - top);
}

void ZQ_ViewMan::repaintAll()
{
    if (!root) return;
    const ZQ_Rect bounds = root->getBounds();
    drawRect(&bounds);
}

void ZQ_ViewMan::setMouseExclusionRect(const ZQ_Rect* rectangle)
{
    paintState.exclusionRect = rectangle ? *rectangle : ZQ_Rect{};
}

void ZQ_ViewMan::setDrawingLocked(bool lock)
{
    const bool wasLocked = paintState.drawingLock > 0;
    paintState.drawingLock = lock ? paintState.drawingLock + 1 : std::max(0, paintState.drawingLock - 1);
    if (wasLocked != (paintState.drawingLock > 0)) repaintAll();
}

bool ZQ_ViewMan::overlayTouches(const ZQ_ViewControl* overlay, const ZQ_Rect& r) const
{
    return overlay->getBoundsRect().intersects(r) || (overlay->getEditFlags() & ZQ_ViewControl::editMode);
}

bool ZQ_ViewMan::isCoveredByOverlay(const ZQ_Rect& rectangle)
{
    if (!hasActiveOverlays()) return false;
    for (int32_t i = 0; ZQ_ViewControl* overlay = overlays.get(i); ++i)
        if (overlayTouches(overlay, rectangle) && overlay->coversRect(rectangle))
            return true;
    return false;
}

void ZQ_ViewMan::setOverlayControl(ZQ_ViewControl* control, bool add, int32_t argument)
{
    if (!control) return;
    overlays.prepare();
    overlays.remove(control);
    if (!add)
    {
        control->overlayListChanged(overlays.getTable(), overlays.getCompanions(), false, argument);
        return;
    }
    if (overlays.insert(control))
        control->overlayListChanged(overlays.getTable(), overlays.getCompanions(), true, argument);
}

bool ZQ_ViewMan::removeOverlayControl(ZQ_ViewControl* control)
{
    return overlays.remove(control);
}

void ZQ_ViewMan::setGUIScale(float scale)
{
    if (!(scale > 0.0f)) return;
    mapping.guiScale = scale;
    mapping.inverseGUIScale = 1.0f / scale;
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
    mapping.windowOrigin = {x - root->getBounds().x, y - root->getBounds().y};
    if (ZQ_Context* context = getDrawingContext()) context->setDeviceOffset(x, y);
}

void ZQ_ViewMan::setStatusInfoState(int32_t number, bool on)
{
    if (!statusRecords.setShown(number, on)) return;
    if (anchors.firstStatusDisplay)
        anchors.firstStatusDisplay->receiveMessage(this, ZQ_Message_StatusInfo, number, statusRecords.get(number));
}
