#include "gui/core/editing/ZQ_ControlCloner.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Messages.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_ViewMan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// Clone modes 1 to 16 step through the parameter table; above that the next module's parameter of
// the same key.
constexpr int32_t lastOffsetMode = 16;

const ZQ_ParameterInfo* parameterForMode(ZQ_View_Interface& bridge, const ZQ_ParameterInfo& held, int32_t mode)
{
    if (mode <= lastOffsetMode) return bridge.getParamInfo(held.ParamID + mode, false);
    const ZQ_ModuleInfo* next = bridge.getModuleInfo(held.moduleID + 1);
    return next ? bridge.findParameter(next->shortID, held.key) : nullptr;
}

void copyPropertyValue(const ZQ_ViewProperty& from, const ZQ_ViewProperty& to)
{
    if (!from.value || !to.value || from.type != to.type) return;
    switch (from.type)
    {
    case ZQ_ViewProperty::typeFloat:
    case ZQ_ViewProperty::typeInt:
        std::memcpy(to.value, from.value, 4);
        break;
    case ZQ_ViewProperty::typeText:
        if (to.capacity == 0) break;
        std::strncpy(static_cast<char*>(to.value), static_cast<const char*>(from.value), to.capacity - 1);
        static_cast<char*>(to.value)[to.capacity - 1] = '\0';
        break;
    case ZQ_ViewProperty::typeBool:
        *static_cast<bool*>(to.value) = *static_cast<const bool*>(from.value);
        break;
    }
}
} // namespace

ZQ_ViewControl* ZQ_ControlCloner::clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy)
{
    ZQ_ControlFactory factory = control.factory;
    ZQ_ViewMan* viewMan = control.getViewMan();
    if (!factory || !viewMan) return nullptr;
    // The siblings as they are now: copies placed in the same parent come after them.
    std::vector<ZQ_ViewControl*> siblings;
    if (siblingsToo)
        for (ZQ_ViewControl* sibling = control.getNextControl(); sibling; sibling = sibling->getNextControl())
            siblings.push_back(sibling);
    ZQ_ViewControl* const selectedNext = control.getNextSelected();

    const ZQ_Rect& bounds = control.getBounds();
    ZQ_ViewControl* made =
        factory(viewMan, {control.getRelativeX() + dx, control.getRelativeY() + dy, bounds.w, bounds.h});
    if (!made) return nullptr;
    made->factory = factory;
    for (int32_t slot = 0; slot < std::min(control.getNumColours(), made->getNumColours()); ++slot)
        made->setColour(control.getColour(slot), slot);
    for (int32_t slot = 0; slot < std::min(control.getNumGraphics(), made->getNumGraphics()); ++slot)
        made->setGraphic(control.getGraphic(slot), slot);

    if (ZQ_ViewControl* parent = newParent ? newParent : control.getParentControl())
        parent->addChildControl(made, control.getLayerMask(), true);
    else
        viewMan->addControl(made, 0);
    // The control's own flag, whatever a type adds to what it shows.
    made->setVisible(control.ZQ_ViewControl::isVisible(), ZQ_ViewControl::allLayers, false);
    made->setEditFlags(control.getEditFlags());
    made->setPrototype(&control);
    constexpr uint32_t originBits = ZQ_GuiObject::flagUserDefined | ZQ_GuiObject::flagIncluded;
    made->changeObjectFlags(control.getObjectFlags() & originBits, ~control.getObjectFlags() & originBits);
    control.setEditFlags(control.getEditFlags() & ~ZQ_ViewControl::editSelected);

    copyPublishedProperties(*made);
    cloneParameters(*made);
    if (ZQ_ViewControl* child = control.getFirstChildControl())
        if (!child->clone(true, made, 0, 0)) std::printf("ERROR: couldn't clone child of %s\n", control.getName());
    control.copyAttributesTo(made);

    for (ZQ_ViewControl* sibling : siblings)
        sibling->clone(false, newParent, dx, dy);
    if (selectedNext) selectedNext->clone(false, newParent, dx, dy);
    return made;
}

void ZQ_ControlCloner::copyPublishedProperties(ZQ_ViewControl& made)
{
    ZQ_ViewProperty own[ZQ_ViewProperty::maxProperties];
    ZQ_ViewProperty theirs[ZQ_ViewProperty::maxProperties];
    const int count = std::min(control.getProperties(own), made.getProperties(theirs));
    for (int i = 0; i < count; ++i)
        copyPropertyValue(own[i], theirs[i]);
}

void ZQ_ControlCloner::cloneParameters(ZQ_ViewControl& made)
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    const int32_t mode = viewMan->getCloneMode();
    if (!bridge || (mode == 0 && !viewMan->isCloning())) return;
    for (int32_t port = 0; port < std::min(control.getNumPorts(), made.getNumPorts()); ++port)
    {
        const ZQ_ParameterInfo* held = control.getPort(port)->parameter;
        if (!held) continue;
        // A plain copy keeps the parameters.
        const ZQ_ParameterInfo* target = viewMan->isCloning() ? held : parameterForMode(*bridge, *held, mode);
        if (target) made.connectParameterPort(port, target);
    }
}

void ZQ_ControlCloner::repeatFromPrototype(int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_RepeatGrow:
        if (const auto* amounts = static_cast<const float*>(data); amounts && !control.isSelected())
            control.growBy(amounts[0], amounts[1], amounts[2], amounts[3], false);
        break;
    case ZQ_Message_RepeatGraphic:
        control.setGraphic(static_cast<ZQ_Graphic*>(data), param);
        break;
    case ZQ_Message_RepeatColour:
        control.setColour(static_cast<ZQ_Colour*>(data), param);
        break;
    }
}
