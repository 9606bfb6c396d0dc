// The step editor's values, ports, properties, status line, timer and geometry.
#include "gui/editors/ZQ_View_GenericStep.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Random.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewMan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t stepTypes[] = {ZQ_PARAM_BINARY | 9 << 8};
constexpr int32_t meterTypes[] = {ZQ_PARAM_METER};
constexpr int32_t stepIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition genericStepPorts[] = {
    {0, "Steps", 1, stepTypes},           {1, "Meter", 1, meterTypes},
    {2, "NumSteps", 1, stepIntegerTypes}, {3, "StepMode", 1, stepIntegerTypes},
    {4, "WaveMode", 1, meterTypes},       {5, "WaveVal", 1, meterTypes},
};
constexpr char genericStepColours[8][32] = {"Background", "Border",    "Dot",   "Line",
                                     "Text",       "SelectDot", "Meter", "Fill"};
constexpr char genericStepGraphics[1][32] = {"Background"};
constexpr char dotShapeNames[3][ZQ_ViewProperty::nameSize] = {"square", "circle", ""};

// A "NumSteps" selector whose maximum lies between these indexes the count table.
constexpr float countTableMinimum = 16.0f;
constexpr float countTableMaximum = 32.0f;
// A meter moving less than this leaves the wave display's trail fading.
constexpr float waveThreshold = 0.002f;
constexpr float plotInset = 5.0f;

float clampBipolar(float value)
{
    return std::clamp(value, -1.0f, 1.0f);
}
} // namespace

const ZQ_PropertyRow ZQ_View_GenericStep::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_GenericStep::lineWidth>("line width", 1, 10, 1, 0.1f),
    ZQ_Property::record<&ZQ_View_GenericStep::dotSize>("dot size", 3, 10, 5, 0.1f),
    ZQ_Property::record<&ZQ_View_GenericStep::dotShape>("dot shape", 0, 1, 0, 1, dotShapeNames),
};

const ZQ_ControlDescription ZQ_View_GenericStep::description =
    ZQ_ControlDescription("GenericStep", 132, 68, 0x1700)
        .withPorts(genericStepPorts)
        .withColours(genericStepColours)
        .withGraphics(genericStepGraphics)
        .withProperties(propertyRows)
        .withTimer();

ZQ_View_GenericStep::ZQ_View_GenericStep(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    // An unconnected control shows a random pattern.
    for (float& value : values)
        value = ZQ_Random::drawBipolar();
    sharedAltDrawMode() = altErase;
}

// ---------------------------------------------------------------------------------------------
// Ports

void ZQ_View_GenericStep::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portSteps && !countTable)
        setStepCount(int32_t(parameter->maxValue) / int32_t(sizeof(float)));
    if (parameter && port == portNumSteps)
        countTable = parameter->maxValue > countTableMinimum && parameter->maxValue < countTableMaximum;
    ZQ_KitControl::connectParameterPort(port, parameter);
}

void ZQ_View_GenericStep::setStepCount(int32_t count)
{
    // The arrays hold 128 steps, whatever a parameter claims.
    const int32_t limited = std::clamp(count, 1, maxSteps);
    if (limited == stepCount) return;
    stepCount = limited;
    redraw();
}

void ZQ_View_GenericStep::setParameterValue(int32_t port, const void* value)
{
    if (!value) return;
    const ZQ_ParameterInfo* parameter = ports[port].parameter;
    if (port == portSteps && value != values && parameter)
    {
        const size_t bytes = std::min(size_t(std::max(parameter->maxValue, 0.0f)), sizeof values);
        std::memcpy(values, value, bytes);
        for (size_t i = 0; i < bytes / sizeof(float); ++i)
            values[i] = clampBipolar(values[i]);
    }
    else if (port == portNumSteps)
    {
        const int32_t n = int32_t(*static_cast<const float*>(value));
        setStepCount(countTable ? stepCountTable[std::clamp(n, 0, countTableSize - 1)] : n);
    }
    else if (port == portStepMode)
    {
        const int32_t mode = int32_t(*static_cast<const float*>(value));
        if (mode != stepMode)
        {
            stepMode = mode;
            redraw();
        }
    }
    ZQ_KitControl::setParameterValue(port, value);
}

void ZQ_View_GenericStep::sendValueToParameter(int32_t port, const void* value)
{
    if (port != portSteps)
    {
        ZQ_KitControl::sendValueToParameter(port, value);
        return;
    }
    const ZQ_ParameterInfo* parameter = ports[portSteps].parameter;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (!parameter || !bridge) return;
    // The parameter takes its whole chunk: one larger than the steps gets them padded with zeros.
    const size_t chunk = size_t(std::max(parameter->maxValue, 0.0f));
    if (chunk > sizeof values)
    {
        std::vector<uint8_t> padded(chunk, 0);
        std::memcpy(padded.data(), value, sizeof values);
        bridge->view_setParameter(parameter->ParamID, padded.data());
    }
    else
        bridge->view_setParameter(parameter->ParamID, value);
    showStepStatus(lastStep);
}

void ZQ_View_GenericStep::showStepStatus(int32_t step)
{
    const ZQ_ParameterInfo* parameter = ports[portSteps].parameter;
    if (!parameter || !viewMan) return;
    const int32_t shown = std::clamp(step, 0, stepCount - 1);
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    ZQ_View_Interface* bridge = viewMan->getViewInterface();
    status->module = bridge ? bridge->getModuleInfo(parameter->moduleID) : nullptr;
    std::snprintf(status->parameterName, sizeof status->parameterName, "Step Value");
    std::snprintf(status->text, sizeof status->text, "#%d=%.2f", int(shown + 1),
                  double(values[shown] * 100.0f));
    viewMan->setStatusInfoState(0, true);
}

void ZQ_View_GenericStep::recordUndo()
{
    const ZQ_ParameterInfo* parameter = ports[portSteps].parameter;
    if (!parameter || !viewMan) return;
    viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, this));
}

void ZQ_View_GenericStep::sendValues()
{
    ParameterValueSet(portSteps, values);
}

// ---------------------------------------------------------------------------------------------
// Hover and timer

bool ZQ_View_GenericStep::mouseEnter(ZQ_Point previous, ZQ_Point point)
{
    mouseMove(previous, point);
    return true;
}

void ZQ_View_GenericStep::mouseMove(ZQ_Point, ZQ_Point point)
{
    const int32_t step = std::clamp(stepAtPoint(point).step, 0, stepCount - 1);
    showStepStatus(step);
    if (step == hoverStep) return;
    hoverStep = step;
    redraw();
}

void ZQ_View_GenericStep::mouseLeave(ZQ_Point, ZQ_Point)
{
    if (hoverStep == -1) return;
    hoverStep = -1;
    redraw();
}

void ZQ_View_GenericStep::timer()
{
    if (!isVisible()) return;
    if (ports[portWaveMode].parameter)
    {
        const auto* mode = static_cast<const float*>(getParameterValuePtr(portWaveMode));
        const int32_t display = mode ? int32_t(*mode) : stepDisplay;
        if (display != stepDisplay) redraw();
        stepDisplay = display;
    }
    else
        stepDisplay = 1;
    const ZQ_ParameterInfo* meter = ports[portMeter].parameter;
    const auto* position = meter ? static_cast<const float*>(getParameterValuePtr(portMeter)) : nullptr;
    if (stepDisplay && position)
    {
        // The module counts past its last step before wrapping: show the start.
        meterValue = *position > meter->maxValue ? meter->minValue : *position;
        if (int32_t(meterValue) != playingStep)
        {
            playingStep = int32_t(meterValue);
            redraw();
        }
    }
    if (showsSteps() || !position) return;
    ++tickCounter;
    if (std::fabs(wavePosition - *position) > waveThreshold)
    {
        wavePosition = *position;
        tickCounter = 0;
        redraw();
    }
    else if (tickCounter < trailTicks)
        redraw();
    if (ports[portWaveValue].parameter)
        if (const auto* output = static_cast<const float*>(getParameterValuePtr(portWaveValue)))
            waveValue = *output;
}

// ---------------------------------------------------------------------------------------------
// Geometry

ZQ_Rect ZQ_View_GenericStep::plotArea() const
{
    return {bounds.x + plotInset, bounds.y + plotInset, bounds.w - 2 * plotInset, bounds.h - 2 * plotInset};
}

ZQ_Point ZQ_View_GenericStep::stepPosition(int32_t step)
{
    const ZQ_Rect plot = plotArea();
    stepWidth = std::max(std::trunc(plot.w / float(stepCount)), 1.0f);
    return {float(step) * stepWidth + plot.x, plot.h / 2 + plot.y - plot.h / 2 * values[step]};
}

ZQ_View_GenericStep::StepPoint ZQ_View_GenericStep::stepAtPoint(ZQ_Point point)
{
    const ZQ_Rect plot = plotArea();
    stepWidth = std::max(std::trunc(plot.w / float(stepCount)), 1.0f);
    return {int32_t((point.x - plot.x) / stepWidth), (plot.h / 2 + plot.y - point.y) / (plot.h / 2)};
}
