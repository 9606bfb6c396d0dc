#include "gui/controls/ZQ_View_Rec_Knob.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace ZQ_KnobCommon;

namespace
{
constexpr char recKnobGraphics[2][32] = {"Rec_KnobBackground", "Rec_KnobForeGround"};
constexpr int32_t recFloatTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_META};
constexpr int32_t recSelectorTypes[] = {ZQ_PARAM_INTEGER};
constexpr int32_t recMeterTypes[] = {ZQ_PARAM_METER};
constexpr ZQ_PortDefinition recKnobPorts[] = {
    {ZQ_View_Rec_Knob::portValue, "Value", 2, recFloatTypes},
    {ZQ_View_Rec_Knob::portMenu, "Menu", 1, recSelectorTypes},
    {ZQ_View_Rec_Knob::portRecParam, "RecParam", 2, recFloatTypes},
    {ZQ_View_Rec_Knob::portRecStep, "RecStep", 1, recMeterTypes},
};
constexpr int32_t setOffsetIndex = 1;
using ZQ_ControlMenuItems::learnIndex;
// Arming sets the last write to values no recording gives, so the first one always writes.
constexpr float noRecordedValue = 1000.0f;

float recFractionOf(float v, float minimum, float maximum)
{
    const float range = maximum - minimum;
    return (v - minimum) / (range != 0.0f ? range : 1.0f);
}
} // namespace

// Text that does not scan reads as 0.
const ZQ_PropertyRow ZQ_View_Rec_Knob::propertyRows[] = {
    ZQ_Property::number<&ZQ_View_Rec_Knob::recParamOffset>("recParamOffset", ZQ_Property::Place::withControl, "%d")
        .zeroUnlessScanned(),
};

const ZQ_ControlDescription ZQ_View_Rec_Knob::description =
    ZQ_ControlDescription("Rec_Knob", 28, 28, 0x1700)
        .withPorts(recKnobPorts)
        .withGraphics(recKnobGraphics)
        .withProperties(propertyRows)
        .withTimer();

void ZQ_View_Rec_Knob::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portValue)
    {
        takeRange(*parameter);
        const float range = span();
        // The finer sensitivities of small ranges only for parameters of fine steps.
        dragSensitivity = range > 130.0f || (parameter->flags & ZQ_PF_FINE_STEP) ? sensitivityForRange(range, 4.0f)
                                                                                  : 1.0f;
    }
    else if (parameter && port == portMenu)
    {
        sourceMin = parameter->minValue;
        sourceMax = parameter->maxValue;
        sourceDefault = parameter->defaultValue;
        sourceNames.build(*this, *parameter);
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

const char* ZQ_View_Rec_Knob::selectedSourceName() const
{
    return sourceNames.at(int32_t(sourceValue - sourceMin));
}

void ZQ_View_Rec_Knob::setParameterValue(int32_t port, const void* newValue)
{
    if (!newValue || (port != portValue && port != portMenu)) return;
    const float received = *static_cast<const float*>(newValue);
    if (port == portValue)
    {
        value = received;
        ZQ_ViewControl::setParameterValue(port, newValue);
        return;
    }
    sourceValue = received;
    ZQ_ViewControl::setParameterValue(port, newValue);
    const char* name = selectedSourceName();
    sourceActive = !name || std::strcmp(name, "none") != 0;
    updateChildLabel(*this, name, sourceActive);
}

void ZQ_View_Rec_Knob::mouseDoubleClick(ZQ_Point, int32_t)
{
    resetToDefault(*this, portValue, *this);
}

bool ZQ_View_Rec_Knob::mouseDown(ZQ_Point point, int32_t modifiers)
{
    clickPoint = point;
    if ((modifiers & modifierSecondary) && !getParamInfo(portMenu)) return false;
    if (modifiers & modifierAlt)
    {
        recordState = recordArmed;
        dragStartValue = 0.0f;
        recordedValue = 0.0f;
        fineDrag = false;
        lastRecordedValue = noRecordedValue;
        lastRecordedStep = -1;
        redraw();
        return true;
    }
    if (modifiers & modifierSecondary)
    {
        resetToDefault(*this, portValue, *this);
        return false;
    }
    beginDrag(*this, portValue, value, value, (modifiers & modifierShift) != 0);
    return true;
}

void ZQ_View_Rec_Knob::mouseDrag(ZQ_Point point, int32_t)
{
    const float dy = clickPoint.y - point.y;
    const float step = dragTravel(dy);
    const ZQ_ParameterInfo* row = getParamInfo(portRecParam);
    if (recordState != recordOff && row)
    {
        recordedValue = std::clamp(dragStartValue + step, row->minValue, row->maxValue);
        recordStep();
        return;
    }
    const float v = clampToRange(dragStartValue + step);
    if (v != value) ParameterValueSet(portValue, &v);
}

void ZQ_View_Rec_Knob::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
    recordState = recordOff;
}

void ZQ_View_Rec_Knob::timer()
{
    if (!isVisible() || recordState <= recordOff) return;
    recordState = recordRunning;
    if (const ZQ_ParameterInfo* meter = getParamInfo(portRecStep))
    {
        const void* current = getParameterValuePtr(portRecStep);
        float next = (current ? *static_cast<const float*>(current) : 0.0f) + 1.0f;
        if (next > meter->maxValue) next = meter->minValue;
        recordStepIndex = int32_t(next);
    }
    recordStep();
}

void ZQ_View_Rec_Knob::recordStep()
{
    const ZQ_ParameterInfo* row = getParamInfo(portRecParam);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (recordState < recordRunning || !row || !bridge) return;
    if (recordStepIndex == lastRecordedStep && recordedValue == lastRecordedValue) return;
    lastRecordedStep = recordStepIndex;
    lastRecordedValue = recordedValue;
    // The row must not run past its module into parameters it was never meant to write.
    const int64_t index = int64_t(row->ParamID) + int64_t(recordStepIndex) * int64_t(recParamOffset);
    const ZQ_ParameterInfo* target =
        index >= 0 && index <= INT32_MAX ? bridge->getParamInfo(int32_t(index), false) : nullptr;
    if (!target || target->moduleID != row->moduleID)
    {
        ZQ_STD::logPrintf("Rec_Knob %s: step %d lies outside the module of %s, not recorded", getName(),
                          int(recordStepIndex), row->name);
        return;
    }
    bridge->view_setParameter(target->ParamID, &recordedValue);
    redraw();
}

bool ZQ_View_Rec_Knob::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, flagSeparator, nullptr);
    const int32_t menu = viewMan->addSubMenu(0, "Rec Param Offset", nullptr, false);
    for (intptr_t offset = 1; offset <= maxOffsetEntries; ++offset)
    {
        char text[16];
        std::snprintf(text, sizeof text, "Param +%d", int(offset));
        viewMan->addMenuItem(menu, code(setOffsetIndex, commandControlSpecific), text, nullptr,
                             offset == recParamOffset ? flagChecked : 0u, reinterpret_cast<void*>(offset));
    }
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_Rec_Knob::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    if (menuType == ZQ_ViewMan::editMenuType && command == commandControlSpecific && index == setOffsetIndex)
    {
        recParamOffset = int32_t(reinterpret_cast<intptr_t>(entry->userData));
        return true;
    }
    if (menuType != 0) return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    if (command == commandControlSpecific && index != learnIndex)
    {
        const float chosenSource = sourceMin + float(index);
        ParameterValueSet(portMenu, &chosenSource);
    }
    return true;
}

void ZQ_View_Rec_Knob::draw(ZQ_Context* context)
{
    float p = recFractionOf(value, minValue, maxValue);
    if (const ZQ_ParameterInfo* row = getParamInfo(portRecParam); row && recordState != recordOff)
        p = recFractionOf(recordedValue, row->minValue, row->maxValue);
    if (ZQ_Graphic* background = getGraphic(0)) background->drawSimple(*context, bounds, 1.0f);
    if (ZQ_Graphic* foreground = getGraphic(1)) foreground->drawSimple(*context, bounds, p);
}

void ZQ_View_Rec_Knob::addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask, bool)
{
    ZQ_ViewControl::addChildControl(child, childLayerMask, true);
    if (sourceNames.exists()) showInLabel(child, sourceActive ? selectedSourceName() : "...");
}

