#include "gui/controls/ZQ_View_MetaXY.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "params/ZQ_ValueToStringContext.h"
#include "params/ZQ_ValueToStringObject.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cstdio>

int32_t ZQ_View_MetaXY::metaXYAssignMode = 0;

namespace
{
constexpr char metaXYColours[1][32] = {"DisplayInfoColour"};
constexpr char metaXYGraphics[7][32] = {"MetaXYBackground",  "MetaXYActiveState", "MetaXYGrabFeedback",
                                      "MetaXYIndicator1",  "MetaXYIndicator2",  "MetaXYIndicator3",
                                      "MetaXYIndicator4"};
constexpr int32_t metaXYFloatTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_META};
constexpr ZQ_PortDefinition metaXYPorts[ZQ_View_MetaXY::portCount] = {
    {0, "MetaX Value1", 2, metaXYFloatTypes}, {1, "MetaX Value2", 2, metaXYFloatTypes},
    {2, "MetaX Value3", 2, metaXYFloatTypes}, {3, "MetaX Value4", 2, metaXYFloatTypes},
    {4, "MetaY Value1", 2, metaXYFloatTypes}, {5, "MetaY Value2", 2, metaXYFloatTypes},
    {6, "MetaY Value3", 2, metaXYFloatTypes}, {7, "MetaY Value4", 2, metaXYFloatTypes},
};

// The step of a fine drag or wheel: a hundredth of the group's step, at least 0.01.
float metaXYFineStep(float step)
{
    return std::max(step * 0.01f, 0.01f);
}

bool isOdd(int32_t i)
{
    return (i & 1) != 0;
}
} // namespace

using Place = ZQ_Property::Place;

// With a display its figures and the sensitivities are written with the control, in their own order;
// the sensitivity lines have their own names.
const ZQ_PropertyRow ZQ_View_MetaXY::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_MetaXY::displayMode>("displayMode", 0, 3, 0, 1),
    ZQ_Property::record<&ZQ_View_MetaXY::displayLineWidth>("displayLineWidth", 0.1f, 5, 0.1f, 0.01f),
    ZQ_Property::record<&ZQ_View_MetaXY::displayPaddingSides>("displayPaddingSides", 0, 50, 0, 0.1f),
    ZQ_Property::record<&ZQ_View_MetaXY::displayPaddingHigh>("displayPaddingHigh", 0, 50, 0, 0.1f),
    ZQ_Property::record<&ZQ_View_MetaXY::sensitivityX>("sensitivityX", 0.1f, 10, 1, 0.1f),
    ZQ_Property::record<&ZQ_View_MetaXY::sensitivityY>("sensitivityY", 0.1f, 10, 1, 0.1f),
    ZQ_Property::number<&ZQ_View_MetaXY::displayMode>("displayMode", Place::withControl, "%d")
        .writtenIf<&ZQ_View_MetaXY::hasDisplay>()
        .writtenOnly(),
    ZQ_Property::number<&ZQ_View_MetaXY::displayLineWidth>("displayLineWidth", Place::withControl, "%f")
        .writtenIf<&ZQ_View_MetaXY::hasDisplay>()
        .writtenOnly(),
    ZQ_Property::number<&ZQ_View_MetaXY::displayPaddingHigh>("displayPaddingHigh", Place::withControl, "%f")
        .writtenIf<&ZQ_View_MetaXY::hasDisplay>()
        .writtenOnly(),
    ZQ_Property::number<&ZQ_View_MetaXY::displayPaddingSides>("displayPaddingSides", Place::withControl, "%f")
        .writtenIf<&ZQ_View_MetaXY::hasDisplay>()
        .writtenOnly(),
    ZQ_Property::number<&ZQ_View_MetaXY::sensitivityX>("controlSensitivityX", Place::withControl, "%f")
        .writtenIf<&ZQ_View_MetaXY::hasDisplay>(),
    ZQ_Property::number<&ZQ_View_MetaXY::sensitivityY>("controlSensitivityY", Place::withControl, "%f")
        .writtenIf<&ZQ_View_MetaXY::hasDisplay>(),
};

const ZQ_ControlDescription ZQ_View_MetaXY::description =
    ZQ_ControlDescription("MetaXY", 28, 28, 0x1700)
        .withPorts(metaXYPorts)
        .withColours(metaXYColours)
        .withGraphics(metaXYGraphics)
        .withProperties(propertyRows)
        .withTimer()
        .withWheel();

float ZQ_View_MetaXY::dragStepForRange(float r, bool yGroup)
{
    if (r > 10000) return 200;
    if (r > (yGroup ? 6400 : 5000)) return 100;
    if (r > (yGroup ? 1500 : 2500)) return yGroup ? 20 : 50;
    if (r > (yGroup ? 640 : 500)) return 10;
    if (r > 190) return 4;
    if (r > 130) return 2;
    if (r < 8) return 0.04f;
    if (r < 16) return 0.2f;
    if (r < 75) return 0.4f;
    return 1;
}

void ZQ_View_MetaXY::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port >= 0 && port < portCount)
    {
        startValues[port] = 0.0f;
        minValues[port] = parameter->minValue;
        maxValues[port] = parameter->maxValue;
        const bool yGroup = port >= firstYPort;
        (yGroup ? stepY : stepX) = dragStepForRange(parameter->maxValue - parameter->minValue, yGroup);
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

// Values are read from the view interface when needed; only the band shows them as they change.
void ZQ_View_MetaXY::setParameterValue(int32_t, const void*)
{
    if (displayMode == panWidth) redraw();
}

float ZQ_View_MetaXY::positionValue(int32_t port)
{
    const auto* value = static_cast<const float*>(getParameterValuePtr(port));
    return value ? applySkew(port, 1, *value) : 0.0f;
}

void ZQ_View_MetaXY::setClamped(int32_t port, float value)
{
    const float clamped = std::clamp(value, minValues[port], maxValues[port]);
    ParameterValueSet(port, &clamped);
}

bool ZQ_View_MetaXY::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (displayMode == grabFeedback)
    {
        const ZQ_Graphic* grab = getGraphic(2);
        const float reach = (grab ? grab->getWidth() : 60.0f) * 0.5f;
        const ZQ_Rect& b = getBounds();
        const float dx = point.x - (b.x + b.w * 0.5f), dy = point.y - (b.y + b.h * 0.5f);
        if (dx * dx + dy * dy > reach * reach) return true;
    }
    dragging = true;
    pressPoint = mousePoint = point;
    for (int32_t port = 0; port < portCount; ++port)
        if (isConnected(port)) startValues[port] = positionValue(port);
    if (displayMode == noDisplay) invertOdd = (modifiers & modifierAlt) != 0;
    fineDrag = (modifiers & modifierShift) != 0;
    redraw();
    return true;
}

void ZQ_View_MetaXY::mouseDrag(ZQ_Point point, int32_t)
{
    if (displayMode == grabFeedback && !dragging) return;
    mousePoint = point;
    const float dx = point.x - pressPoint.x;
    const float dy = pressPoint.y - point.y;
    float gx = fineDrag ? metaXYFineStep(stepX) * dx : stepX * dx * 0.5f;
    float gy = fineDrag ? metaXYFineStep(stepY) * dy : stepY * dy * 0.5f;
    gx *= sensitivityX;
    gy *= sensitivityY;
    for (int32_t i = 0; i < groupSize; ++i)
    {
        const float sign = invertOdd && isOdd(i) ? -1.0f : 1.0f;
        const struct
        {
            int32_t port;
            float shift;
            int32_t formatterPort;
        } moves[2] = {{i, gx, 0}, {firstYPort + i, gy, firstYPort}};
        for (const auto& move : moves)
        {
            if (!isConnected(move.port)) continue;
            const float v = std::clamp(startValues[move.port] + sign * move.shift, minValues[move.port],
                                       maxValues[move.port]);
            ParameterValueSet(move.port, &v);
            showStatus(getParamInfo(move.port), v, getPort(move.formatterPort)->valueToString);
        }
    }
    redraw();
}

void ZQ_View_MetaXY::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
    dragging = false;
    redraw();
}

void ZQ_View_MetaXY::showStatus(const ZQ_ParameterInfo* parameter, float value, ZQ_ValueToStringObject* formatter)
{
    if (!parameter || !formatter || !viewMan) return;
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    status->module = bridge ? bridge->getModuleInfo(parameter->moduleID) : nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "%s", parameter->name);
    status->text[0] = '\0';
    formatter->valueToString(dynamic_cast<ZQ_ValueToStringContext*>(viewMan), parameter, &value, status->text,
                             sizeof status->text);
    viewMan->setStatusInfoState(0, true);
}

void ZQ_View_MetaXY::mouseWheel(int32_t amount, int32_t modifiers)
{
    const float step = modifiers & modifierShift ? metaXYFineStep(stepY) : stepY;
    for (int32_t i = 0; i < groupSize; ++i)
    {
        const int32_t port = firstYPort + i;
        if (!isConnected(port)) continue;
        startValues[port] = positionValue(port);
        const float delta = float(amount) * step * (modifiers & modifierAlt && isOdd(i) ? -1.0f : 1.0f);
        setClamped(port, startValues[port] + delta);
    }
    redraw();
}

void ZQ_View_MetaXY::mouseDoubleClick(ZQ_Point, int32_t)
{
    if (displayMode != 3)
    {
        bool yAtMaximum = false;
        for (int32_t port = firstYPort; port < portCount; ++port)
            if (isConnected(port) && startValues[port] == maxValues[port]) yAtMaximum = true;
        for (int32_t port = 0; port < portCount; ++port)
        {
            const ZQ_ParameterInfo* parameter = getParamInfo(port);
            if (!parameter) continue;
            float target = parameter->defaultValue;
            // The band's width toggles between full and none.
            if (displayMode == panWidth && port >= firstYPort) target = yAtMaximum ? minValues[port] : maxValues[port];
            startValues[port] = applySkew(port, 1, target);
            ParameterValueSet(port, &startValues[port]);
        }
    }
    redraw();
}

void ZQ_View_MetaXY::timer()
{
    if (displayMode != grabFeedback || dragging || feedbackFade >= 1.0f) return;
    feedbackFade = std::min(1.0f, std::max(feedbackFade, 0.5f) + 0.08f);
    redraw();
}

void ZQ_View_MetaXY::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    ZQ_ViewControl::setProperty(propertyName, propertyId, value);
    redraw();
}

bool ZQ_View_MetaXY::hasDisplay() const
{
    return displayMode != noDisplay;
}
