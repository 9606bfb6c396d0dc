#include "gui/controls/ZQ_View_KnobInt.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Numeric.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_BlendMode.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_ValueToStringContext.h"
#include "params/ZQ_ValueToStringObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace ZQ_KnobCommon;

namespace
{
constexpr char knobIntGraphics[3][32] = {"KnobBackground", "KnobForeGround", "KnobForePointer"};
constexpr int32_t knobIntValueTypes[] = {ZQ_PARAM_INTEGER, ZQ_PARAM_META};
constexpr int32_t knobIntTargetTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_FLOAT};
constexpr ZQ_PortDefinition knobIntPorts[] = {
    {ZQ_View_KnobInt::portValue, "Knob Value", 2, knobIntValueTypes},
    {ZQ_View_KnobInt::portModTarget, "Mod Target", 2, knobIntTargetTypes},
};
using ZQ_ControlMenuItems::learnIndex;
using ZQ_ControlMenuItems::unlearnIndex;
// A reference parameter's entry of this index stands for "no reference".
constexpr int32_t noReferenceIndex = 65535;

using ZQ_STD::same;

// A flag word with its top bit set marks a parameter whose menu never ticks and always sends.
bool alwaysSends(const ZQ_ParameterInfo& parameter)
{
    return int32_t(parameter.flags) < 0;
}
} // namespace

using Place = ZQ_Property::Place;

// The step records are also written with the control; text that does not scan reads as 0.
const ZQ_PropertyRow ZQ_View_KnobInt::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_KnobInt::foreGroundBlend>("foreGroundBlend", 0, 12, 0, 1, blendModeNames),
    ZQ_Property::record<&ZQ_View_KnobInt::pointerBlend>("pointerBlend", 0, 12, 0, 0.01f, blendModeNames),
    ZQ_Property::number<&ZQ_View_KnobInt::constSteps>("constSteps", Place::withControl, "%d")
        .published(0, 1, 1, 1)
        .zeroUnlessScanned(),
    ZQ_Property::number<&ZQ_View_KnobInt::stepSize>("stepSize", Place::withControl, "%d")
        .published(1, 400, 20, 1)
        .zeroUnlessScanned(),
    ZQ_Property::number<&ZQ_View_KnobInt::angleValue1>("angleValue1", Place::withControl, "%.2f")
        .published(0, 100, 0, 0.5f)
        .zeroUnlessScanned(),
    ZQ_Property::number<&ZQ_View_KnobInt::angleValueN>("angleValueN", Place::withControl, "%.2f")
        .published(0, 100, 100, 0.5f)
        .zeroUnlessScanned(),
};

const ZQ_ControlDescription ZQ_View_KnobInt::description =
    ZQ_ControlDescription("Rotary Switch", 28, 28, 0x1700)
        .withPorts(knobIntPorts)
        .withGraphics(knobIntGraphics)
        .withProperties(propertyRows)
        .withWheel();

void ZQ_View_KnobInt::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_ListLinkCandidates)
        offerToControlLink(*this, param, data);
    else
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_KnobInt::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portValue && parameter->type == ZQ_PARAM_INTEGER)
    {
        minValue = int32_t(parameter->minValue);
        maxValue = int32_t(parameter->maxValue);
        defaultValue = int32_t(parameter->defaultValue);
        valueNames.build(*this, *parameter);
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

void ZQ_View_KnobInt::setParameterValue(int32_t port, const void* newValue)
{
    if (port != portValue) return;
    ZQ_ViewControl::setParameterValue(port, newValue);
    if (!getParamInfo(portValue)) return;
    if (const void* current = getParameterValuePtr(portValue))
        value = int32_t(roundHalfUp(applySkew(portValue, 1, *static_cast<const float*>(current))));
}

void ZQ_View_KnobInt::ParameterValueSet(int32_t port, const void* newValue)
{
    ZQ_ViewControl::ParameterValueSet(port, newValue);
    if (getParamInfo(portValue)) showStatus();
}

void ZQ_View_KnobInt::sendPosition(float position)
{
    ParameterValueSet(portValue, &position);
}

void ZQ_View_KnobInt::showStatus()
{
    const ZQ_ParameterInfo* parameter = getParamInfo(portValue);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!parameter || !bridge) return;
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    status->module = bridge->getModuleInfo(parameter->moduleID);
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", parameter->name);
    const float shown = float(value);
    if (valueNames.exists())
    {
        const char* name = valueNames.at(int32_t(roundHalfUp(shown - parameter->minValue)));
        std::snprintf(status->text, sizeof status->text, "%s", name ? name : "");
    }
    else if (ZQ_ValueToStringObject* generic = parameter->type == ZQ_PARAM_REFERENCE
                                                   ? viewMan->findValueToStringObject("generic")
                                                   : nullptr)
    {
        status->text[0] = '\0';
        generic->valueToString(dynamic_cast<ZQ_ValueToStringContext*>(viewMan), parameter, &shown, status->text,
                               sizeof status->text);
    }
    else
        std::snprintf(status->text, sizeof status->text, "%d", int(roundHalfUp(shown)));
    viewMan->setStatusInfoState(0, true);
}

void ZQ_View_KnobInt::mouseDoubleClick(ZQ_Point, int32_t)
{
    if (const ZQ_ParameterInfo* parameter = getParamInfo(portValue); parameter && viewMan)
        viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, this));
    sendPosition(applySkew(portValue, 1, float(defaultValue)));
}

int32_t ZQ_View_KnobInt::buildValueMenu()
{
    const ZQ_ParameterInfo* parameter = getParamInfo(portValue);
    if (!parameter || !valueNames.exists() || !viewMan) return 0;
    int32_t checkedEntry = 0;
    const auto first = int32_t(parameter->minValue);
    for (int32_t i = first; i <= int32_t(parameter->maxValue); ++i)
    {
        const int32_t k = i - first;
        const char* name = valueNames.at(k);
        if (!name || same(name, "#hidden")) continue;
        const bool checked = i == int32_t(roundHalfUp(float(value))) && !alwaysSends(*parameter);
        const int32_t entry = viewMan->addMenuItem(0, code(k, commandValue), name, nullptr,
                                                   checked ? flagChecked : flagCheckable, nullptr);
        if (checked) checkedEntry = entry;
    }
    return checkedEntry;
}

bool ZQ_View_KnobInt::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & modifierSecondary)
    {
        if (!viewMan) return false;
        viewMan->beginMenu(this, point, 0);
        int32_t checkedEntry = 0;
        if (getParamInfo(portValue) && maxValue - minValue < maxMenuValues)
        {
            checkedEntry = buildValueMenu();
            viewMan->addMenuItem(0, 0, "-", nullptr, flagSeparator, nullptr);
        }
        buildMidiLearnMenu(0);
        return viewMan->showMenu(checkedEntry, 0);
    }
    clickPoint = lastPoint = point;
    dragStartValue = value;
    const bool reset = (modifiers & modifierControl) != 0;
    const float sent = reset ? applySkew(portValue, 1, float(defaultValue)) : applySkew(portValue, 0, float(value));
    sendPosition(sent);
    sendValueToParameter(portValue, &sent);
    return !reset;
}

float ZQ_View_KnobInt::draggedValue(float pointY) const
{
    float dy = clickPoint.y - pointY;
    if (constSteps == 0) dy *= float(maxValue > minValue ? maxValue - minValue : 1);
    // A step size below one pixel would divide the drag into nothing but infinities.
    const float pixelsPerStep = float(std::max(stepSize, 1));
    return std::clamp(float(dragStartValue) + dy / pixelsPerStep, float(minValue), float(maxValue));
}

void ZQ_View_KnobInt::mouseDrag(ZQ_Point point, int32_t)
{
    lastPoint = point;
    sendPosition(draggedValue(point.y));
}

void ZQ_View_KnobInt::mouseWheel(int32_t amount, int32_t)
{
    ZQ_STD::logPrintf("Wheel: %d", int(amount));
    recordWheelStep(*this);
    const int32_t step = amount > 0 ? 1 : -1;
    if (mouseIsDown)
    {
        dragStartValue = std::clamp(dragStartValue + step, minValue, maxValue);
        sendPosition(draggedValue(lastPoint.y));
        return;
    }
    sendPosition(float(std::clamp(value + step, minValue, maxValue)));
}

bool ZQ_View_KnobInt::mouseEnter(ZQ_Point, ZQ_Point)
{
    const ZQ_ParameterInfo* parameter = getParamInfo(portValue);
    if (!parameter) return true;
    if (parameter->flags & hiddenParameter) return false;
    showStatus();
    return true;
}

bool ZQ_View_KnobInt::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    const ZQ_ParameterInfo* parameter = getParamInfo(portValue);
    if (menuType == 0 && command == commandControlSpecific && (index == learnIndex || index == unlearnIndex))
    {
        if (parameter && viewMan)
        {
            if (index == learnIndex)
                viewMan->startMidiLearn(parameter->ParamID);
            else
                viewMan->removeMidiAssign(parameter->ParamID);
        }
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    }
    if (menuType == 0 && command == commandValue)
    {
        float chosenValue = float(index);
        if (parameter && parameter->type == ZQ_PARAM_INTEGER)
            chosenValue = float(index) + parameter->minValue;
        else if (parameter && parameter->type == ZQ_PARAM_REFERENCE && index == noReferenceIndex)
            chosenValue = -1.0f;
        const float v = roundHalfUp(chosenValue);
        if (v != float(value) || (parameter && alwaysSends(*parameter)))
        {
            ZQ_STD::logPrintf("ZQ_View_KnobInt::ParameterValueSet ( 0, &inValue ); %f", double(v));
            sendPosition(v);
        }
        return true;
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

bool ZQ_View_KnobInt::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (!asPopup) return ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
    viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    ZQ_ViewControl::buildEditMenu(point, false);
    return viewMan->showMenu(0, 0);
}

const ZQ_ParameterInfo* ZQ_View_KnobInt::getAssignTarget(int32_t kind, const char* sourceName, int32_t sourceRecord)
{
    if (kind == 1 && !sourceName && sourceRecord == 0)
        if (const ZQ_ParameterInfo* target = getParamInfo(portModTarget)) return target;
    return ZQ_ViewControl::getAssignTarget(kind, sourceName, sourceRecord);
}

void ZQ_View_KnobInt::draw(ZQ_Context* context)
{
    const int32_t range = maxValue - minValue;
    const float p = float(value - minValue) / float(range != 0 ? range : 1);
    const float at = angleValue1 * 0.01f + (angleValueN - angleValue1) * 0.01f * p;
    const ZQ_Rect& b = bounds;
    if (ZQ_Graphic* background = getGraphic(0)) background->drawSimple(*context, b, 1.0f);
    drawBlended(getGraphic(1), *context, b, at, foreGroundBlend);
    drawBlended(getGraphic(2), *context, b, at, pointerBlend);
}

void ZQ_View_KnobInt::addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask, bool)
{
    ZQ_ViewControl::addChildControl(child, childLayerMask, true);
    if (valueNames.exists()) showInLabel(child, valueNames.at(value - minValue));
}

