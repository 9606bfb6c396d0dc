// Geometry, visibility, hit tests and the label child of the control base.
#include "gui/core/ZQ_ViewControl.h"

#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_LayerVisibility.h"
#include "gui/core/ZQ_ViewMan.h"

#include <algorithm>
#include <cstring>

namespace
{
bool hasArea(const ZQ_Rect& r)
{
    return r.w > 0.0f && r.h > 0.0f;
}
} // namespace

float ZQ_ViewControl::getRelativeX() const
{
    const ZQ_ViewControl* parent = getParentControl();
    return parent ? bounds.x - parent->bounds.x : bounds.x;
}

float ZQ_ViewControl::getRelativeY() const
{
    const ZQ_ViewControl* parent = getParentControl();
    return parent ? bounds.y - parent->bounds.y : bounds.y;
}

void ZQ_ViewControl::addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask, bool relative)
{
    if (!child) return;
    add(child);
    if (relative) child->makeAbsolute({bounds.x, bounds.y});
    child->setLayerMask(childLayerMask);
    if (viewMan) viewMan->addControl(child, 1);
    child->setVisible(visible, allLayers, false);
}

void ZQ_ViewControl::makeAbsolute(ZQ_Point origin)
{
    for (ZQ_ViewControl* control = this; control; control = control->getNextControl())
    {
        control->bounds.x += origin.x;
        control->bounds.y += origin.y;
        if (ZQ_ViewControl* child = control->getFirstChildControl())
            child->makeAbsolute({control->bounds.x, control->bounds.y});
        control->boundsChanged();
    }
}

void ZQ_ViewControl::moveBy(float dx, float dy, bool siblingsToo, bool selectionToo)
{
    const ZQ_Rect old = bounds;
    bounds.x += dx;
    bounds.y += dy;
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        child->moveBy(dx, dy, false, false);
    if (siblingsToo)
        for (ZQ_ViewControl* sibling = getNextControl(); sibling; sibling = sibling->getNextControl())
            sibling->moveBy(dx, dy, false, false);
    if (ZQ_ViewControl* next = getNextSelected(); selectionToo && isSelected() && next) next->moveBy(dx, dy, false, true);
    boundsChanged();
    if (!visible) return;
    if (viewMan && hasArea(old)) viewMan->invalidateRect(&old);
    redraw();
}

void ZQ_ViewControl::moveTo(ZQ_Point point, bool selectionToo)
{
    moveBy(point.x - bounds.x, point.y - bounds.y, false, selectionToo);
}

void ZQ_ViewControl::growBy(float left, float top, float right, float bottom, bool selectionToo)
{
    if (visible) redraw();
    bounds.x -= left;
    bounds.y -= top;
    bounds.w = std::max(bounds.w + left + right, minimumSize);
    bounds.h = std::max(bounds.h + top + bottom, minimumSize);
    if (visible) redraw();
    if (ZQ_ViewControl* next = getNextSelected(); selectionToo && next) next->growBy(left, top, right, bottom, true);
    if (viewMan && viewMan->isConstructionHistory())
    {
        // The clones of this control repeat the change.
        float amounts[4] = {left, top, right, bottom};
        broadcast(int32_t(flagControl), ZQ_Message_RepeatGrow, 0, amounts);
    }
    boundsChanged();
}

void ZQ_ViewControl::scaleBy(float sx, float sy, bool siblingsToo, bool selectionToo)
{
    for (ZQ_ViewControl* control = this; control; control = siblingsToo ? control->getNextControl() : nullptr)
    {
        if (control->visible) control->redraw();
        ZQ_Rect& own = control->bounds;
        own.w *= sx;
        own.h *= sy;
        for (ZQ_ViewControl* child = control->getFirstChildControl(); child; child = child->getNextControl())
        {
            child->scaleBy(sx, sy, false, false);
            child->moveBy((sx - 1.0f) * (child->bounds.x - own.x), (sy - 1.0f) * (child->bounds.y - own.y),
                          false, false);
        }
        if (ZQ_ViewControl* next = getNextSelected(); control == this && selectionToo && isSelected() && next)
            next->scaleBy(sx, sy, false, true);
        control->boundsChanged();
        if (control->visible) control->redraw();
    }
}

void ZQ_ViewControl::alignTo(const ZQ_Rect& reference, int32_t anchor, bool selectionToo)
{
    ZQ_Rect aligned = bounds;
    aligned.alignTo(reference, anchor);
    moveBy(aligned.x - bounds.x, aligned.y - bounds.y, false, false);
    boundsChanged();
    if (ZQ_ViewControl* next = getNextSelected(); selectionToo && isSelected() && next)
        next->alignTo(reference, anchor, true);
}

void ZQ_ViewControl::getEnclosingBounds(ZQ_Rect& io, bool siblingsToo) const
{
    for (const ZQ_ViewControl* control = this; control;
         control = siblingsToo ? control->getNextControl() : nullptr)
    {
        io = siblingsToo ? unionRect(io, control->bounds) : control->bounds;
        if (control->isEditing())
            if (const ZQ_ViewControl* child = control->getFirstChildControl())
                child->getEnclosingBounds(io, true);
    }
}

void ZQ_ViewControl::getVisibleBounds(ZQ_Rect& out) const
{
    if (isEditing())
    {
        getEnclosingBounds(out, false);
        return;
    }
    out = getDrawBounds();
    const ZQ_ViewControl* parent = getParentControl();
    if (!parent || !parent->container) return;
    if (!out.intersects(parent->bounds))
    {
        out = {bounds.x, bounds.y, 0.0f, 0.0f};
        return;
    }
    intersectRect(out, parent->bounds);
}

void ZQ_ViewControl::takeOwnVisibility(bool show, uint32_t mask)
{
    if (!(mask & layerMask)) return;
    if (!show && visible) redraw();
    if (show && !visible) ++timesShown;
    // The timer chain leaves out what does not tick while hidden.
    if (show != visible && viewMan) viewMan->requestTimerListRebuild();
    editFlags &= ~editSelected;
    visible = show;
}

void ZQ_ViewControl::setVisible(bool show, uint32_t mask, bool siblingsToo)
{
    if (mask & layerMask)
    {
        takeOwnVisibility(show, mask);
        if (ZQ_ViewControl* child = getFirstChildControl()) child->setVisible(show, allLayers, true);
    }
    if (siblingsToo)
        for (ZQ_ViewControl* sibling = getNextControl(); sibling; sibling = sibling->getNextControl())
            sibling->setVisibleAsSibling(show, mask);
    redraw();
}

void showOnLayers(ZQ_ViewControl* first, bool show, uint32_t layers)
{
    for (ZQ_ViewControl* control = first; control; control = control->getNextControl())
        if (control->getLayerMask() & layers)
            control->setVisibleAsSibling(show, layers);
        else
            control->setVisibleAsSibling(false, ~layers);
}

bool ZQ_ViewControl::isVisible(bool respectEditHidden) const
{
    if (respectEditHidden && (editFlags & editHiddenInEditMode)) return false;
    return visible;
}

void ZQ_ViewControl::makeVisible()
{
    if (visible) return;
    if (ZQ_ViewControl* parent = getParentControl())
        parent->receiveMessage(this, ZQ_Message_Reveal, 0, nullptr);
}

void ZQ_ViewControl::revealChild(ZQ_ViewControl*)
{
    requestReveal();
}

void ZQ_ViewControl::requestReveal()
{
    if (ZQ_ViewControl* parent = getParentControl()) parent->revealChild(this);
}

bool ZQ_ViewControl::beats(const ZQ_ViewControl* other) const
{
    const int32_t otherLevel = other ? other->zOrder : 0;
    if (zOrder != otherLevel) return zOrder > otherLevel;
    if (!viewMan) return false;
    return viewMan->getOverlayIndex(this) > (other ? viewMan->getOverlayIndex(other) : -1);
}

ZQ_ViewControl* ZQ_ViewControl::getControlInPoint(ZQ_Point point, bool relative, ZQ_ViewControl* best)
{
    if (relative) ZQ_STD::logPrintf("getControlInPoint RELATIVE");
    const bool inside = bounds.contains(point);
    if (ZQ_ViewControl* next = getNextControl())
    {
        ZQ_ViewControl* candidate = best;
        if (visible && inside && (zOrder == 0 || beats(best))) candidate = this;
        // Later siblings lie on top.
        if (ZQ_ViewControl* hit = next->getControlInPoint(point, relative, candidate)) return hit;
    }
    if (!visible) return nullptr;
    ZQ_ViewControl* child = getFirstChildControl();
    // In edit mode children outside their parent can still be hit.
    if (!inside && !(child && isEditing())) return nullptr;
    if (zOrder != 0 && !beats(best) && !isEditing()) return nullptr;
    ZQ_ViewControl* result = nullptr;
    if (child)
        // The children learn of the best control so far, so a lifted control above their parent wins.
        result = child->getControlInPoint(point, relative, best);
    else if (const ZQ_ViewControl* parent = zOrder == 0 ? getParentControl() : nullptr)
        result = best && best->beats(parent) ? best : nullptr;
    if (result) return result;
    return inside ? this : nullptr;
}

ZQ_ViewControl* ZQ_ViewControl::getPreviousControlInPoint(ZQ_Point point)
{
    for (ZQ_Tree* node = getPrevious(); node; node = node->getPrevious())
        if (auto* control = dynamic_cast<ZQ_ViewControl*>(node))
            if (control->visible && control->bounds.contains(point)) return control;
    return nullptr;
}

ZQ_ViewControl* ZQ_ViewControl::getControlInRect(const ZQ_Rect& rectangle, bool relative)
{
    if (relative) ZQ_STD::logPrintf("getControlInRect RELATIVE");
    for (ZQ_ViewControl* control = this; control; control = control->getNextControl())
    {
        if (!control->visible) continue;
        ZQ_Rect area = control->bounds;
        if (control->isEditing()) control->getEnclosingBounds(area, false);
        if (!area.intersects(rectangle)) continue;
        ZQ_ViewControl* child = control->getFirstChildControl();
        ZQ_ViewControl* inner = child ? child->getControlInRect(rectangle, false) : nullptr;
        return inner ? inner : control;
    }
    return nullptr;
}

void ZQ_ViewControl::collectReachableControls(std::vector<ZQ_ViewControl*>& list, int32_t level)
{
    ZQ_ViewControl* root = viewMan ? viewMan->getRootControl() : nullptr;
    if (!root) return;
    if (visible && zOrder <= level)
    {
        const ZQ_Point centre{bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f};
        if (root->getControlInPoint(centre, false, nullptr) == this) list.push_back(this);
    }
    for (ZQ_ViewControl* child = getFirstChildControl(); child; child = child->getNextControl())
        child->collectReachableControls(list, level);
}

void ZQ_ViewControl::findControlsByType(const char* typeName, std::vector<ZQ_ViewControl*>& list)
{
    if (!typeName) return;
    for (ZQ_ViewControl* control = this; control; control = control->getNextControl())
    {
        const char* type = control->getControlType();
        if (type && std::strcmp(type, typeName) == 0) list.push_back(control);
        if (ZQ_ViewControl* child = control->getFirstChildControl())
            child->findControlsByType(typeName, list);
    }
}

ZQ_ViewControl* ZQ_ViewControl::findParentRack() const
{
    for (ZQ_ViewControl* parent = getParentControl(); parent; parent = parent->getParentControl())
    {
        const char* type = parent->getControlType();
        if (!type) return nullptr;
        if (std::strcmp(type, "Rack") == 0) return parent;
    }
    return nullptr;
}

ZQ_ViewControl* ZQ_ViewControl::createLabel(int32_t alignment)
{
    ZQ_ViewControl* label = viewMan ? viewMan->createControl("Label", nullptr) : nullptr;
    if (!label) return nullptr;
    label->setText(getName());
    // The label class lies above this library: it takes the flag as a script's record.
    label->setProperty("parentLabel", 0, "yes");
    addChildControl(label, allLayers, true);
    label->alignTo(bounds, alignment >> 8, false);
    label->setEditMode(true);
    label->setVisible(true, allLayers, false);
    label->redraw();
    return label;
}

void ZQ_ViewControl::setLabelText(const char* label)
{
    ZQ_ViewControl* child = container ? nullptr : getFirstChildControl();
    const char* type = child ? child->getControlType() : nullptr;
    if (type && std::strcmp(type, "Label") == 0) child->setText(label);
}

const char* ZQ_ViewControl::getLabelText() const
{
    const ZQ_ViewControl* child = container ? nullptr : getFirstChildControl();
    const char* type = child ? child->getControlType() : nullptr;
    if (type && std::strcmp(type, "Label") == 0) return child->getText();
    const char* own = getControlType();
    return own && std::strcmp(own, "Label") == 0 ? getText() : nullptr;
}
