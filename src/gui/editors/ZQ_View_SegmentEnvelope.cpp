// The segment envelope view's record, ports, properties, magnifier links, shape listeners and geometry.
#include "gui/editors/ZQ_View_SegmentEnvelope.h"

#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"
#include "gui/base/ZQ_GuiObject.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_UndoRecords.h"
#include "gui/core/ZQ_ViewMan.h"

#include <algorithm>
#include <cstring>

namespace
{
using Data = ZQ_SegmentEnvelopeData;

constexpr int32_t envelopeRecordTypes[] = {ZQ_PARAM_BINARY};
constexpr int32_t envelopeIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr ZQ_PortDefinition segmentEnvelopePorts[] = {{0, "Envelope", 1, envelopeRecordTypes}};
// updateShapeListeners compares these port numbers with the shape value itself, so their order
// must follow that of the shape constants.
constexpr ZQ_PortDefinition listenerDefinitions[] = {
    {0, "Saw Shape", 1, envelopeIntegerTypes},
    {1, "Square Shape", 1, envelopeIntegerTypes},
    {2, "Triangle Shape", 1, envelopeIntegerTypes},
};
// The order must follow the ColourSlot enumeration in the header.
constexpr char segmentEnvelopeColours[9][32] = {"Background", "Border", "SeglineLeft",  "SeglineRight", "Line",
                                     "LineSelected", "Fill", "Tool", "ToolSelected"};
constexpr char segmentEnvelopeGraphics[1][32] = {"Background"};
constexpr char profileNames[6][ZQ_ViewProperty::nameSize] = {"select only", "level+select", "hover tools",
                                                             "mouse all",   "mouse+menu",   ""};
constexpr int32_t envelopePort = 0;
constexpr int32_t numShapeListeners = 3;

// NaN goes to the low end.
float within(float value, float low, float high)
{
    // NaN fails the first comparison and so takes the last branch. std::clamp would hand it back
    // unchanged.
    return value >= low ? (value <= high ? value : high) : low;
}

// A record from a preset or host state may hold anything: the values the view draws and edits go into
// their ranges and every group starts a segment; the words it does not edit stay as they came.
void takeWithinRanges(Data& data)
{
    for (int32_t s = 0; s < Data::numSlots; ++s)
    {
        if (data.shape[s] < Data::shapeSaw || data.shape[s] > Data::shapeTriangle) data.shape[s] = Data::shapeSaw;
        // Slots 0, 4, 8 and so on must be active, because slotCount never looks beyond a group and
        // segmentAt starts from slot 0 as an active one. Other slots may be inactive and then
        // extend the segment before them.
        if (s % Data::slotsPerGroup == 0 && !data.isActive(s)) data.active[s] = 1;
        data.curve[s] = within(data.curve[s], -1.0f, 1.0f);
        data.endLevel[s] = within(data.endLevel[s], 0.0f, 1.0f);
        data.startLevel[s] = within(data.startLevel[s], 0.0f, 1.0f);
        data.ratchet[s] = within(data.ratchet[s], 1.0f, 4.0f);
    }
}

void setDefaultRecord(Data& data)
{
    // Clears the words that the loop does not set, so the record has no undefined contents when it
    // is sent.
    std::memset(&data, 0, sizeof data);
    for (int32_t s = 0; s < Data::numSlots; ++s)
    {
        data.shape[s] = Data::shapeSaw;
        // Gives eight segments, each covering its whole group of four slots.
        data.active[s] = s % Data::slotsPerGroup == 0 ? 1 : 0;
        // Rises across the slots from -1 at slot 0 through 0 at slot 16 to 0.9375 at slot 31,
        // which stays within the curve's range.
        data.curve[s] = float(s) / 16.0f - 1.0f;
        data.endLevel[s] = 0.0f;
        data.startLevel[s] = 1.0f;
        data.ratchet[s] = 1.0f;
    }
}
} // namespace

// Most rows bind directly to a member. The magnifier is a link to another control, so it has its
// own reader and writer.
const ZQ_PropertyRow ZQ_View_SegmentEnvelope::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_SegmentEnvelope::usageProfile>("usage profile", 0, 4, 2, 1, profileNames),
    ZQ_Property::record<&ZQ_View_SegmentEnvelope::handleWidth>("handle width", 8, 100, 20, 1),
    ZQ_Property::record<&ZQ_View_SegmentEnvelope::handleHeight>("handle height", 4, 100, 10, 1),
    ZQ_Property::record<&ZQ_View_SegmentEnvelope::toolSize>("tool size", 10, 100, 80, 1),
    ZQ_Property::record<&ZQ_View_SegmentEnvelope::magnifyInset>("magnify inset", 0, 200, 40, 1),
    ZQ_Property::record<&ZQ_View_SegmentEnvelope::hexagonClip>("hexagonClip", 0, 50, 0, 0.1f),
    ZQ_Property::line<&ZQ_View_SegmentEnvelope::readMagnifier, &ZQ_View_SegmentEnvelope::writeMagnifier>(
        "magnifier", ZQ_Property::Place::afterRecords),
};

const ZQ_ControlDescription ZQ_View_SegmentEnvelope::description =
    ZQ_ControlDescription("SegmentEnvelope", 256, 64, 0x1700)
        .withPorts(segmentEnvelopePorts)
        .withListeners(listenerDefinitions)
        .withColours(segmentEnvelopeColours)
        .withGraphics(segmentEnvelopeGraphics)
        .withProperties(propertyRows);

ZQ_View_SegmentEnvelope::ZQ_View_SegmentEnvelope(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    : ZQ_KitControl(viewMan, bounds)
{
    // data points at the control's own record from the start, so the view has valid contents
    // before any parameter value arrives.
    setDefaultRecord(record);
    applyUsageProfile();
}

ZQ_View_SegmentEnvelope::~ZQ_View_SegmentEnvelope()
{
    // Neither partner is owned: each forgets the other.
    if (magnifier) magnifier->dropSource();
    // Both links must go, as the partners hold plain pointers: a magnifier's data points into this
    // control's record, and redrawLinked calls the partner on either side.
    if (source) source->magnifier = nullptr;
}

// The values in each row follow the field order of Behaviour, and the rows follow UsageProfile. A
// profile out of range takes the nearest end, so 9 gives the last row.
const ZQ_View_SegmentEnvelope::Behaviour& ZQ_View_SegmentEnvelope::behaviourOf(int32_t profile)
{
    // hoverHighlight, levelHandles, toolsShown, trackLevels, curveAnywhere, shapeMenu, wheelRatchet,
    // rightDragRatchet, wheelShape
    static constexpr Behaviour profiles[] = {
        {true, false, false, false, false, false, false, false, false},
        {true, true, false, true, false, false, false, false, false},
        {false, true, true, true, false, false, false, false, false},
        {false, true, false, false, true, false, false, true, true},
        {false, true, false, false, true, true, true, false, false},
    };
    return profiles[std::clamp(profile, int32_t(profileSelectOnly), int32_t(profileMouseMenu))];
}

// ---------------------------------------------------------------------------------------------
// Record

void ZQ_View_SegmentEnvelope::setParameterValue(int32_t port, const void* value)
{
    if (port == envelopePort && value)
    {
        // sendRecord passes the record itself to the parameter. If that same pointer comes back
        // there is nothing to copy, and memcpy must not be given overlapping memory.
        if (value != data)
        {
            const ZQ_ParameterInfo* parameter = ports[envelopePort].parameter;
            // The parameter's maxValue serves as the record's size in bytes, limited to 0 up to
            // the size of the structure. A shorter record leaves the remaining bytes as they were.
            const size_t size =
                parameter ? std::min(size_t(std::max(parameter->maxValue, 0.0f)), sizeof *data) : sizeof *data;
            std::memcpy(data, value, size);
            // Has to follow the copy and come before the redraw, since drawing and hit testing
            // read these values directly.
            takeWithinRanges(*data);
        }
        ZQ_KitControl::setParameterValue(port, value);
        redrawLinked();
    }
    else
        ZQ_KitControl::setParameterValue(port, value);
    // Runs for every port, because a new record may change the shape of the selected segment.
    updateShapeListeners();
}

void ZQ_View_SegmentEnvelope::sendRecord()
{
    // A magnifier edits its source's record, which goes to the source's parameter.
    ZQ_View_SegmentEnvelope& owner = recordOwner();
    // Without a parameter the edit stays in the record and the linked views are only redrawn.
    if (owner.ports[envelopePort].parameter) owner.ParameterValueSet(envelopePort, owner.data);
    redrawLinked();
}

// Source and magnifier show the same record, so an edit in one has to redraw the other.
void ZQ_View_SegmentEnvelope::redrawLinked()
{
    redraw();
    if (source) source->redraw();
    if (magnifier) magnifier->redraw();
}

void ZQ_View_SegmentEnvelope::addRecordUndo()
{
    ZQ_View_SegmentEnvelope& owner = recordOwner();
    const ZQ_ParameterInfo* parameter = owner.ports[envelopePort].parameter;
    if (!parameter || !viewMan) return;
    // The undo object is given the owner and not the magnifier, since the parameter is bound to
    // the owner's port.
    viewMan->addUndoObject(new ZQ_ViewControl_ParameterUndo(viewMan, "Change Parameter", parameter, &owner));
}

// ---------------------------------------------------------------------------------------------
// Magnifier

void ZQ_View_SegmentEnvelope::attachMagnifier(ZQ_View_SegmentEnvelope* newMagnifier)
{
    // A control can't magnify itself. The former magnifier is released before the new one is
    // stored, and null only releases.
    if (newMagnifier == this) return;
    if (magnifier && magnifier != newMagnifier)
    {
        magnifier->dropSource();
        magnifier->redraw();
    }
    magnifier = newMagnifier;
    if (!newMagnifier || newMagnifier->source == this) return;
    // A magnifier shows one source: its former source lets go of it.
    if (newMagnifier->source) newMagnifier->source->magnifier = nullptr;
    newMagnifier->source = this;
    // The magnifier works on this record itself and not on a copy. source and data must therefore
    // change together, as they do in dropSource.
    newMagnifier->data = &record;
}

void ZQ_View_SegmentEnvelope::dropSource()
{
    // Without a source the control shows its own record again.
    source = nullptr;
    data = &record;
    // The step and the segment indices referred to the former source's record, so they are reset
    // along with the link.
    magnifyStep = -1;
    selectedSegment = -1;
    hoveredSegment = -1;
}

void ZQ_View_SegmentEnvelope::setMagnifyStep(ZQ_View_SegmentEnvelope* magnifier, ZQ_View_SegmentEnvelope* source,
                                             int32_t step)
{
    ZQ_STD::logPrintf("ZQ_View_SegmentEnvelope::setMagnifyStep %d", int(step));
    if (!magnifier || !source || magnifier == source) return;
    // Linking comes first because it may call dropSource on a former magnifier, and because the
    // step only has meaning for the record that data now points at.
    source->attachMagnifier(magnifier);
    magnifier->magnifyStep = step;
    // The magnified slot is also the selected one, so the listened buttons show its shape.
    magnifier->selectedSegment = step;
    if (step < 0) return;
    magnifier->makeVisible();
    magnifier->redraw();
    magnifier->updateShapeListeners();
}

bool ZQ_View_SegmentEnvelope::readMagnifier(const ZQ_PropertyLine& line)
{
    ZQ_GuiObject* named = line.value && viewMan ? findNamedNode(viewMan->getRootControl(), line.value) : nullptr;
    if (!named) return false;
    auto* found = dynamic_cast<ZQ_View_SegmentEnvelope*>(named);
    // A named control of another type makes found null. That releases the present magnifier,
    // setMagnifyStep then does nothing, and the line still counts as read.
    attachMagnifier(found);
    setMagnifyStep(found, this, magnifyStep);
    return true;
}
void ZQ_View_SegmentEnvelope::writeMagnifier(ZQ_PropertyWriter& out) const
{
    out.reference("magnifier", 0, magnifier);
}
void ZQ_View_SegmentEnvelope::updateShapeListeners()
{
    // Marks the time in which this control itself sets the buttons, so that a change reported back
    // during the loop can be told from one made by the user.
    listenerGuard = true;
    // -1 stands for no selected segment and matches no port, so all the buttons are sent 0. A
    // shape value of 1 sends 0, 1, 0.
    const int32_t shape = selectedSegment >= 0 && selectedSegment < Data::numSlots ? data->shape[selectedSegment] : -1;
    // The smaller count keeps the loop inside the listener ports that exist.
    for (int32_t i = 0; i < std::min(numShapeListeners, int32_t(numListenerPorts)); ++i)
    {
        ZQ_ControlPort* listened = listeners[i];
        if (!listened || !listened->owner) continue;
        const float shown = i == shape ? 1.0f : 0.0f;
        listened->owner->setParameterValue(listened->getPortNumber(), &shown);
    }
    listenerGuard = false;
}

// ---------------------------------------------------------------------------------------------
// Geometry

int32_t ZQ_View_SegmentEnvelope::slotCount(int32_t slot) const
{
    int32_t count = 1;
    // The group edge is tested first, which also keeps slot 32 from being read. From slot 5, with
    // 6 inactive and 7 active, the count is 2; from slot 6, with 7 inactive, it ends at the edge
    // with 2 as well.
    while ((slot + count) % Data::slotsPerGroup != 0 && !data->isActive(slot + count))
        ++count;
    return count;
}

float ZQ_View_SegmentEnvelope::slotWidth() const
{
    if (!isMagnifying()) return bounds.w / float(Data::numSlots);
    // The inset is what shows of the neighbouring groups on each side, limited to a quarter of the
    // width so that the slots keep a positive width. At width 256 and inset 40 a slot is 64 - 20 =
    // 44 wide, and four slots plus two insets fill the 256.
    const float inset = std::min(magnifyInset, bounds.w / 4.0f);
    return bounds.w / 4.0f - inset / 2.0f;
}

float ZQ_View_SegmentEnvelope::slotLeft(int32_t slot) const
{
    if (!isMagnifying()) return bounds.x + float(slot) * slotWidth();
    const float inset = std::min(magnifyInset, bounds.w / 4.0f);
    // Integer division finds the first slot of the group: step 6 gives 4. At width 256 and inset
    // 40, slot 4 starts at 40, slot 3 at -4 and slot 8 at 216 from the left edge, so the
    // neighbours are cut off at the sides.
    const int32_t groupStart = magnifyStep / Data::slotsPerGroup * Data::slotsPerGroup;
    return bounds.x + inset + float(slot - groupStart) * slotWidth();
}

ZQ_Rect ZQ_View_SegmentEnvelope::segmentRect(int32_t slot) const
{
    // An empty rectangle answers an index out of range, such as the -1 of no segment.
    if (slot < 0 || slot >= Data::numSlots) return {};
    // An inactive slot is only logged. The rectangle still comes back, starting at that slot and
    // not at the start of its segment.
    if (!data->isActive(slot)) ZQ_STD::logPrintf("!Envelope->segmentActive( inSegment ) %d", int(slot));
    return {slotLeft(slot), bounds.y, float(slotCount(slot)) * slotWidth(), bounds.h};
}

int32_t ZQ_View_SegmentEnvelope::segmentAt(ZQ_Point point, bool xOnly) const
{
    const float width = slotWidth();
    int32_t lastActive = 0;
    for (int32_t i = 0; i < Data::numSlots; ++i)
    {
        // Remembers the segment's first slot, so a hit on an inactive slot returns the segment
        // that covers it. With 4 active and 5 inactive, a point in column 5 gives 4.
        if (data->isActive(i)) lastActive = i;
        const float left = slotLeft(i);
        // With xOnly the right edge belongs to the next slot. Otherwise both edges count, and a
        // point exactly between two slots goes to the left one because it is tested first.
        const bool inside = xOnly ? point.x >= left && point.x < left + width
                                  : point.x >= left && point.x <= left + width && point.y >= bounds.y &&
                                        point.y <= bounds.y + bounds.h;
        if (inside) return lastActive;
    }
    return -1;
}

// Level handles are tested before the tools and win where they overlap. Which of the two can be
// hit depends on the usage profile.
int32_t ZQ_View_SegmentEnvelope::hitTool(ZQ_Point point, int32_t slot) const
{
    if (slot < 0 || slot >= Data::numSlots) return targetNone;
    const ZQ_Rect r = segmentRect(slot);
    if (point.x < r.x || point.x > r.x + r.w || point.y < r.y || point.y > r.y + r.h) return targetNone;
    if (behaviour.levelHandles)
    {
        const auto onHandle = [&](float level)
        {
            // The handle travels the height less its own, with level 1 at the top, and is widened
            // by 4 pixels above and below. At height 64, handle height 10 and level 0.5 it
            // responds from 23 to 41 below the top.
            const float top = r.y + (1.0f - level) * (r.h - handleHeight) - 4.0f;
            return point.y >= top && point.y <= top + handleHeight + 8.0f;
        };
        // The start handle sits at the left edge and the end handle at the right. In a segment
        // narrower than both, the start handle is tested first.
        if (point.x <= r.x + handleWidth && onHandle(data->startLevel[slot])) return targetStartLevel;
        if (point.x >= r.x + r.w - handleWidth && onHandle(data->endLevel[slot])) return targetEndLevel;
    }
    if (behaviour.toolsShown)
    {
        // Stacks three square tools with four equal gaps. At height 64 and tool size 10 the gap is
        // 8.5, and the tools begin at 8.5, 27 and 45.5.
        const float gap = (r.h - 3.0f * toolSize) / 4.0f;
        const float left = r.x + (r.w - toolSize) / 2.0f;
        // The index is added to targetShape, so from top to bottom the tools are shape, curve and
        // ratchet. The order of these Target values must stay consecutive.
        for (int32_t tool = 0; tool < 3; ++tool)
        {
            const float top = r.y + float(tool + 1) * gap + float(tool) * toolSize;
            if (point.x >= left && point.x <= left + toolSize && point.y >= top && point.y <= top + toolSize)
                return targetShape + tool;
        }
    }
    return targetNone;
}
