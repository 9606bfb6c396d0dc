#include "gui/controls/ZQ_View_MetaRange.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Numeric.h"
#include "foundation/ZQ_Scanner.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstring>

char ZQ_View_MetaRange::linkText[linkTextSize] = {};
int32_t ZQ_View_MetaRange::doubleClickCycle = 0;

namespace
{
constexpr char metaRangeColours[4][32] = {"Background", "Border", "Value", "MetaLine"};
constexpr char metaRangeGraphics[5][32] = {"MetaRangeBackground", "MetaRangeUpper", "MetaRangeLower", "MetaUniPolar",
                                      "MetaBiPolar"};
constexpr int32_t offsetTypes[] = {ZQ_PARAM_FLOAT};
constexpr int32_t referenceTypes[] = {ZQ_PARAM_REFERENCE};
constexpr ZQ_PortDefinition metaRangePorts[] = {
    {ZQ_View_MetaRange::portUpper, "Upper", 1, offsetTypes},
    {ZQ_View_MetaRange::portLower, "Lower", 1, offsetTypes},
    {ZQ_View_MetaRange::portParam, "Param", 1, referenceTypes},
};
// The meta sources by the first digit of a link key.
constexpr const char* sourceKeys[8] = {"X_1", "Y_1", "X_2", "Y_2", "X_3", "Y_3", "X_4", "Y_4"};
constexpr float grabDistanceSquared = 100.0f;
constexpr float metaRangeFineStep = 0.01f;
constexpr float defaultRange = 100.0f;

ZQ_View_Interface* metaRangeBridgeOf(const ZQ_ViewMan* viewMan)
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
}

float squaredDistance(ZQ_Point a, ZQ_Point b)
{
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

} // namespace

const ZQ_ControlDescription ZQ_View_MetaRange::description =
    ZQ_ControlDescription("MetaRange", 167, 167, 0x1700)
        .withPorts(metaRangePorts)
        .withColours(metaRangeColours)
        .withGraphics(metaRangeGraphics)
        .withTimer();

void ZQ_View_MetaRange::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portUpper)
    {
        upperRange.takeRange(*parameter);
        int32_t link = 0;
        ZQ_STD::SScanf(parameter->key, "ML%d", &link);
        const int32_t row = link / 10;
        ZQ_View_Interface* bridge = metaRangeBridgeOf(viewMan);
        source = row >= 1 && row <= 8 && bridge ? bridge->findParameter("PCore", sourceKeys[row - 1]) : nullptr;
    }
    else if (parameter && port == portLower)
    {
        lowerRange.takeRange(*parameter);
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

void ZQ_View_MetaRange::resetRanges()
{
    upperRange.minValue = lowerRange.minValue = -defaultRange;
    upperRange.maxValue = lowerRange.maxValue = defaultRange;
    upperRange.defaultValue = lowerRange.defaultValue = 0.0f;
    upper = lower = 0.0f;
}

void ZQ_View_MetaRange::setParameterValue(int32_t port, const void* value)
{
    redraw();
    if (!value) return;
    const float given = *static_cast<const float*>(value);
    if (port == portUpper || port == portLower)
    {
        (port == portUpper ? upper : lower) = given;
        ZQ_ViewControl::setParameterValue(port, value);
        return;
    }
    if (port != portParam) return;
    if (given < 0.0f)
    {
        target = nullptr;
        resetRanges();
        return;
    }
    ZQ_View_Interface* bridge = metaRangeBridgeOf(viewMan);
    target = bridge ? bridge->getParamInfo(int32_t(given), false) : nullptr;
    if (!target) return;
    bipolar = target->maxValue == -target->minValue ? 1 : 0;
    const float span = target->maxValue - target->minValue;
    upperRange.minValue = lowerRange.minValue = -span;
    upperRange.maxValue = lowerRange.maxValue = span;
    upperRange.defaultValue = lowerRange.defaultValue = 0.0f;
    // The link's offset parameters take the target's span; a free port has none to change.
    for (int32_t offsetPort : {portUpper, portLower})
        if (const ZQ_ParameterInfo* offset = getParamInfo(offsetPort))
        {
            auto* record = const_cast<ZQ_ParameterInfo*>(offset);
            record->minValue = -span;
            record->maxValue = span;
            record->defaultValue = 0.0f;
        }
    upper = upperRange.clampToRange(upper);
    lower = lowerRange.clampToRange(lower);
    ZQ_ViewControl::setParameterValue(portUpper, &upper);
    ZQ_ViewControl::setParameterValue(portLower, &lower);
}

float ZQ_View_MetaRange::scaleX(float value, float a, float b) const
{
    const ZQ_Rect& r = getBounds();
    return r.x + 3.5f + (r.w - 7.0f) * (b != a ? (value - a) / (b - a) : 0.0f);
}

bool ZQ_View_MetaRange::targetScaleRect(ZQ_Rect& rect)
{
    const ZQ_Graphic* scale = target ? getGraphic(3 + bipolar) : nullptr;
    if (!scale) return false;
    const ZQ_Rect& b = getBounds();
    const float range = target->maxValue - target->minValue;
    const float f = range != 0.0f ? (targetValue - target->minValue) / range : 0.0f;
    const float gw = scale->getWidth(), gh = scale->getHeight();
    rect = {b.x + (b.w * 0.5f - gw) + gw * (1.0f - f), b.y + (b.h - gh) * 0.5f, gw, gh};
    return true;
}

int32_t ZQ_View_MetaRange::hitTest(ZQ_Point point)
{
    downPoint = point;
    const ZQ_Rect& b = getBounds();
    const float du = squaredDistance(point, {scaleX(upper, upperRange.minValue, upperRange.maxValue), b.y});
    const float dl = squaredDistance(point, {scaleX(lower, lowerRange.minValue, lowerRange.maxValue), b.y + b.h});
    if (du >= dl && dl < grabDistanceSquared) return lowerPointer;
    if (du < dl && du < grabDistanceSquared) return upperPointer;
    ZQ_Rect scale;
    if (targetScaleRect(scale) && point.x >= scale.x && point.x < scale.x + scale.w && point.y >= scale.y &&
        point.y < scale.y + scale.h)
        return targetScale;
    return none;
}

bool ZQ_View_MetaRange::mouseDown(ZQ_Point point, int32_t modifiers)
{
    fine = (modifiers & modifierShift) != 0;
    downPoint = point;
    dragTarget = hitTest(point);
    switch (dragTarget)
    {
    case upperPointer:
        dragStart = upper, dragMin = upperRange.minValue, dragMax = upperRange.maxValue;
        return true;
    case lowerPointer:
        dragStart = lower, dragMin = lowerRange.minValue, dragMax = lowerRange.maxValue;
        return true;
    case targetScale:
        dragStart = valueAtDown = targetValue;
        dragMin = target->minValue, dragMax = target->maxValue;
        return true;
    default:
        return false;
    }
}

void ZQ_View_MetaRange::setTargetValue(float value)
{
    ZQ_View_Interface* bridge = metaRangeBridgeOf(viewMan);
    if (!bridge || !target) return;
    bridge->view_setParameter(target->ParamID, &value);
    bridge->extern_setParameter(target->ParamID, &value, false);
}

void ZQ_View_MetaRange::mouseDrag(ZQ_Point point, int32_t)
{
    const ZQ_Rect& b = getBounds();
    if (dragTarget == none || (dragTarget == targetScale && !target)) return;
    if (fine)
    {
        const float d = roundHalfUp(point.x - downPoint.x);
        const float value =
            std::clamp(dragStart + d * (dragTarget == targetScale ? -metaRangeFineStep : metaRangeFineStep),
                       dragMin, dragMax);
        if (dragTarget == targetScale)
            setTargetValue(value);
        else
            ParameterValueSet(dragTarget, &value);
        return;
    }
    if (dragTarget != targetScale)
    {
        const float a = std::clamp((point.x - (b.x + 3.0f)) / (b.w - 7.0f), 0.0f, 1.0f);
        const float value = dragMin + (dragMax - dragMin) * a;
        if (value != (dragTarget == upperPointer ? upper : lower)) ParameterValueSet(dragTarget, &value);
        return;
    }
    if (point.x == downPoint.x) return;
    const float range = target->maxValue - target->minValue;
    const float value = std::clamp(valueAtDown - range / (b.w - 7.0f) * (point.x - downPoint.x), target->minValue,
                                   target->maxValue);
    if (value != targetValue) setTargetValue(value);
}

bool ZQ_View_MetaRange::mouseEnter(ZQ_Point previous, ZQ_Point point)
{
    mouseMove(previous, point);
    return true;
}

void ZQ_View_MetaRange::mouseMove(ZQ_Point, ZQ_Point point)
{
    const int32_t item = hitTest(point);
    if (item == hover) return;
    hover = item;
    // The status display shows the pointer's offset.
    if (item == upperPointer) sendValueToParameter(portUpper, &upper);
    if (item == lowerPointer) sendValueToParameter(portLower, &lower);
}

void ZQ_View_MetaRange::mouseLeave(ZQ_Point, ZQ_Point)
{
    hover = none;
}

void ZQ_View_MetaRange::mouseDoubleClick(ZQ_Point, int32_t)
{
    if (getEditFlags() & editMode)
    {
        linkText[0] = '\0';
        if (viewMan) viewMan->startTextInput(this, linkTextSize, linkText, nullptr);
        return;
    }
    if (!target) doubleClickCycle = 0;
    float newUpper = upperRange.defaultValue, newLower = lowerRange.defaultValue;
    if (doubleClickCycle != 0)
    {
        const float below = target->minValue - targetValue, above = target->maxValue - targetValue;
        newUpper = doubleClickCycle == 1 ? below : above;
        newLower = doubleClickCycle == 1 ? above : below;
    }
    ParameterValueSet(portUpper, &newUpper);
    ParameterValueSet(portLower, &newLower);
    doubleClickCycle = (doubleClickCycle + 1) % 3;
}

void ZQ_View_MetaRange::timer()
{
    ZQ_View_Interface* bridge = metaRangeBridgeOf(viewMan);
    if (!isVisible() || !target || !bridge) return;
    bool changed = false;
    const auto poll = [&](const ZQ_ParameterInfo* parameter, float& stored)
    {
        const auto* current = static_cast<const float*>(bridge->getParameterValuePtr(parameter->ParamID));
        if (!current || *current == stored) return;
        stored = *current;
        changed = true;
    };
    poll(target, targetValue);
    if (source) poll(source, sourceValue);
    if (changed) redraw();
}

bool ZQ_View_MetaRange::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (menuType != ZQ_ViewMan::editMenuType || chosen == 0 || !entry) return true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

void ZQ_View_MetaRange::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_TextInputDone && (getEditFlags() & editMode))
    {
        int32_t link = 0;
        ZQ_STD::SScanf(linkText, "%d", &link);
        if (link >= 11 && link <= 88)
        {
            const int32_t row = link / 10, slot = link % 10;
            const struct
            {
                const char* port;
                const char* format;
            } connections[] = {{"Upper", "ML%d%d"}, {"Lower", "MR%d%d"}, {"Param", "MT%d%d"}};
            for (const auto& connection : connections)
            {
                char key[16];
                ZQ_STD::snprintf(key, sizeof key, connection.format, row, slot);
                connectParameter(connection.port, "PCore", key, "generic");
            }
        }
    }
    ZQ_ViewControl::receiveMessage(sender, message, param, data);
}

void ZQ_View_MetaRange::addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask, bool)
{
    ZQ_ViewControl::addChildControl(child, childLayerMask, true);
}
