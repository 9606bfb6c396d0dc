// The line flow: children filled into lines of fixed height, one by one or two at a time.
#include "gui/core/ZQ_Layout.h"

#include <cstdio>

namespace ZQ_Layout
{
namespace
{
constexpr char flowModeNames[][ZQ_ViewProperty::nameSize] = {"none", "pairs", ""};
} // namespace

LineFlow::LineFlow(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : Base(viewMan, bounds)
{
    char text[nameSize];
    std::snprintf(text, sizeof text, "Layout-LineFlow %d", int(id));
    setName(text);
}

ZQ_ViewControl* LineFlow::create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new LineFlow(viewMan, bounds);
}

float LineFlow::lineStart(float used) const
{
    return alignIn(bounds.x, bounds.w, used, alignLine);
}

void LineFlow::placeItem(ZQ_ViewControl* child, float x, float lineTop) const
{
    ZQ_Rect r = child->getBounds();
    r.x = x;
    r.y = alignIn(lineTop, lineHeight, r.h, alignItem);
    child->setBounds(r);
}

ZQ_ViewControl* LineFlow::layoutLine(ZQ_ViewControl* first, float lineTop)
{
    float used = 0.0f;
    bool taken = false;
    ZQ_ViewControl* next = nullptr;
    for (ZQ_ViewControl* child = first; child; child = child->getNextControl())
    {
        if (!child->isVisible(true)) continue;
        const float candidate =
            used == 0.0f ? child->getBounds().w : used + itemSpacing + child->getBounds().w;
        // The first item stays even when it is wider than the flow, so every line takes one.
        if (candidate > bounds.w && taken)
        {
            next = child;
            break;
        }
        used = candidate;
        taken = true;
    }
    float cursor = lineStart(used);
    for (ZQ_ViewControl* child = first; child != next; child = child->getNextControl())
    {
        if (!child->isVisible(true)) continue;
        placeItem(child, cursor, lineTop);
        cursor += child->getBounds().w + itemSpacing;
    }
    return next;
}

ZQ_ViewControl* LineFlow::layoutLinePairs(ZQ_ViewControl* first, float lineTop)
{
    float used = 0.0f;
    bool taken = false;
    ZQ_ViewControl* next = nullptr;
    for (ZQ_ViewControl* item = first; item;)
    {
        ZQ_ViewControl* partner = item->getNextControl();
        if (!item->isVisible(true))
        {
            // A hidden first member is passed over with its partner.
            item = partner ? partner->getNextControl() : nullptr;
            continue;
        }
        // A trailing item without a partner ends the flow.
        if (!partner) break;
        const float pairWidth = item->getBounds().w + partner->getBounds().w;
        const float candidate = used == 0.0f ? pairWidth : used + itemSpacing + pairWidth;
        if (candidate > bounds.w && taken)
        {
            next = item;
            break;
        }
        used = candidate;
        taken = true;
        item = partner->getNextControl();
    }
    float cursor = lineStart(used);
    for (ZQ_ViewControl* item = first; item && item != next;)
    {
        ZQ_ViewControl* partner = item->getNextControl();
        if (!partner) break;
        if (item->isVisible(true))
        {
            placeItem(item, cursor, lineTop);
            cursor += item->getBounds().w;
            placeItem(partner, cursor, lineTop);
            cursor += partner->getBounds().w + itemSpacing;
        }
        item = partner->getNextControl();
    }
    return next;
}

void LineFlow::performLayout(ZQ_Context*, const ZQ_Rect&)
{
    if (countVisibleChildren() == 0 || bounds.w < 1.0f)
    {
        bounds.h = 0.0f;
        return;
    }
    float lineTop = bounds.y;
    ZQ_ViewControl* item = getFirstChildControl();
    do
    {
        item = lineFlowMode == modePairs ? layoutLinePairs(item, lineTop) : layoutLine(item, lineTop);
        lineTop += lineHeight;
    } while (item);
    bounds.h = lineTop - bounds.y;
}

void LineFlow::placeContent()
{
    ZQ_ViewControl* first = getFirstChildControl();
    if (!first) return;
    const float dx = bounds.x + marginH - first->getBounds().x;
    const float dy = bounds.y + marginV - first->getBounds().y;
    for (ZQ_ViewControl* child = first; child; child = child->getNextControl())
    {
        child->moveBy(dx, dy, false, false);
        if (auto* nested = dynamic_cast<ILayouter*>(child)) nested->placeContent();
    }
}

void LineFlow::draw(ZQ_Context* context)
{
    drawFrame(context, graphicAt(0), colourAt(slotBackground), colourAt(slotBorder));
}

const ZQ_PropertyRow LineFlow::propertyRows[] = {
    ZQ_Property::record<&LineFlow::lineHeight>("line height", 0, 999, 16, 1),
    ZQ_Property::record<&LineFlow::alignLine>("align line", 0, 2, 0, 1, alignNames),
    ZQ_Property::record<&LineFlow::alignItem>("align item (V)", 0, 2, 0, 1, alignNames),
    ZQ_Property::record<&LineFlow::itemSpacing>("item spacing", 0, 99, 0, 1),
    ZQ_Property::record<&LineFlow::marginH>("margin H", 0, 99, 0, 1),
    ZQ_Property::record<&LineFlow::marginV>("margin V", 0, 99, 0, 1),
    ZQ_Property::record<&LineFlow::lineFlowMode>("line flow mode", 0, 1, 0, 1, flowModeNames),
    ZQ_Property::include(resizeProperties<LineFlow>),
};
const ZQ_PropertyTable LineFlow::properties{propertyRows};

void LineFlow::setMargins(float horizontal, float vertical)
{
    marginH = horizontal;
    marginV = vertical;
}
} // namespace ZQ_Layout
