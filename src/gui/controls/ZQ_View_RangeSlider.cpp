/*
 * Picks a section of a full range with two handles, and moves it as a whole by dragging, wheel,
 * double click or a timed slide. The section is held in start and end, but a connected parameter's
 * current value takes precedence when positions are read. Wheel, double click, slide and outside
 * callers go through setRange, which checks the section and passes it to the clients; mouseDrag
 * applies its own limits. Slider and clients point at each other, and connecting a client sets the
 * limits used here. Zoom and scroll are derived last, from the stored section.
 */
#include "gui/controls/ZQ_View_RangeSlider.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "gui/base/ZQ_ViewProperty.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_PropertyWriter.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int32_t rangeFloatTypes[] = {ZQ_PARAM_FLOAT};
constexpr ZQ_PortDefinition rangeSliderPorts[] = {
    {ZQ_View_RangeSlider::portMin, "Min Value", 1, rangeFloatTypes},
    {ZQ_View_RangeSlider::portMax, "Max Value", 1, rangeFloatTypes},
    {ZQ_View_RangeSlider::portZoom, "Zoom", 1, rangeFloatTypes},
    {ZQ_View_RangeSlider::portScroll, "Scroll", 1, rangeFloatTypes},
};
constexpr char rangeSliderColours[4][32] = {"SliderBackground", "SliderMin", "SliderMax", "SliderRange"};
constexpr char rangeSliderGraphics[3][32] = {"Background", "Border", "Value"};
enum RangeSliderSlot
{
    // Two numberings share this enum: the first four values index rangeSliderColours, the last
    // three rangeSliderGraphics. The use differs from the table names: colour 1 paints the frame,
    // colour 2 both handles, and graphics 1 and 2 are the handles' pictures.
    rangeSliderColourBackground = 0,
    rangeSliderColourFrame = 1,
    rangeSliderColourHandles = 2,
    rangeSliderColourRange = 3,
    rangeSliderGraphicBackground = 0,
    rangeSliderGraphicStartHandle = 1,
    rangeSliderGraphicEndHandle = 2,
};
// menuCommand compares this with the low 16 bits of an entry's value, so it must fit in them.
constexpr int32_t commandListedClient = 16;
constexpr uint32_t clientChecked = ZQ_Menu::flagCheckable | ZQ_Menu::flagChecked;
constexpr int32_t modifierFine = modifierShift;
constexpr float fineFactor = 0.01f;
constexpr float wheelStep = 0.01f;
// sendZoomScroll uses this in two ways: as an amount taken off the full range and as a share of
// it.
constexpr float smallestSpan = 0.0001f;
// This is 1 / ln 2, which turns a natural logarithm into one of base 2.
constexpr float log2OfE = 1.442695f;

ZQ_View_Interface* rangeBridgeOf(const ZQ_ViewMan* viewMan)
{
    return viewMan ? viewMan->getViewInterface() : nullptr;
}

unsigned addressOf(const void* pointer)
{
    // Where pointers are wider than unsigned, the upper bits are lost. That is enough to tell
    // objects apart in the log, but the result can't be turned back into a pointer.
    return unsigned(reinterpret_cast<uintptr_t>(pointer));
}

// Every client control from a node down and along its following siblings.
struct ClientMenuMaker
{
    const ZQ_View_RangeSlider& slider;
    ZQ_ViewMan& viewMan;
    int32_t menu;
    int32_t visited = 0;
    int32_t found = 0;

    // The loop walks the siblings and the recursion the children, so the stack grows with the
    // nesting and not with the length of a row. A null control ends the walk at once, which is how
    // a control without children returns.
    void visit(ZQ_ViewControl* control)
    {
        for (; control; control = control->getNextControl())
        {
            ++visited;
            auto* client = dynamic_cast<iRangeSliderClient*>(control);
            if (client && !(control->getEditFlags() & ZQ_ViewControl::editDisposed))
            {
                ++found;
                // The entry carries the iRangeSliderClient pointer itself. menuCommand casts the
                // untyped pointer back to that type, so handing over the control instead could
                // give it a wrong address.
                viewMan.addMenuItem(menu, commandListedClient, control->getName(), nullptr,
                                    slider.isClientConnected(client) ? clientChecked : 0u, client);
            }
            visit(control->getFirstChildControl());
        }
    }
};
} // namespace

// The glue distance's default is the value at creation, so that any other value is written and read
// back. A client line naming no control goes on to the base's names.
const ZQ_PropertyRow ZQ_View_RangeSlider::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_RangeSlider::triangleHeight>("triangle Height", 3, 16, 6, 0.1f),
    ZQ_Property::record<&ZQ_View_RangeSlider::glueDistance>("Glue Distance", 3, 24, 12, 0.1f),
    ZQ_Property::record<&ZQ_View_RangeSlider::vertical>("Vertical", 0, 1, 1, 1),
    ZQ_Property::record<&ZQ_View_RangeSlider::flipTriangles>("Flip Triangles", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_RangeSlider::dragMiddle>("Drag Middle", 0, 1, 0, 1),
    ZQ_Property::record<&ZQ_View_RangeSlider::slidable>("Slidable", 0, 1, 0, 1),
    ZQ_Property::line<&ZQ_View_RangeSlider::readClient, &ZQ_View_RangeSlider::writeClients>(
        "client", ZQ_Property::Place::afterRecords),
};

const ZQ_ControlDescription ZQ_View_RangeSlider::description =
    ZQ_ControlDescription("RangeSlider", 24, 103, 0x1700)
        .withPorts(rangeSliderPorts)
        .withColours(rangeSliderColours)
        .withGraphics(rangeSliderGraphics)
        .withProperties(propertyRows)
        .withWheel();

// Clears the link on both sides, because a client that outlives the slider would otherwise point
// at a destroyed object. A client whose link names another slider is left as it is.
ZQ_View_RangeSlider::~ZQ_View_RangeSlider()
{
    for (iRangeSliderClient*& client : clients)
        if (client && client->rangeSlider == this)
        {
            ZQ_STD::logPrintf("disConnect!");
            ZQ_STD::logPrintf("RangeSlider %X -> NULL", addressOf(this));
            client->rangeSlider = nullptr;
            client = nullptr;
        }
}

// ---------------------------------------------------------------------------------------------
// Values and geometry

float ZQ_View_RangeSlider::portValue(int32_t port, float fallback)
{
    ZQ_View_Interface* bridge = rangeBridgeOf(viewMan);
    const ZQ_ParameterInfo* parameter = ports[port].parameter;
    // The fallback lets the slider work from its own start and end when a port has no parameter or
    // no current value can be had.
    if (!bridge || !parameter) return fallback;
    const auto* current = static_cast<const float*>(bridge->getParameterValuePtr(parameter->ParamID));
    return current ? *current : fallback;
}

// A connected parameter is scaled by its own range, and its current value replaces the one passed
// in. Without one the result is a share of the full range: 25 of 0 to 100 gives 0.25. An empty
// range gives 0 instead of a division by zero.
float ZQ_View_RangeSlider::fractionOf(int32_t port, float value)
{
    if (const ZQ_ParameterInfo* parameter = ports[port].parameter)
        return normalizeParamValue(parameter, portValue(port, value));
    const float full = rangeMax - rangeMin;
    return full != 0.0f ? value / full : 0.0f;
}

float ZQ_View_RangeSlider::getStartFraction()
{
    return fractionOf(portMin, start);
}

float ZQ_View_RangeSlider::getEndFraction()
{
    return fractionOf(portMax, end);
}

float ZQ_View_RangeSlider::getStartValue()
{
    return portValue(portMin, start);
}

float ZQ_View_RangeSlider::getEndValue()
{
    return portValue(portMax, end);
}

float ZQ_View_RangeSlider::trackLength() const
{
    return vertical ? getBounds().h : getBounds().w;
}

float ZQ_View_RangeSlider::alongTrack(ZQ_Point point) const
{
    const ZQ_Rect& b = getBounds();
    // y grows downwards, so a vertical track is measured from its bottom edge and larger values
    // lie higher.
    return vertical ? b.y + b.h - point.y : point.x - b.x;
}

float ZQ_View_RangeSlider::valueFromPoint(ZQ_Point point)
{
    // One triangle height is set aside at each end for the handles. On a track of 112 with
    // triangles of 6, the point at 31 is (31 - 6) / 100, a quarter of the range. Nothing is
    // clamped, so a point over the outer ends gives a value beyond the range and the caller has to
    // limit it.
    const float usable = trackLength() - 2.0f * triangleHeight;
    if (usable <= 0.0f) return rangeMin;
    return (rangeMax - rangeMin) * (alongTrack(point) - triangleHeight) / usable;
}

// Both handles meet at the value's position and do not overlap even when the fractions are equal.
// On a track of 112 with triangles of 6 and a fraction of 0.25, the start handle covers 25 to 31
// and the end handle 31 to 37.
ZQ_Rect ZQ_View_RangeSlider::handleRect(float fraction, bool endHandle)
{
    const ZQ_Rect& b = getBounds();
    const float th = triangleHeight;
    // Along the track: the start handle just before its position, the end handle just after.
    const float from = fraction * (trackLength() - 2.0f * th) + (endHandle ? th : 0.0f);
    if (vertical) return {b.x, b.y + b.h - from - th, b.w, th};
    return {b.x + from, b.y, th, b.h};
}

ZQ_Rect ZQ_View_RangeSlider::startHandleRect()
{
    return handleRect(getStartFraction(), false);
}

ZQ_Rect ZQ_View_RangeSlider::endHandleRect()
{
    return handleRect(getEndFraction(), true);
}

ZQ_Rect ZQ_View_RangeSlider::rangeBarRect()
{
    const ZQ_Rect& b = getBounds();
    const float usable = trackLength() - 2.0f * triangleHeight;
    float from = triangleHeight + getStartFraction() * usable;
    float to = triangleHeight + getEndFraction() * usable;
    // Two separate parameters can hold a minimum above the maximum; swapping keeps the bar's size
    // from turning negative.
    if (to < from) std::swap(from, to);
    if (vertical) return {b.x, b.y + b.h - to, b.w, to - from};
    return {b.x + from, b.y, to - from, b.h};
}

float ZQ_View_RangeSlider::startCentre()
{
    // The middle of the start handle's rectangle along the track. It must change together with
    // handleRect, or presses would be matched to a place where the handle isn't drawn.
    return getStartFraction() * (trackLength() - 2.0f * triangleHeight) + triangleHeight / 2.0f;
}

float ZQ_View_RangeSlider::endCentre()
{
    // The end handle begins one triangle height further along, so its middle is at one and a half.
    return getEndFraction() * (trackLength() - 2.0f * triangleHeight) + 1.5f * triangleHeight;
}

bool ZQ_View_RangeSlider::insideRangeBar(ZQ_Point point)
{
    return rangeBarRect().contains(point);
}

// ---------------------------------------------------------------------------------------------
// The section

void ZQ_View_RangeSlider::sendValue(int32_t port, float value)
{
    ParameterValueSet(port, &value);
}

// Leaving out the sender keeps a client from being called back with the change it has just
// reported. Null leaves out nobody.
void ZQ_View_RangeSlider::passToClients(const iRangeSliderClient* except)
{
    for (iRangeSliderClient* client : clients)
        if (client && client != except) client->setRange(start, end);
}

// These limits are shared by the whole slider, so the client asked last decides them. A range end
// of 100 with a minimum span of 5 gives a largest start of 95 and a smallest end of 5. The client
// must not be null.
void ZQ_View_RangeSlider::takeLimitsFrom(iRangeSliderClient* client)
{
    minSpan = client->getMinimumSpan();
    rangeMin = 0.0f;
    rangeMax = client->getRangeEnd();
    maxStart = rangeMax - minSpan;
    minEnd = minSpan;
}

// The members are set first because passToClients reads the section from them.
void ZQ_View_RangeSlider::storeSection(float newStart, float newEnd, const iRangeSliderClient* except)
{
    start = newStart;
    end = newEnd;
    passToClients(except);
    redraw();
}

void ZQ_View_RangeSlider::setRange(float newStart, float newEnd, const iRangeSliderClient* sender)
{
    // A connected sender's range may have changed since it was connected, so its limits are read
    // again before the new section is checked against them.
    if (sender)
        for (iRangeSliderClient* client : clients)
            if (client == sender) takeLimitsFrom(client);
    if (ports[portMin].parameter && ports[portMax].parameter)
    {
        // With both parameters connected, a section that leaves their limits is dropped whole. It
        // isn't moved back in, as happens further down without them.
        if (newStart < ports[portMin].parameter->minValue || newEnd > ports[portMax].parameter->maxValue)
            return;
        sendValue(portMin, newStart);
        sendValue(portMax, newEnd);
        storeSection(newStart, newEnd, sender);
        return;
    }
    // Outside the full range the section moves back in, keeping the span it has.
    const float span = end - start;
    // With a range of 0 to 100 and a stored section of 20 to 50, a request for 90 to 120 ends as
    // 70 to 100.
    if (newStart < rangeMin)
    {
        newStart = rangeMin;
        newEnd = rangeMin + span;
    }
    if (newEnd > rangeMax)
    {
        newEnd = rangeMax;
        newStart = rangeMax - span;
    }
    // A span longer than the full range can't be moved in. With a span of 30 in a range of 20 the
    // start comes out at -10, and the old section stays.
    if (newStart >= 0.0f && newEnd <= rangeMax) storeSection(newStart, newEnd, sender);
}

void ZQ_View_RangeSlider::sendZoomScroll()
{
    const ZQ_ParameterInfo* scroll = ports[portScroll].parameter;
    if (!ports[portZoom].parameter || !scroll) return;
    const float full = rangeMax - rangeMin;
    // An empty full range (a client's range end of 0) has no zoom: nothing is divided by it.
    if (!(full > 0.0f)) return;
    // The span stays at or above a ten-thousandth of the full range, which holds the zoom to about
    // 13.3.
    const float span = std::max(std::min(end - start, full - smallestSpan), full * smallestSpan);
    // The zoom counts doublings: a span of 25 in a range of 100 gives log2(4) = 2.
    const float zoom = std::log(full / span) * log2OfE;
    // The start is taken as a share of the room the section has to move in. With a start of 30 and
    // a span of 25 in 100, that is 30 / 75, or 0.4 of the scroll parameter's range.
    const float position = start / (full - span) * (scroll->maxValue - scroll->minValue) + scroll->minValue;
    sendValue(portZoom, zoom);
    sendValue(portScroll, position);
}

// ---------------------------------------------------------------------------------------------
// Clients

bool ZQ_View_RangeSlider::isClientConnected(const iRangeSliderClient* client) const
{
    // Empty slots hold null, so without the first test a null client would count as connected.
    return client && std::find(clients.begin(), clients.end(), client) != clients.end();
}

// Connecting begins with a disconnect, so a client connected twice still takes one slot. When no
// slot is free the method returns before touching the client's link to another slider.
void ZQ_View_RangeSlider::connectClient(iRangeSliderClient* client, bool connect)
{
    if (!client) return;
    for (iRangeSliderClient*& slot : clients)
        if (slot == client)
        {
            ZQ_STD::logPrintf("disConnect!");
            slot = nullptr;
        }
    if (client->rangeSlider == this)
    {
        ZQ_STD::logPrintf("RangeSlider %X -> NULL", addressOf(this));
        client->rangeSlider = nullptr;
    }
    if (!connect) return;
    const auto free = std::find(clients.begin(), clients.end(), nullptr);
    if (free == clients.end()) return;
    *free = client;
    ZQ_STD::logPrintf("inConnect! %X", addressOf(client));
    // The former slider sets the client's link to null while letting go, so the new link has to be
    // written after this.
    if (client->rangeSlider && client->rangeSlider != this)
    {
        ZQ_STD::logPrintf("disconnecting");
        client->rangeSlider->connectClient(client, false);
    }
    ZQ_STD::logPrintf("RangeSlider %X", addressOf(this));
    client->rangeSlider = this;
    takeLimitsFrom(client);
    // The section is reset to the client's full range. Neither the client nor the parameters are
    // told of it here.
    start = rangeMin;
    end = rangeMax;
    redraw();
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool ZQ_View_RangeSlider::mouseDown(ZQ_Point point, int32_t modifiers)
{
    stopAutoSlide();
    autoSlideSpeed = 0.0f;
    const float along = alongTrack(point);
    const float fromStart = std::fabs(along - startCentre());
    const float fromEnd = std::fabs(along - endCentre());
    // The nearer handle wins, and the start handle on a tie, but a press at the glue distance or
    // further away takes neither.
    if (fromStart <= fromEnd)
        dragMode = fromStart < glueDistance ? dragStart : dragNone;
    else
        dragMode = fromEnd < glueDistance ? dragEnd : dragNone;
    const bool inside = insideRangeBar(point);
    // This overrides a handle chosen above, so with this option on, a press in the bar close to
    // its edge moves the whole section.
    if (dragMiddle && inside) dragMode = dragWhole;
    if (slidable && dragMode == dragNone)
    {
        // The slide goes one section length towards the press, like paging with a scroll bar.
        const float span = getEndValue() - getStartValue();
        if (along < startCentre())
            startAutoSlide(-span);
        else if (along > endCentre())
            startAutoSlide(span);
    }
    // A press outside the bar drops the remembered section, so the next double click in the bar
    // saves a new one.
    if (!inside) zoomed = false;
    // The drag works from these values and the press point, not from the last step, so rounding
    // doesn't build up and a section held at a limit follows again once the pointer returns.
    startAtDown = getStartValue();
    endAtDown = getEndValue();
    downPoint = point;
    // Read once at the press: changing the key during the drag has no effect, as mouseDrag ignores
    // its modifiers.
    fine = (modifiers & modifierFine) != 0;
    dragging = true;
    return true;
}

void ZQ_View_RangeSlider::mouseDrag(ZQ_Point point, int32_t)
{
    const float usable = trackLength() - 2.0f * triangleHeight;
    if (usable <= 0.0f) return;
    // With a largest value of 100, a smallest end of 5 and 190 units of usable track, one unit of
    // travel is worth 0.5.
    float delta = (alongTrack(point) - alongTrack(downPoint)) * (rangeMax - minEnd) / usable;
    if (fine) delta *= fineFactor;
    const bool moveStart = dragMode == dragWhole || dragMode == dragStart;
    const bool moveEnd = dragMode == dragWhole || dragMode == dragEnd;
    // The leading handle moves first; against the range's end the whole section stops with it.
    if (delta >= 0.0f)
    {
        if (moveEnd)
        {
            const float newEnd = std::min(endAtDown + delta, rangeMax);
            // The start may move no further than the end really did, or the section would shrink.
            // Dragging 60 to 90 by 25 in a range of 100 leaves a travel of 10 and gives 70 to 100.
            if (dragMode == dragWhole) delta = newEnd - endAtDown;
            sendValue(portMax, newEnd);
            end = newEnd;
        }
        if (moveStart)
        {
            // Uses the end just stored above, which is why the end goes first; against the old end
            // the start would be held back too early.
            const float newStart = std::min({startAtDown + delta, end - minSpan, maxStart});
            sendValue(portMin, newStart);
            start = newStart;
        }
    }
    else
    {
        if (moveStart)
        {
            // The mirror case: going down, the start leads and its shortened travel is applied to
            // the end.
            const float newStart = std::max(startAtDown + delta, rangeMin);
            if (dragMode == dragWhole) delta = newStart - startAtDown;
            sendValue(portMin, newStart);
            start = newStart;
        }
        if (moveEnd)
        {
            const float newEnd = std::max({endAtDown + delta, start + minSpan, minEnd});
            sendValue(portMax, newEnd);
            end = newEnd;
        }
    }
    if (dragMode == dragNone) return;
    passToClients(nullptr);
    sendZoomScroll();
    redraw();
}

void ZQ_View_RangeSlider::mouseUp(ZQ_Point)
{
    // A running slide isn't stopped by the release. It goes on to its target unless another press
    // or a double click ends it.
    dragging = false;
}

void ZQ_View_RangeSlider::mouseWheel(int32_t amount, int32_t modifiers)
{
    zoomed = false;
    // The drag keeps computing from the values at the press, so a wheel step in between would be
    // overwritten by its next move.
    if (dragging) return;
    float delta = (rangeMax - minEnd) * float(amount) * wheelStep;
    if (modifiers & modifierFine) delta *= fineFactor;
    setRange(getStartValue() + delta, getEndValue() + delta, nullptr);
    sendZoomScroll();
}

void ZQ_View_RangeSlider::mouseDoubleClick(ZQ_Point point, int32_t)
{
    if (slidable && dragMode == dragNone && isTimerActive())
    {
        // The click's press began a slide; the double click centres the section on the point instead.
        stopAutoSlide();
        const float span = getEndValue() - getStartValue();
        const float centre = valueFromPoint(point);
        // The upper bound is kept from falling below the lower one, for which std::clamp is
        // undefined. With a range of 0 to 100 and a span of 30, a double click at 95 asks for 80
        // and gets 70.
        const float newStart =
            std::clamp(centre - span / 2.0f, rangeMin, std::max(rangeMin, rangeMax - span));
        setRange(newStart, newStart + span, nullptr);
    }
    else if (insideRangeBar(point))
    {
        // The first double click saves the section and opens the full range, the next one brings
        // it back. Saving has to come before setRange, which overwrites the values.
        if (!zoomed)
        {
            savedStart = getStartValue();
            savedEnd = getEndValue();
            setRange(rangeMin, rangeMax, nullptr);
        }
        else
            setRange(savedStart, savedEnd, nullptr);
        zoomed = !zoomed;
    }
    sendZoomScroll();
}

// ---------------------------------------------------------------------------------------------
// Auto slide

void ZQ_View_RangeSlider::startAutoSlide(float speed)
{
    ZQ_STD::logPrintf("startAutoSlide %f", double(speed));
    autoSlideSpeed = speed;
    const float startValue = getStartValue();
    const float endValue = getEndValue();
    // The target is a value for the section's end, also when sliding down. From 60 to 90 with a
    // speed of 30 in a range of 100 it is 100, not 120.
    autoSlideTarget = std::min(endValue + speed, rangeMax);
    // Here the target is the end's place when the start reaches the minimum. From 20 to 50 with a
    // speed of -30 it is 50 - 20 = 30, so the section lands on 0 to 30.
    if (startValue + speed < rangeMin) autoSlideTarget = endValue + (rangeMin - startValue);
    autoSlideSpan = endValue - startValue;
    if (!isTimerActive()) setTimerActive(true);
}

void ZQ_View_RangeSlider::stopAutoSlide()
{
    setTimerActive(false);
}

void ZQ_View_RangeSlider::timer()
{
    autoSlideStep();
}

void ZQ_View_RangeSlider::autoSlideStep()
{
    float newEnd = getEndValue() + autoSlideRate * autoSlideSpeed;
    float newStart = getStartValue() + autoSlideRate * autoSlideSpeed;
    // The direction decides the comparison: a downward slide has arrived once the end is at or
    // below the target.
    const bool reached = autoSlideSpeed > 0.0f ? newEnd >= autoSlideTarget : newEnd <= autoSlideTarget;
    if (reached)
    {
        // The last step lands exactly on the target, and the start follows from the span saved at
        // the beginning, so small errors from the steps don't change the section's length.
        newEnd = autoSlideTarget;
        newStart = autoSlideTarget - autoSlideSpan;
        stopAutoSlide();
    }
    setRange(newStart, newEnd, nullptr);
    sendZoomScroll();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void ZQ_View_RangeSlider::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    if (ZQ_Graphic* background = getGraphic(rangeSliderGraphicBackground))
        background->drawSimple(*context, b, 1.0f);
    if (ZQ_Colour* background = getColour(rangeSliderColourBackground))
    {
        context->setPaintColour(background);
        context->fillRect(b);
    }
    if (ZQ_Colour* frame = getColour(rangeSliderColourFrame))
    {
        context->setPaintColour(frame);
        // Half a unit of inset keeps a line one unit wide, centred on its path, inside the bounds.
        context->strokeRect({b.x + 0.5f, b.y + 0.5f, b.w - 1.0f, b.h - 1.0f}, 1.0f);
    }
    if (ZQ_Colour* range = getColour(rangeSliderColourRange))
    {
        context->setPaintColour(range);
        context->fillRect(rangeBarRect());
    }
    drawHandle(context, startHandleRect(), false);
    drawHandle(context, endHandleRect(), true);
}

void ZQ_View_RangeSlider::drawHandle(ZQ_Context* context, const ZQ_Rect& rect, bool endHandle)
{
    if (ZQ_Graphic* graphic =
            getGraphic(endHandle ? rangeSliderGraphicEndHandle : rangeSliderGraphicStartHandle))
    {
        // A picture takes the place of the triangle, so the handle colour has no effect on this
        // handle.
        graphic->drawSimple(*context, rect, 1.0f);
        return;
    }
    ZQ_Colour* colour = getColour(rangeSliderColourHandles);
    if (!colour) return;
    // Numbered 0 top left, 1 top right, 2 bottom left, 3 bottom right; the table below refers to
    // these numbers.
    const ZQ_Point corners[4] = {{rect.x, rect.y},
                                 {rect.x + rect.w, rect.y},
                                 {rect.x, rect.y + rect.h},
                                 {rect.x + rect.w, rect.y + rect.h}};
    // By handle, orientation and flip: the corners of each triangle. One side lies on the range's
    // boundary; flipping moves the third corner across the track.
    static constexpr int32_t triangles[2][2][2][3] = {
        {{{0, 3, 1}, {2, 3, 1}}, {{3, 0, 1}, {2, 0, 1}}},
        {{{1, 0, 2}, {3, 0, 2}}, {{1, 2, 3}, {0, 2, 3}}},
    };
    // The table has two entries at each level, so vertical and flipTriangles must be 0 or 1, the
    // limits given in their property rows.
    const int32_t* corner = triangles[endHandle][vertical][flipTriangles];
    const ZQ_Point points[3] = {corners[corner[0]], corners[corner[1]], corners[corner[2]]};
    context->fillPolygonWithColour(points, 3, colour);
}

// ---------------------------------------------------------------------------------------------
// Menus and script

bool ZQ_View_RangeSlider::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    // The base gets false because beginning and showing the menu is done here, around its entries.
    ZQ_ViewControl::buildEditMenu(point, false);
    ClientMenuMaker maker{*this, *viewMan, viewMan->addSubMenu(0, "Range Slider Clients", nullptr, false)};
    // The walk starts at the root, so clients anywhere in the view are offered, not just those
    // near the slider.
    maker.visit(viewMan->getRootControl());
    ZQ_STD::logPrintf("RangeSlider_MenuMaker visitied %d controls, found %d sliders", int(maker.visited),
                      int(maker.found));
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_RangeSlider::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen,
                                      const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType == ZQ_ViewMan::editMenuType && (entry->value & 0xFFFF) == commandListedClient &&
        entry->userData)
    {
        auto* client = static_cast<iRangeSliderClient*>(entry->userData);
        // Choosing an entry toggles it: a checked client is disconnected, an unchecked one
        // connected.
        connectClient(client, !isClientConnected(client));
        return true;
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

void ZQ_View_RangeSlider::writeClients(ZQ_PropertyWriter& out) const
{
    // The cast also skips empty slots, since null stays null. The number written is the slot's, so
    // it can have gaps.
    for (size_t i = 0; i < clients.size(); ++i)
        if (auto* control = dynamic_cast<ZQ_ViewControl*>(clients[i]))
        {
            ZQ_STD::logPrintf("Name %d %s", int(i), control->getName());
            out.reference("client", int32_t(i), control);
        }
}
bool ZQ_View_RangeSlider::readClient(const ZQ_PropertyLine& line)
{
    auto* found = line.value && viewMan
                      ? dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan->getRootControl(), line.value))
                      : nullptr;
    // False leaves the line to be tried elsewhere, while a control that was found but is no client
    // still counts as handled.
    if (!found) return false;
    if (auto* client = dynamic_cast<iRangeSliderClient*>(found))
        connectClient(client, true);
    else
        ZQ_STD::logPrintf("NULL -> iRangeSliderClient* client = dynamic_cast<iRangeSliderClient*>( inClient );");
    return true;
}

void ZQ_View_RangeSlider::setProperty(const char* propertyName, int32_t propertyId, const char* value)
{
    ZQ_ViewControl::setProperty(propertyName, propertyId, value);
    // Comes after the base has taken the value, so that the new setting is what gets drawn.
    redraw();
}
