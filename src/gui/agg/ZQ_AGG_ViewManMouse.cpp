// Presses and double clicks, the threshold of an armed drag, the end of a gesture, the sessions of
// outgoing and incoming drags and the picture of a dragged item.
#include "gui/agg/ZQ_AGG_ViewMan.h"

#include "formats/common/ZQ_DropTarget.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_Clock.h"
#include "platform/ZQ_WindowBackend.h"

#include <cmath>

uint32_t ZQ_AGG_ViewMan::getDoubleClickTime()
{
    ZQ_WindowBackend* backend = ZQ_WindowBackend::current();
    return backend ? backend->getDoubleClickTime() : ZQ_WindowBackend::defaultDoubleClickTime;
}

bool ZQ_AGG_ViewMan::handleMouseDown(ZQ_Point point, int32_t modifiers)
{
    if (pressTextEntry(toGUIPoint(point), modifiers)) return false;
    const uint32_t now = ZQ_Clock::getTickCount();
    // The press fields stay as they were, so a third press within the time of the first is a double
    // click again.
    if (point.x == lastPressPoint.x && point.y == lastPressPoint.y &&
        uint32_t(now - lastPressTick) <= getDoubleClickTime())
    {
        handleDoubleClick(point, modifiers);
        return false;
    }
    pressPosition = toGUIPoint(point);
    pressTime = ZQ_Clock::getNanoseconds();
    lastPressPoint = point;
    lastPressTick = now;
    const bool capture = ZQ_ViewMan::handleMouseDown(point, modifiers);
    // A menu the press opened holds the pointer and the keys: the editor's window must not take them.
    return capture && !shownMenu;
}

void ZQ_AGG_ViewMan::handleMouseDrag(ZQ_Point point)
{
    mouseDragWithDragDrop(point);
}

bool ZQ_AGG_ViewMan::mouseDragWithDragDrop(ZQ_Point point)
{
    bool started = false;
    const ZQ_DragDrop::SessionCore& session = *getDragSession().getCore();
    if (session.clipboard.initiator)
    {
        const ZQ_Point p = toGUIPoint(point);
        const ZQ_ViewControl* root = getRootControl();
        const ZQ_Rect bounds = root ? root->getBounds() : ZQ_Rect{};
        const bool inside = p.x >= bounds.x && p.x <= bounds.x + bounds.w && p.y >= bounds.y &&
                            p.y <= bounds.y + bounds.h;
        const bool farEnough = ZQ_Clock::getNanoseconds() - pressTime >= dragDelayNanoseconds &&
                               std::fabs(p.y - pressPosition.y) + std::fabs(p.x - pressPosition.x) >= dragDistance;
        if ((!inside || farEnough) && session.state == ZQ_DragDrop::SessionCore::Armed && dropTarget)
        {
            dropTarget->performSystemDrag();
            started = true;
        }
    }
    ZQ_ViewMan::handleMouseDrag(point);
    return started;
}

void ZQ_AGG_ViewMan::handleMouseUp(ZQ_Point point, int32_t modifiers)
{
    ZQ_ViewMan::handleMouseUp(point, modifiers);
    resetDragSession();
}

void ZQ_AGG_ViewMan::resetDragSession()
{
    // This window system's drag ends on the host's loop, after the release: the window resets the
    // session then.
    if (dropTarget && dropTarget->isInSystemDrag()) return;
    getDragSession().getCore()->reset();
}

ZQ_DragDrop::Session* ZQ_AGG_ViewMan::startDragSession(ZQ_Clipboard::Initiator* source)
{
    ZQ_DragDrop::SessionCore& session = *getDragSession().getCore();
    session.clipboard.clear();
    session.fileCount = 0;
    session.clipboard.initiator = source;
    session.state = ZQ_DragDrop::SessionCore::Armed;
    setTracking(true);
    return &getDragSession();
}

void ZQ_AGG_ViewMan::handleDragEnter(ZQ_DragDrop::Session& session)
{
    ZQ_ViewMan::handleDragEnter(session);
    setTracking(true);
}

ZQ_DragImage ZQ_AGG_ViewMan::renderDragImage(const ZQ_Clipboard::DragImageRecord& record)
{
    const float scale = getGUIScale();
    const auto width = int32_t(std::ceil(record.row.w * scale));
    const auto height = int32_t(std::ceil(record.row.h * scale));
    if (width <= 0 || height <= 0) return {};
    ZQ_AGG_Context surface(width, height);
    surface.setScale(scale, 0.0f, 0.0f);
    // The row's corner is the picture's.
    auto local = [&record](ZQ_Rect rect)
    {
        rect.x -= record.row.x;
        rect.y -= record.row.y;
        return rect;
    };
    surface.beginDraw();
    surface.setColourRGBA(record.backgroundColour);
    surface.fillRect(local(record.row));
    if (record.iconGraphic) record.iconGraphic->drawSimple(surface, local(record.icon), 1.0f);
    if (!record.text.empty())
    {
        ZQ_Rect text = local(record.textRect);
        if (text.w <= 0.0f) text.w = record.row.w - text.x;
        surface.setFont(getEditFont());
        surface.setFontSize(record.textSize);
        surface.setColourRGBA(record.textColour);
        surface.drawText(record.text.c_str(), text, 0, 1);
    }
    surface.endDraw();
    ZQ_DragImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(surface.getPixels() + size_t(y) * size_t(surface.getStride()), width,
                    image.pixels.data() + size_t(y) * size_t(width));
    return image;
}
