#include "gui/controls/ZQ_View_SnapshotDial.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/controls/ZQ_KnobCommon.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>

using namespace ZQ_KnobCommon;

namespace
{
constexpr char snapshotDialColours[3][32] = {"Background", "Border", "Value"};
constexpr char snapshotDialGraphics[7][32] = {"SnapshotDialBackground", "SnapshotDialValue", "SelectCirc", "DialCirc",
                                      "DialHighlite", "DialDownlite", "DialMeter"};
enum DialSlot
{
    dialColourBackground = 0,
    dialColourBorder = 1,
    dialGraphicBackground = 0,
    dialGraphicSelect = 2,
    dialGraphicDial = 3,
    dialGraphicHighlight = 4,
    dialGraphicDownlight = 5,
    dialGraphicMeter = 6,
};
constexpr int32_t dialFloatTypes[] = {ZQ_PARAM_FLOAT};
constexpr int32_t dialMeterTypes[] = {ZQ_PARAM_METER};
constexpr ZQ_PortDefinition snapshotDialPorts[] = {
    {ZQ_View_SnapshotDial::portPosition, "SnapshotDial Value", 1, dialFloatTypes},
    {ZQ_View_SnapshotDial::portMeter, "Snapshot Meter", 1, dialMeterTypes},
};
// Presses farther out than this share of the half width lie on the ring.
constexpr float ringStart = 0.65f;
constexpr float dialTwoPi = 6.2831855f;
constexpr int32_t fallbackSlots = 8;
} // namespace

// The entries' lines are written together, each base with its offset.
const ZQ_PropertyRow ZQ_View_SnapshotDial::propertyRows[] = {
    ZQ_Property::line<&ZQ_View_SnapshotDial::readEntry, &ZQ_View_SnapshotDial::writeEntries>(
        "s_parameter", ZQ_Property::Place::withControl),
    ZQ_Property::line<&ZQ_View_SnapshotDial::readEntry>("s_offset"),
};

const ZQ_ControlDescription ZQ_View_SnapshotDial::description =
    ZQ_ControlDescription("SnapshotDial", 129, 129, 0x1700)
        .withPorts(snapshotDialPorts)
        .withColours(snapshotDialColours)
        .withGraphics(snapshotDialGraphics)
        .withProperties(propertyRows)
        .withTimer();

ZQ_View_SnapshotDial::ZQ_View_SnapshotDial(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_KitControl(viewMan, bounds)
{
    std::fill(std::begin(snapshotParameters), std::end(snapshotParameters), -1);
    std::fill(std::begin(snapshotOffsets), std::end(snapshotOffsets), -1);
}

void ZQ_View_SnapshotDial::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    if (parameter && port == portPosition) numSnapShots = parameter->maxValue;
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

const void* ZQ_View_SnapshotDial::getParameterValuePtr(int32_t port)
{
    return port == portPosition ? &position : &meterValue;
}

void ZQ_View_SnapshotDial::setParameterValue(int32_t port, const void* value)
{
    if (value) (port == portPosition ? position : meterValue) = *static_cast<const float*>(value);
    ZQ_ViewControl::setParameterValue(port, value);
}

int32_t ZQ_View_SnapshotDial::getSnapshotParameter(int32_t entry, int32_t slot)
{
    if (entry < 0 || entry >= maxEntries) return 0;
    const int64_t base = snapshotParameters[entry];
    if (base <= 0) return 0;
    const int64_t index = base + (int64_t(snapshotOffsets[entry]) - base) * slot;
    return index > 0 && index <= INT32_MAX ? int32_t(index) : 0;
}

int32_t ZQ_View_SnapshotDial::slotCount()
{
    if (int32_t(numSnapShots) < 1)
    {
        ZQ_STD::logPrintf("numSnapSots == 0");
        numSnapShots = float(fallbackSlots);
    }
    return int32_t(numSnapShots);
}

bool ZQ_View_SnapshotDial::onRing(ZQ_Point point) const
{
    const float dx = point.x - (bounds.x + bounds.w / 2.0f);
    const float dy = point.y - (bounds.y + bounds.h / 2.0f);
    return std::sqrt(dx * dx + dy * dy) / (bounds.w / 2.0f) > ringStart;
}

int32_t ZQ_View_SnapshotDial::slotAt(ZQ_Point point)
{
    const int32_t n = slotCount();
    const float turn =
        std::atan2(bounds.x + bounds.w / 2.0f - point.x, point.y - (bounds.y + bounds.h / 2.0f)) / dialTwoPi;
    return int32_t((turn + 0.5f + 0.5f / numSnapShots) * numSnapShots) % n;
}

void ZQ_View_SnapshotDial::retarget(int32_t slot)
{
    for (int32_t i = 0; i < snapshotCount; ++i)
    {
        const int32_t base = snapshotParameters[i];
        int32_t offset = (snapshotOffsets[i] - base) * slot;
        // Without an alias the offset is negative: the entry keeps its controls.
        if (base >= 0 && offset >= 0)
            broadcast(int32_t(flagControl), ZQ_Message_ParameterOffset, base, &offset);
    }
}

void ZQ_View_SnapshotDial::selectSnapshot(int32_t slot)
{
    selectedSnapshot = slot;
    retarget(slot);
    redraw();
}

void ZQ_View_SnapshotDial::mouseDoubleClick(ZQ_Point point, int32_t)
{
    if (const ZQ_ParameterInfo* parameter = getParamInfo(portPosition); parameter && viewMan)
        viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, this));
    if (!onRing(point)) return;
    const float slot = float(slotAt(point));
    ParameterValueSet(portPosition, &slot);
}

bool ZQ_View_SnapshotDial::mouseDown(ZQ_Point point, int32_t modifiers)
{
    const bool secondary = (modifiers & modifierSecondary) != 0;
    if (onRing(point))
    {
        const int32_t slot = slotAt(point);
        if (!secondary)
        {
            if (slot != selectedSnapshot) selectSnapshot(slot);
            return false;
        }
        if (!viewMan) return false;
        clickedSnapshot = slot;
        viewMan->beginMenu(this, point, 0);
        viewMan->addMenuItem(0, code(copyCommand, commandControlSpecific), "Copy", nullptr, 0, nullptr);
        if (hasScrap) viewMan->addMenuItem(0, code(pasteCommand, commandControlSpecific), "Paste", nullptr, 0, nullptr);
        if (slot != selectedSnapshot)
        {
            interpolationTarget = slot;
            viewMan->addMenuItem(0, code(interpolateCounterClockwise, commandControlSpecific), "Interpolate <-",
                                 nullptr, 0, nullptr);
            viewMan->addMenuItem(0, code(interpolateClockwise, commandControlSpecific), "Interpolate ->", nullptr, 0,
                                 nullptr);
        }
        return viewMan->showMenu(0, 0);
    }
    if (secondary)
    {
        if (!viewMan) return false;
        viewMan->beginMenu(this, point, 0);
        viewMan->addMenuItem(0, code(toggleAutoSelect, commandControlSpecific), "AutoSelect", nullptr,
                             autoSelect ? flagChecked : flagCheckable, nullptr);
        buildMidiLearnMenu(0);
        buildAssignMenu(0);
        return viewMan->showMenu(0, 0);
    }
    dragLastY = point.y;
    sendValueToParameter(portPosition, &position);
    return true;
}

void ZQ_View_SnapshotDial::turnBy(float units)
{
    const int32_t n = slotCount();
    float u = turnUnits / numSnapShots * position + units;
    if (std::isfinite(u))
    {
        if (u > turnUnits) u -= turnUnits * std::ceil(u / turnUnits - 1.0f);
        if (u < 0.0f) u += turnUnits * std::ceil(-u / turnUnits);
    }
    position = u / turnUnits * numSnapShots;
    if (autoSelect)
        if (const int32_t slot = int32_t(position + 0.5f) % n; slot != selectedSnapshot) selectSnapshot(slot);
    const float sent = position;
    ParameterValueSet(portPosition, &sent);
}

void ZQ_View_SnapshotDial::mouseDrag(ZQ_Point point, int32_t)
{
    const float dy = dragLastY - point.y;
    dragLastY = point.y;
    turnBy(dy);
}

void ZQ_View_SnapshotDial::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
}

void ZQ_View_SnapshotDial::mouseWheel(int32_t amount, int32_t modifiers)
{
    recordWheelStep(*this);
    const float units = (modifiers & modifierShift) ? float(amount) : float(amount) * turnUnits / float(slotCount());
    turnBy(units);
}

void ZQ_View_SnapshotDial::timer()
{
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const ZQ_ParameterInfo* meter = getParamInfo(portMeter);
    if (!meter || !bridge) return;
    const void* current = bridge->getParameterValuePtr(meter->ParamID);
    if (current && std::fabs(*static_cast<const float*>(current) - meterValue) > 0.01f)
        setParameterValue(portMeter, current);
}

void ZQ_View_SnapshotDial::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = bounds;
    const float n = numSnapShots;
    const int32_t slots = int32_t(n);
    const float perSlot = n != 0.0f ? 1.0f / n : 0.0f;
    if (ZQ_Graphic* background = getGraphic(dialGraphicBackground)) background->drawSimple(*context, b, 1.0f);
    if (ZQ_Colour* fill = getColour(dialColourBackground))
    {
        context->setPaintColour(fill);
        context->fillRect(b);
    }
    if (ZQ_Colour* border = getColour(dialColourBorder))
    {
        context->setPaintColour(border);
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 1.0f);
    }
    if (ZQ_Graphic* select = getGraphic(dialGraphicSelect))
        for (int32_t i = 0; i < slots; ++i) select->drawSimple(*context, b, float(i) * perSlot);
    if (ZQ_Graphic* highlight = getGraphic(dialGraphicHighlight))
        for (int32_t i = 0; i < slots; ++i)
            if (i != selectedSnapshot) highlight->drawSimple(*context, b, float(i) * perSlot);
    if (ZQ_Graphic* meter = getGraphic(dialGraphicMeter))
        meter->drawSimple(*context, b, meterValue * perSlot);
    // One slot has no second position: the selection then stands at the start.
    if (ZQ_Graphic* downlight = getGraphic(dialGraphicDownlight))
        downlight->drawSimple(*context, b, n > 1.0f ? float(selectedSnapshot) / (n - 1.0f) : 0.0f);
    if (ZQ_Graphic* dial = getGraphic(dialGraphicDial)) dial->drawSimple(*context, b, position * perSlot);
}
