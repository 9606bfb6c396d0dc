// The shared part of the layout containers: resize settings, the dirty flag and the layout pass.
#include "gui/core/ZQ_Layout.h"

#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cmath>
#include <cstdio>

namespace ZQ_Layout
{
namespace
{
constexpr char containerColourNames[][32] = {"Background", "Border"};
constexpr char containerGraphicNames[][32] = {"Background"};
constexpr int32_t createControlCommand = 1;
} // namespace

const char alignNames[4][ZQ_ViewProperty::nameSize] = {"min", "center", "max", ""};

const ResizeSetable* resizeOf(const ZQ_ViewControl* control)
{
    return dynamic_cast<const ResizeSetable*>(control);
}

float alignIn(float start, float span, float extent, int32_t align)
{
    if (align == 0) return start;
    if (align == 2) return start + span - extent;
    return start + std::round((span - extent) * 0.5f);
}

ZQ_Colour* defaultColour(ZQ_ViewMan* viewMan, const char* slotName)
{
    char name[64];
    // A slot name too long for the buffer names no colour.
    if (!viewMan || std::snprintf(name, sizeof name, "default%s", slotName) >= int(sizeof name))
        return nullptr;
    return viewMan->findColour(name);
}

Base::Base(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
{
    // Children lie inside the bounds, so drawing skips them with a container outside the redrawn area.
    container = true;
    setupControl(0, 0, nullptr, 0, nullptr, 2, containerColourNames, 1, containerGraphicNames, false);
    for (int32_t slot = 0; slot < 2; ++slot)
        colours[slot] = defaultColour(viewMan, containerColourNames[slot]);
}

std::vector<ZQ_ViewControl*> Base::getLayoutChildren() const
{
    std::vector<ZQ_ViewControl*> children;
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        children.push_back(child);
    return children;
}

bool Base::layout(ZQ_Context* context, const ZQ_Rect& clip)
{
    // Nested containers first, so they know their own size.
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        if (auto* nested = dynamic_cast<ILayouter*>(child)) nested->layout(context, clip);
    performLayout(context, clip);
    layoutDirty = false;
    return true;
}

int32_t Base::countVisibleChildren() const
{
    int32_t count = 0;
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        if (child->isVisible(true)) ++count;
    return count;
}

void Base::invalidateLayoutTree()
{
    layoutDirty = true;
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        if (auto* nested = dynamic_cast<Base*>(child)) nested->invalidateLayoutTree();
}

void Base::add(ZQ_Tree* node)
{
    invalidateLayoutTree();
    ZQ_ViewControl::add(node);
}

bool Base::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType == ZQ_ViewMan::editMenuType && (entry->value & 0xFFFF) == createControlCommand)
        invalidateLayoutTree();
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

void Base::drawTree(ZQ_Context* context, const ZQ_Rect& clip, bool drawContent, bool drawDecoration,
                    bool siblingsToo)
{
    // In edit mode every draw lays the container out again.
    if (isVisible(true) && (layoutDirty || (getEditFlags() & editMode))) layout(context, clip);
    ZQ_ViewControl::drawTree(context, clip, drawContent, drawDecoration, siblingsToo);
}

bool Base::isVisible(bool respectEditHidden) const
{
    return active && ZQ_ViewControl::isVisible(respectEditHidden);
}

void Base::addUndoRecord(const char* description, int32_t kind, bool childrenToo, bool siblingsToo)
{
    if (kind == undoResize || kind == undoMove || kind == undoDelete) invalidateLayoutTree();
    ZQ_ViewControl::addUndoRecord(description, kind, childrenToo, siblingsToo);
}

ZQ_ViewControl* Base::getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best)
{
    return passClicksThrough(this, ZQ_ViewControl::getControlInPoint(point, relative, best));
}

void Base::drawFrame(ZQ_Context* context, ZQ_Graphic* background, ZQ_Colour* fill, ZQ_Colour* border)
{
    if (background) background->draw(*context, bounds, 0.0f, 0.0f, 1.0f, nullptr, nullptr);
    if (fill)
    {
        context->setPaintColour(fill);
        context->fillRect(bounds);
    }
    if (border)
    {
        context->setPaintColour(border);
        context->strokeRect(bounds, 2.0f);
    }
}

ZQ_ViewControl* passClicksThrough(const ZQ_ViewControl* control, ZQ_ViewControl* hit)
{
    return hit == control && !(control->getEditFlags() & ZQ_ViewControl::editMode) ? nullptr : hit;
}
} // namespace ZQ_Layout
