#include "gui/controls/ZQ_View_XY.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Scanner.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>

namespace
{
constexpr char xYColours[3][32] = {"Background", "Border", "Value"};
constexpr char xYGraphics[2][32] = {"XYBackground", "XYPuck"};
enum XYSlot
{
    xyColourBackground = 0,
    xyColourBorder = 1,
    xyColourValue = 2,
    xyGraphicBackground = 0,
    xyGraphicPuck = 1,
};
constexpr int32_t xyFloatTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_META};
constexpr ZQ_PortDefinition xYPorts[] = {
    {ZQ_View_XY::portX, "X Value", 2, xyFloatTypes},
    {ZQ_View_XY::portY, "Y Value", 2, xyFloatTypes},
};
using ZQ_ControlMenuItems::commandControlSpecific;
constexpr float markerSize = 6.0f;
constexpr float xyLineWidth = 0.8f;

// Where a value lies in its range; an empty range puts it at the start.
using ZQ_ControlDrawing::fractionOf;
} // namespace

const ZQ_ControlDescription ZQ_View_XY::description =
    ZQ_ControlDescription("XY", 167, 167, 0x1700)
        .withPorts(xYPorts)
        .withColours(xYColours)
        .withGraphics(xYGraphics);

void ZQ_View_XY::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portX)
    {
        xRange.takeRange(*parameter);
        int32_t number = 0;
        ZQ_STD::SScanf(parameter->key, "X_%d", &number);
        if (number != 0) xyNumber = number;
    }
    else if (parameter && port == portY)
    {
        yRange.takeRange(*parameter);
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

void ZQ_View_XY::setParameterValue(int32_t port, const void* value)
{
    if (!value || (port != portX && port != portY)) return;
    (port == portX ? xValue : yValue) = *static_cast<const float*>(value);
    ZQ_ViewControl::setParameterValue(port, value);
}

void ZQ_View_XY::mouseDoubleClick(ZQ_Point, int32_t)
{
    const float x = xRange.defaultValue, y = yRange.defaultValue;
    ParameterValueSet(portX, &x);
    ParameterValueSet(portY, &y);
}

bool ZQ_View_XY::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (!(modifiers & modifierSecondary))
    {
        mouseDrag(point, modifiers);
        return true;
    }
    viewMan->beginMenu(this, point, 0);
    buildMidiLearnMenu(0);
    addWizardItems();
    return viewMan->showMenu(0, 0);
}

void ZQ_View_XY::mouseDrag(ZQ_Point point, int32_t)
{
    const ZQ_Rect& b = getBounds();
    const float fx = std::clamp((point.x - (b.x + 3.0f)) / (b.w - 7.0f), 0.0f, 1.0f);
    const float fy = std::clamp(1.0f - (point.y - (b.y + 3.0f)) / (b.h - 7.0f), 0.0f, 1.0f);
    const float newX = xRange.minValue + fx * (xRange.maxValue - xRange.minValue);
    const float newY = yRange.minValue + fy * (yRange.maxValue - yRange.minValue);
    sendIfChanged(portX, newX, xValue);
    sendIfChanged(portY, newY, yValue);
}

void ZQ_View_XY::sendIfChanged(int32_t port, float newValue, float current)
{
    if (newValue != current) ParameterValueSet(port, &newValue);
}

void ZQ_View_XY::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
}

bool ZQ_View_XY::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    if (menuType == 0 && command == commandControlSpecific && index >= firstWizard)
    {
        runWizard(index);
        return true;
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

void ZQ_View_XY::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    const float fx = fractionOf(xValue, xRange.minValue, xRange.maxValue);
    const float fy = fractionOf(yValue, yRange.minValue, yRange.maxValue);
    if (ZQ_Colour* background = getColour(xyColourBackground))
    {
        context->setPaintColour(background);
        context->fillRect(b);
    }
    if (ZQ_Colour* border = getColour(xyColourBorder))
    {
        context->setPaintColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, xyLineWidth);
    }
    if (ZQ_Graphic* background = getGraphic(xyGraphicBackground)) background->drawSimple(*context, b, 1.0f);
    if (ZQ_Graphic* puck = getGraphic(xyGraphicPuck))
    {
        const float gw = puck->getWidth(), gh = puck->getHeight();
        puck->drawSimple(*context, {b.x + (b.w - gw) * fx, b.y + (b.h - gh) * (1.0f - fy), gw, gh}, 1.0f);
    }
    else if (ZQ_Colour* value = getColour(xyColourValue))
    {
        context->setPaintColour(value);
        context->strokeRect(
            {b.x + (b.w - 7.0f) * fx + 0.5f, b.y + (b.h - 7.0f) * (1.0f - fy) + 0.5f, markerSize, markerSize},
            xyLineWidth);
    }
}

void ZQ_View_XY::addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask, bool)
{
    ZQ_ViewControl::addChildControl(child, childLayerMask, true);
}
