// Copies of controls, their parameters by the view manager's clone mode, and the construction history
// by which copies repeat what is done to their prototype.
#include "gui/core/ZQ_ViewControl.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"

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

ZQ_ViewControl* ZQ_ViewControl::clone(bool siblingsToo, ZQ_ViewControl* newParent, float dx, float dy)
{
    if (!factory || !viewMan) return nullptr;
    // The siblings as they are now: copies placed in the same parent come after them.
    std::vector<ZQ_ViewControl*> siblings;
    if (siblingsToo)
        for (ZQ_ViewControl* sibling = getNextControl(); sibling; sibling = sibling->getNextControl())
            siblings.push_back(sibling);
    ZQ_ViewControl* const selectedNext = getNextSelected();

    ZQ_ViewControl* made = factory(viewMan, {getRelativeX() + dx, getRelativeY() + dy, bounds.w, bounds.h});
    if (!made) return nullptr;
    made->factory = factory;
    for (int32_t slot = 0; slot < std::min(numColours, made->numColours); ++slot)
        made->setColour(colours[slot], slot);
    for (int32_t slot = 0; slot < std::min(numGraphics, made->numGraphics); ++slot)
        made->setGraphic(graphics[slot], slot);

    if (ZQ_ViewControl* parent = newParent ? newParent : getParentControl())
        parent->addChildControl(made, layerMask, true);
    else
        viewMan->addControl(made, 0);
    made->setVisible(visible, allLayers, false);
    made->editFlags = editFlags;
    made->prototype = this;
    constexpr uint32_t originBits = flagUserDefined | flagIncluded;
    made->changeObjectFlags(getObjectFlags() & originBits, ~getObjectFlags() & originBits);
    editFlags &= ~editSelected;

    copyPublishedProperties(made);
    cloneParameters(made);
    if (ZQ_ViewControl* child = getFirstChildControl())
        if (!child->clone(true, made, 0, 0)) std::printf("ERROR: couldn't clone child of %s\n", getName());
    copyAttributesTo(made);

    for (ZQ_ViewControl* sibling : siblings)
        sibling->clone(false, newParent, dx, dy);
    if (selectedNext) selectedNext->clone(false, newParent, dx, dy);
    return made;
}

void ZQ_ViewControl::copyPublishedProperties(ZQ_ViewControl* made)
{
    ZQ_ViewProperty own[ZQ_ViewProperty::maxProperties];
    ZQ_ViewProperty theirs[ZQ_ViewProperty::maxProperties];
    const int count = std::min(getProperties(own), made->getProperties(theirs));
    for (int i = 0; i < count; ++i)
        copyPropertyValue(own[i], theirs[i]);
}

void ZQ_ViewControl::cloneParameters(ZQ_ViewControl* made)
{
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    const int32_t mode = viewMan->getCloneMode();
    if (!bridge || (mode == 0 && !viewMan->isCloning())) return;
    for (int32_t port = 0; port < std::min(numPorts, made->numPorts); ++port)
    {
        const ZQ_ParameterInfo* held = ports[port].parameter;
        if (!held) continue;
        // A plain copy keeps the parameters.
        const ZQ_ParameterInfo* target = viewMan->isCloning() ? held : parameterForMode(*bridge, *held, mode);
        if (target) made->connectParameterPort(port, target);
    }
}

void ZQ_ViewControl::repeatFromPrototype(int32_t message, int32_t param, void* data)
{
    switch (message)
    {
    case ZQ_Message_RepeatGrow:
        if (const auto* amounts = static_cast<const float*>(data); amounts && !isSelected())
            growBy(amounts[0], amounts[1], amounts[2], amounts[3], false);
        break;
    case ZQ_Message_RepeatGraphic:
        setGraphic(static_cast<ZQ_Graphic*>(data), param);
        break;
    case ZQ_Message_RepeatColour:
        setColour(static_cast<ZQ_Colour*>(data), param);
        break;
    }
}
