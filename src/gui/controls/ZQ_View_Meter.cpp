#include "gui/controls/ZQ_View_Meter.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
constexpr int32_t meterMeterTypes[] = {ZQ_PARAM_METER};
constexpr int32_t recordTypes[] = {ZQ_PARAM_LEVELS};
constexpr ZQ_PortDefinition meterPorts[] = {{0, "Meter Value", 1, meterMeterTypes},
                                            {1, "MultiMeter", 1, recordTypes},
                                            {2, "SurroundVU", 1, recordTypes}};
constexpr char meterColours[10][32] = {"Background", "Border", "Value",  "Value2", "Value3",
                                      "Value4",     "Value5", "Value6", "Value7", "Value8"};
constexpr char meterGraphics[3][32] = {"MeterBackground", "MeterValue", "MeterHandle"};
using ZQ_ControlMenuItems::commandControlSpecific;
// The edit menu's flags, by the high half of their command.
enum MenuFlag : int32_t
{
    meterMenuVertical = 1,
    menuModuleUpdate = 2,
    menuDimming = 3,
    menuRunningLight = 4,
};
// Parameters a module update leaves alone: hidden, volatile and internal ones.
constexpr uint32_t notPushed = ZQ_PF_HIDDEN | ZQ_PF_VOLATILE | ZQ_PF_INTERNAL;
constexpr float fullScaleWithoutDivisor = 1.0f / 254.0f;

ZQ_View_Interface* meterBridgeOf(const ZQ_ViewMan* viewMan)
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
}

using ZQ_ControlMenuItems::checkable;
} // namespace

using Place = ZQ_Property::Place;
using Match = ZQ_Property::Match;

// The flags are set by their names alone, whatever the value; the running light's figures are written
// with it.
const ZQ_PropertyRow ZQ_View_Meter::propertyRows[] = {
    ZQ_Property::flag<&ZQ_View_Meter::vertical>("direction", Place::withControl, "vertical", "horizontal",
                                                Match::everyLine),
    ZQ_Property::flag<&ZQ_View_Meter::moduleUpdate>("ModuleUpdate", Place::withControl, "Yes", nullptr,
                                                    Match::anyLine),
    ZQ_Property::flag<&ZQ_View_Meter::dimming>("Dimming", Place::withControl, "Yes", nullptr, Match::anyLine),
    ZQ_Property::flag<&ZQ_View_Meter::runningLight>("RunningLight", Place::withControl, "Yes", nullptr,
                                                    Match::anyLine),
    ZQ_Property::number<&ZQ_View_Meter::runningStep>("runningStep", Place::withControl, "%.2f")
        .writtenIf<&ZQ_View_Meter::isRunningLight>(),
    ZQ_Property::number<&ZQ_View_Meter::runningRange>("runningRange", Place::withControl, "%.2f")
        .writtenIf<&ZQ_View_Meter::isRunningLight>(),
};

const ZQ_ControlDescription ZQ_View_Meter::description =
    ZQ_ControlDescription("Meter", 103, 16, 0x1700)
        .withPorts(meterPorts)
        .withColours(meterColours)
        .withGraphics(meterGraphics)
        .withProperties(propertyRows)
        .withTimer();

void ZQ_View_Meter::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (port == portValue && parameter)
    {
        minValue = parameter->minValue;
        maxValue = parameter->maxValue;
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

const void* ZQ_View_Meter::getParameterValuePtr(int32_t)
{
    return &value;
}

void ZQ_View_Meter::setParameterValue(int32_t port, const void* newValue)
{
    if (newValue) value = *static_cast<const float*>(newValue);
    ZQ_ViewControl::setParameterValue(port, newValue);
}

// ---------------------------------------------------------------------------------------------
// Polling

void ZQ_View_Meter::timer()
{
    if (!isVisible(true)) return;
    if (!pollRecord(portMultiMeter, true)) return;
    if (!pollRecord(portSurround, false)) return;
    pollValue();
}

bool ZQ_View_Meter::pollRecord(int32_t port, bool withDivisor)
{
    ZQ_View_Interface* bridge = meterBridgeOf(viewMan);
    const ZQ_ParameterInfo* parameter = ports[port].parameter;
    if (!parameter || !bridge) return true;
    if (--pollCountdown >= 0) return true;
    const auto* record = static_cast<const uint8_t*>(bridge->getParameterValuePtr(parameter->ParamID));
    if (!record)
    {
        ZQ_STD::logPrintf("ZQ_MultiMeterRecord* mr = (ZQ_MultiMeterRecord*) is NULL");
        return false;
    }
    if (withDivisor)
    {
        int32_t fullScale;
        std::memcpy(&fullScale, record + offsetof(ZQ_MultiMeterRecord, divisor), sizeof fullScale);
        if (fullScale != divisor)
        {
            divisor = fullScale;
            pollCountdown = 0;
            redraw();
        }
    }
    if (std::memcmp(record, levels, sizeof levels) == 0)
    {
        pollCountdown = idleTicks;
        return true;
    }
    std::memcpy(levels, record, sizeof levels);
    pollCountdown = 0;
    redraw();
    return true;
}

float ZQ_View_Meter::heldToRange(float x) const
{
    return std::clamp(x, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

bool ZQ_View_Meter::inRunningWindow(float x) const
{
    return x >= runningStep && x < runningStep + runningRange;
}

void ZQ_View_Meter::pollValue()
{
    ZQ_View_Interface* bridge = meterBridgeOf(viewMan);
    const ZQ_ParameterInfo* parameter = ports[portValue].parameter;
    if (!parameter || !bridge) return;
    const auto* current = static_cast<const float*>(bridge->getParameterValuePtr(parameter->ParamID));
    if (!current) return;
    float x = *current;
    if (runningLight && x != value)
    {
        const bool was = inRunningWindow(value);
        if (inRunningWindow(x) ? dimming || !was : was)
            setParameterValue(portValue, &x);
        else
            value = x;
        return;
    }
    if (moduleUpdate && x != value)
    {
        value = x;
        pushModuleValues(*parameter);
        return;
    }
    // The meter shows its value held to its range: a level beyond it (silence below a dB range's
    // minimum) looks the same on every tick and is not drawn again.
    x = heldToRange(x);
    const ZQ_Graphic* shown = graphics[slotMeterValue];
    const int32_t frames = shown ? shown->getNumChildren() : 0;
    // A graphic without frames shows no steps of its own: the bar and the handle decide.
    if (frames > 1)
    {
        const float steps = float(frames - 1);
        if (int32_t(steps * value + 0.5f) == int32_t(steps * x + 0.5f)) return;
    }
    else if (std::fabs(x - value) <= 0.01f)
        return;
    value = x;
    redraw();
}

void ZQ_View_Meter::pushModuleValues(const ZQ_ParameterInfo& meter)
{
    ZQ_View_Interface* bridge = meterBridgeOf(viewMan);
    const int32_t count = bridge->getNumAllParameters();
    for (int32_t index = meter.ParamID - meter.localIndex; index < count; ++index)
    {
        const ZQ_ParameterInfo* info = bridge->getParamInfo(index, false);
        if (!info || info->moduleID != meter.moduleID) break;
        if (info->type == ZQ_PARAM_METER || (info->flags & notPushed)) continue;
        if (const void* current = bridge->getParameterValuePtr(index))
            bridge->extern_setParameter(index, current, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void ZQ_View_Meter::draw(ZQ_Context* context)
{
    if (!context) return;
    value = heldToRange(value);
    const float fraction = std::min(ZQ_ControlDrawing::fractionOf(value, minValue, maxValue), 1.0f);
    ZQ_ControlDrawing::drawDisplayFrame(*context, graphics[slotMeterBackground], colours[slotBackground],
                                        colours[slotBorder], bounds);
    if (ports[portValue].parameter)
    {
        drawValue(*context, fraction);
        // A running light outside its window draws nothing further.
        if (runningLight && (graphics[slotMeterValue] || !inRunningWindow(value))) return;
    }
    if (ports[portMultiMeter].parameter) drawChannelLines(*context);
    if (ports[portSurround].parameter) drawSurroundCells(*context);
}

void ZQ_View_Meter::drawValue(ZQ_Context& context, float fraction)
{
    if (ZQ_Graphic* shown = graphics[slotMeterValue])
    {
        if (runningLight)
        {
            shown->drawSimple(context, bounds, inRunningWindow(value) ? 1.0f : 0.0f);
            return;
        }
        shown->drawSimple(context, bounds, fraction);
    }
    float position = fraction;
    if (runningLight)
    {
        if (!inRunningWindow(value)) return;
        position = dimming ? 1.0f - (value - runningStep) / runningRange : 1.0f;
    }
    const ZQ_Rect inner{bounds.x + 1.0f, bounds.y + 1.0f, bounds.w - 2.0f, bounds.h - 2.0f};
    if (ZQ_Colour* colour = colours[slotValue])
    {
        if (runningLight)
        {
            context.setColour(colour->getRed(), colour->getGreen(), colour->getBlue(),
                              colour->getAlpha() * position);
            context.fillRect(inner);
        }
        else
        {
            context.setPaintColour(colour);
            drawBar(context, inner);
        }
    }
    drawHandle(context, position);
}

// The bar runs from the zero line towards the value. A range that does not hold zero within it (a
// level in dB, -80 to 0) runs from its minimum instead: a value at or under the minimum, silence,
// draws no bar.
void ZQ_View_Meter::drawBar(ZQ_Context& context, const ZQ_Rect& inner)
{
    const float range = maxValue - minValue;
    if (range == 0.0f) return;
    const float anchor = minValue < 0.0f && maxValue > 0.0f ? 0.0f : minValue;
    const float share = std::fabs(value - anchor) / range;
    if (share == 0.0f) return;
    if (vertical)
    {
        const float height = share * inner.h;
        const float base = inner.y + inner.h - (anchor - minValue) * inner.h / range;
        context.fillRect({inner.x, value > anchor ? base - height : base, inner.w, height});
    }
    else
    {
        const float width = share * inner.w;
        const float base = inner.x + (anchor - minValue) * inner.w / range;
        context.fillRect({value >= anchor ? base : base - width, inner.y, width, inner.h});
    }
}

// The handle keeps its aspect across the meter.
void ZQ_View_Meter::drawHandle(ZQ_Context& context, float position)
{
    ZQ_Graphic* handle = graphics[slotMeterHandle];
    if (!handle || handle->getWidth() <= 0.0f || handle->getHeight() <= 0.0f) return;
    if (vertical)
    {
        const float height = handle->getHeight() * bounds.w / handle->getWidth();
        const float top = bounds.y + (bounds.h - height) * (1.0f - position);
        handle->drawSimple(context, {bounds.x, top, bounds.w, height}, position);
    }
    else
    {
        const float width = handle->getWidth() * bounds.h / handle->getHeight();
        const float left = bounds.x + (bounds.w - width) * position;
        handle->drawSimple(context, {left, bounds.y, width, bounds.h}, position);
    }
}

void ZQ_View_Meter::drawChannelLines(ZQ_Context& context)
{
    float scale = fullScaleWithoutDivisor;
    if (divisor < 1)
        ZQ_STD::logPrintf("div not set - %d", divisor);
    else
        scale = 1.0f / float(divisor);
    for (int32_t channel = 0; channel < ZQ_MultiMeterRecord::channels; ++channel)
    {
        const uint8_t level = levels[channel];
        if (level == ZQ_MultiMeterRecord::absent) continue;
        if (ZQ_Colour* colour = colours[slotValue + channel]) context.setPaintColour(colour);
        const float at = float(level) * scale;
        if (vertical)
            context.fillRect({bounds.x, bounds.y + (1.0f - at) * (bounds.h - 1.0f), bounds.w, 1.0f});
        else
            context.fillRect({bounds.x + at * (bounds.w - 1.0f), bounds.y, 1.0f, bounds.h});
    }
}

void ZQ_View_Meter::drawSurroundCells(ZQ_Context& context)
{
    ZQ_Graphic* cell = graphics[slotMeterValue];
    if (!cell) return;
    const float width = std::trunc(bounds.w * 0.125f + 0.875f);
    const float height = std::trunc(bounds.h * 0.5f);
    for (int32_t i = 0; i < ZQ_MultiMeterRecord::channels; ++i)
    {
        const float left = bounds.x + float(i) * width;
        cell->drawSimple(context, {left, bounds.y, width, height}, float(levels[i] >> 4) / 15.0f);
        cell->drawSimple(context, {left, bounds.y + height, width, height}, float(levels[i] & 0x0F) / 15.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Script, clones and the edit menu

void ZQ_View_Meter::copyAttributesTo(ZQ_ViewControl* clone)
{
    auto* copy = dynamic_cast<ZQ_View_Meter*>(clone);
    if (!copy) return;
    copy->vertical = vertical;
    copy->dimming = dimming;
    if (!runningLight) return;
    if (ports[portValue].parameter) copy->connectParameterPort(portValue, ports[portValue].parameter);
    copy->runningLight = true;
    copy->runningStep = runningStep + runningRange;
    copy->runningRange = runningRange;
}

bool ZQ_View_Meter::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, ZQ_Menu::flagSeparator, nullptr);
    const auto entry = [this](int32_t flag, const char* text, bool on)
    { viewMan->addMenuItem(0, flag << 16 | commandControlSpecific, text, nullptr, checkable(on), nullptr); };
    entry(meterMenuVertical, "vertical", vertical);
    entry(menuModuleUpdate, "ModuleUpdate", moduleUpdate);
    entry(menuDimming, "Dimming", dimming);
    entry(menuRunningLight, "RunningLight", runningLight);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_Meter::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType != ZQ_ViewMan::editMenuType || (entry->value & 0xFFFF) != commandControlSpecific)
        return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    switch (entry->value >> 16)
    {
    case meterMenuVertical:
        vertical = !vertical;
        break;
    case menuModuleUpdate:
        moduleUpdate = !moduleUpdate;
        break;
    case menuDimming:
        dimming = !dimming;
        break;
    case menuRunningLight:
        runningLight = !runningLight;
        break;
    default:
        return true;
    }
    redraw();
    return true;
}
