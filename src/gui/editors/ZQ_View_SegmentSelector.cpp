// The segment selector's ports, properties, row masks, row switches, meters, fade and cell geometry.
#include "gui/editors/ZQ_View_SegmentSelector.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/core/ZQ_Property.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t selectorIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr int32_t selectorMeterTypes[] = {ZQ_PARAM_METER};
constexpr ZQ_PortDefinition segmentSelectorPorts[] = {
    {0, "Select A", 1, selectorIntegerTypes}, {1, "Select B", 1, selectorIntegerTypes},
    {2, "Select C", 1, selectorIntegerTypes}, {3, "Select D", 1, selectorIntegerTypes},
    {4, "Meter A", 1, selectorMeterTypes},    {5, "Meter B", 1, selectorMeterTypes},
    {6, "Meter C", 1, selectorMeterTypes},    {7, "Meter D", 1, selectorMeterTypes},
};
constexpr ZQ_PortDefinition selectorListenerDefinitions[] = {
    {0, "Row 1", 1, selectorIntegerTypes},
    {1, "Row 2", 1, selectorIntegerTypes},
    {2, "Row 3", 1, selectorIntegerTypes},
    {3, "Row 4", 1, selectorIntegerTypes},
};
constexpr char segmentSelectorColours[7][32] = {"Background", "Border", "SelectFrame", "Row1", "Row2", "Row3", "Row4"};
constexpr char segmentSelectorGraphics[5][32] = {"Background", "Row1", "Row2", "Row3", "Row4"};
constexpr char layoutNames[3][ZQ_ViewProperty::nameSize] = {"rows", "2x2", ""};
constexpr char selectorShapeNames[3][ZQ_ViewProperty::nameSize] = {"square", "circle", ""};

int32_t roundHalfUp(float value)
{
    return int32_t(std::floor(value + 0.5f));
}
} // namespace

const ZQ_PropertyRow ZQ_View_SegmentSelector::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_SegmentSelector::layout>("layout", 0, 1, 1, 1, layoutNames),
    ZQ_Property::record<&ZQ_View_SegmentSelector::handleShape>("handle shape", 0, 1, 0, 1, selectorShapeNames),
    ZQ_Property::record<&ZQ_View_SegmentSelector::handleWidth>("handle width", 10, 100, 80, 1),
    ZQ_Property::record<&ZQ_View_SegmentSelector::handleHeight>("handle height", 10, 100, 80, 1),
    ZQ_Property::record<&ZQ_View_SegmentSelector::handleXOffset>("handle x off", -50, 50, 0, 1),
    ZQ_Property::record<&ZQ_View_SegmentSelector::handleYOffset>("handle y off", -50, 50, 0, 1),
    ZQ_Property::record<&ZQ_View_SegmentSelector::pinchX>("pinch X", -50, 50, 0, 1),
    ZQ_Property::record<&ZQ_View_SegmentSelector::pinchY>("pinch Y", -50, 50, 0, 1),
    ZQ_Property::record<&ZQ_View_SegmentSelector::mouseOverInset>("mouse over inset", -2, 2, 0.5f, 0.1f),
    ZQ_Property::record<&ZQ_View_SegmentSelector::valueHigh>("value high", 0, 1, 0.7f, 0.01f),
    ZQ_Property::record<&ZQ_View_SegmentSelector::valueLow>("value low", 0, 1, 0.1f, 0.01f),
    ZQ_Property::record<&ZQ_View_SegmentSelector::softFade>("soft fade", 0, 0.3f, 0.1f, 0.01f),
};

const ZQ_ControlDescription ZQ_View_SegmentSelector::description =
    ZQ_ControlDescription("SegmentSelector", 256, 64, 0x1700)
        .withPorts(segmentSelectorPorts)
        .withListeners(selectorListenerDefinitions)
        .withColours(segmentSelectorColours)
        .withGraphics(segmentSelectorGraphics)
        .withProperties(propertyRows)
        .withTimer();

ZQ_View_SegmentSelector::ZQ_View_SegmentSelector(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
}

// ---------------------------------------------------------------------------------------------
// Masks, meters and switches

void ZQ_View_SegmentSelector::setParameterValue(int32_t port, const void* value)
{
    if (port >= 0 && port < numRows && value)
    {
        // Only the low 8 bits are columns.
        const int32_t mask = roundHalfUp(*static_cast<const float*>(value)) & 0xFF;
        bool changed = false;
        for (int32_t column = 0; column < numColumns; ++column)
        {
            const int32_t bit = (mask >> column) & 1;
            changed = changed || bits[port][column] != bit;
            bits[port][column] = bit;
        }
        if (changed) redraw();
    }
    ZQ_KitControl::setParameterValue(port, value);
}

void ZQ_View_SegmentSelector::listenerValueChanged(int32_t port, const void* value)
{
    if (updatingSwitches || !value || port < 0 || port >= numRows) return;
    // Only a click on the switch changes the selection. Its parameter's other news (the bridge's echo of
    // the click, a refresh, the host) only show the states again, over the value the switch has taken.
    const ZQ_ControlPort* provider = listeners[port];
    if (provider && provider->owner && provider->owner->isTakingOwnValue())
        changeSelection(port, *static_cast<const float*>(value) != 0.0f);
    validateRowSelect();
}

void ZQ_View_SegmentSelector::changeSelection(int32_t port, bool on)
{
    if (on && port == selectedRow)
        ZQ_STD::logPrintf("switching on the row that's switched on...");
    else if (!on && port == selectedRow)
    {
        selectedRow = -1;
        allRows = true;
    }
    else
    {
        allRows = false;
        selectedRow = port;
    }
}

void ZQ_View_SegmentSelector::validateRowSelect()
{
    ZQ_STD::logPrintf("validateRowSelect()");
    updatingSwitches = true;
    for (int32_t k = 0; k < std::min(numRows, int32_t(numListenerPorts)); ++k)
    {
        ZQ_ControlPort* provider = listeners[k];
        if (!provider || !provider->owner) continue;
        const float state = k == selectedRow ? 1.0f : (allRows ? 1.0f : 0.0f);
        provider->owner->setParameterValue(provider->getPortNumber(), &state);
    }
    updatingSwitches = false;
}

void ZQ_View_SegmentSelector::timer()
{
    bool changed = false;
    for (int32_t row = 0; row < numRows; ++row)
    {
        if (!ports[firstMeterPort + row].parameter) continue;
        const auto* meter = static_cast<const float*>(getParameterValuePtr(firstMeterPort + row));
        if (!meter) continue;
        const int32_t column = roundHalfUp(*meter);
        changed = changed || column != position[row];
        position[row] = column;
    }
    if (fadeStep() || changed) redraw();
}

float ZQ_View_SegmentSelector::targetBrightness(int32_t row, int32_t column) const
{
    if (column == position[row]) return 1.0f;
    return bits[row][column] ? valueHigh : valueLow;
}

bool ZQ_View_SegmentSelector::fadeStep()
{
    if (softFade == 0.0f) return false;
    bool changed = false;
    for (int32_t row = 0; row < numRows; ++row)
        for (int32_t column = 0; column < numColumns; ++column)
        {
            float& value = shown[row][column];
            const float target = targetBrightness(row, column);
            const float next = value > target ? std::max(value - softFade, target) : target;
            changed = changed || next != value;
            value = next;
        }
    return changed;
}

float ZQ_View_SegmentSelector::brightness(int32_t row, int32_t column) const
{
    return softFade <= 0.0f ? targetBrightness(row, column) : shown[row][column];
}

// ---------------------------------------------------------------------------------------------
// Geometry

ZQ_Rect ZQ_View_SegmentSelector::getCellRect(int32_t column, int32_t row, bool forHandle) const
{
    float y = bounds.y, h = bounds.h;
    if (forHandle)
    {
        // A positive pinch shrinks the area symmetrically.
        const float pinch = pinchY * -0.005f * h;
        y -= pinch;
        h += 2.0f * pinch;
    }
    ZQ_Rect cell;
    bool even = true;
    if (layout == layoutRows)
        cell = {bounds.x + float(column) * bounds.w / 8.0f, y + float(row) * h / 4.0f, bounds.w / 8.0f, h / 4.0f};
    else
    {
        // Rows 1 and 2 share the top line in alternating columns, rows 3 and 4 the bottom one.
        const float w = bounds.w / 16.0f;
        cell = {bounds.x + float(2 * column + row % 2) * w, y + float(row / 2) * h / 2.0f, w, h / 2.0f};
        even = row % 2 == 0;
    }
    if (!forHandle) return cell;
    return {cell.x + ((100.0f - handleWidth + (even ? pinchX : -pinchX)) * 0.005f + handleXOffset * 0.01f) * cell.w,
            cell.y + (handleYOffset * 0.01f + (100.0f - handleHeight) * 0.005f) * cell.h,
            (handleWidth - pinchX) * 0.01f * cell.w, handleHeight * 0.01f * cell.h};
}

ZQ_View_SegmentSelector::Cell ZQ_View_SegmentSelector::cellAt(ZQ_Point point) const
{
    for (int32_t row = 0; row < numRows; ++row)
        for (int32_t column = 0; column < numColumns; ++column)
            if (getCellRect(column, row, false).contains(point)) return {row, column};
    return {};
}
