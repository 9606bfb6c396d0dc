// The pane's mouse: page layers, dragging a movable pane inside its parent, reordering rack members
// by their edges, and passing other clicks on to the parent.
#include "gui/core/ZQ_View_Pane.h"

#include "formats/common/ZQ_View_Interface.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// How close to its top or bottom edge a click on a rack member reorders it.
constexpr float rackEdgeReach = 7.0f;

// Only one drag runs at a time, whichever pane it moves.
struct DragRecord
{
    ZQ_Point start;
    ZQ_Rect startBounds;
};
DragRecord drag;

// The start plus the delta, kept inside [low, high - size]; a pane larger than its parent ends flush
// with the far edge.
float keepInside(float start, float delta, float size, float low, float high)
{
    float at = std::max(start + delta, low);
    if (at + size > high) at = high - size;
    return at;
}
} // namespace

bool ZQ_View_Pane::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & modifierSecondary) return showContextMenu(point, modifiers);
    forwarding = false;
    askForPage();
    if (movable)
    {
        drag = {point, bounds};
        // Last among its siblings, so it is drawn on top.
        while (ZQ_Tree* following = getNext())
            following->moveBefore(this);
        redraw();
        return true;
    }
    if (rackMember)
    {
        if (point.y - bounds.y < rackEdgeReach)
        {
            swapWithVisibleNeighbour(true);
            return false;
        }
        if (bounds.y + bounds.h - point.y < rackEdgeReach)
        {
            swapWithVisibleNeighbour(false);
            return false;
        }
    }
    ZQ_ViewControl* parent = getParentControl();
    if (!parent) return false;
    forwarding = parent->mouseDown(point, modifiers);
    return forwarding;
}

void ZQ_View_Pane::askForPage()
{
    const char* name = layerNames[currentLayer];
    int page = 0;
    if (name[0] != '#' || std::sscanf(name, "#page%d", &page) != 1 || page == 0) return;
    if (ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr) bridge->setPage(page);
}

void ZQ_View_Pane::swapWithVisibleNeighbour(bool previous)
{
    ZQ_ViewControl* neighbour = nullptr;
    for (ZQ_Tree* node = previous ? getPrevious() : getNext(); node && !neighbour;
         node = previous ? node->getPrevious() : node->getNext())
        if (auto* control = dynamic_cast<ZQ_ViewControl*>(node); control && control->isVisible())
            neighbour = control;
    if (!neighbour) return;
    if (previous)
        moveBefore(neighbour);
    else
        neighbour->moveBefore(this);
}

void ZQ_View_Pane::mouseDrag(ZQ_Point point, int32_t modifiers)
{
    if (movable) dragInParent(point);
    if (forwarding)
        if (ZQ_ViewControl* parent = getParentControl()) parent->mouseDrag(point, modifiers);
}

void ZQ_View_Pane::dragInParent(ZQ_Point point)
{
    const ZQ_ViewControl* parent = getParentControl();
    if (!parent) return;
    const ZQ_Rect& area = parent->getBounds();
    const float dx = std::floor(point.x - drag.start.x + 0.5f);
    const float dy = std::floor(point.y - drag.start.y + 0.5f);
    const float x = keepInside(drag.startBounds.x, dx, bounds.w, area.x, area.x + area.w);
    const float y = keepInside(drag.startBounds.y, dy, bounds.h, area.y, area.y + area.h);
    moveBy(x - bounds.x, y - bounds.y, false, false);
}

void ZQ_View_Pane::mouseUp(ZQ_Point point)
{
    if (forwarding)
        if (ZQ_ViewControl* parent = getParentControl()) parent->mouseUp(point);
    forwarding = false;
}
