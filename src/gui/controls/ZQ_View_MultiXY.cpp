/*
 * Lets up to four handles be focused, dragged and reset, and draws them according to state.
 * Positions and states are worked out from the parameters each time they are needed, so the
 * lasting state is just the drag record, the cached focus index and the properties. mouseDown
 * finds a handle through hitTest and fills the drag record, dragTo turns pointer positions into
 * values, and setHandleValues limits, rounds and sends them. Drawing and hit testing share
 * drawOrder, so the handle seen on top is also the one that is caught.
 */
#include "gui/controls/ZQ_View_MultiXY.h"

#include "engine/ZQ_ParameterInfo.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
constexpr char multiXYColours[4][32] = {"XY 1 Colour", "XY 2 Colour", "XY 3 Colour", "XY 4 Colour"};
// The two backgrounds come first, so the graphic of a handle is found at slot 2 + handle, while
// its colour sits at slot handle.
constexpr char multiXYGraphics[6][32] = {"Background",  "Background Focus", "XY 1 Handle",
                                      "XY 2 Handle", "XY 3 Handle",      "XY 4 Handle"};
enum MultiXYGraphics
{
    multiXYGraphicBackground = 0,
    multiXYGraphicBackgroundFocus = 1,
    multiXYGraphicFirstHandle = 2,
};
constexpr int32_t multiXYIntegerTypes[] = {ZQ_PARAM_INTEGER};
constexpr int32_t multiXYFloatTypes[] = {ZQ_PARAM_FLOAT};
constexpr int32_t binaryTypes[] = {ZQ_PARAM_BINARY};
// The order must agree with statePort, xPort and yPort: four states from port 1, then X and Y in
// pairs from port 5. Handle 2, named XY 3, therefore uses ports 3, 9 and 10.
constexpr ZQ_PortDefinition multiXYPorts[] = {
    {0, "FocusedXY", 1, multiXYIntegerTypes},  {1, "XY 1 State", 1, multiXYIntegerTypes},
    {2, "XY 2 State", 1, multiXYIntegerTypes}, {3, "XY 3 State", 1, multiXYIntegerTypes},
    {4, "XY 4 State", 1, multiXYIntegerTypes}, {5, "XY 1 X", 1, multiXYFloatTypes},
    {6, "XY 1 Y", 1, multiXYFloatTypes},       {7, "XY 2 X", 1, multiXYFloatTypes},
    {8, "XY 2 Y", 1, multiXYFloatTypes},       {9, "XY 3 X", 1, multiXYFloatTypes},
    {10, "XY 3 Y", 1, multiXYFloatTypes},      {11, "XY 4 X", 1, multiXYFloatTypes},
    {12, "XY 4 Y", 1, multiXYFloatTypes},      {13, "Context Menu", 1, binaryTypes},
    {14, "Command", 1, binaryTypes},
};
// Checks only the number of ports; a swapped pair would still compile.
static_assert(std::size(multiXYPorts) == ZQ_View_MultiXY::portCommand + 1);
constexpr uint32_t handleColour = 0xFE7F9CFFu;

// The factor is the number of steps per unit: 100 keeps hundredths and 1 gives whole numbers.
// Halves go away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
float roundTo(float value, float factor)
{
    return std::round(value * factor) / factor;
}

// "+05.0": the sign, then the magnitude with one decimal, zero-padded to four characters.
std::string signedText(float value)
{
    char text[32];
    // The width of 4 counts the point and the decimal, and larger numbers widen the text: 100
    // gives "+100.0".
    std::snprintf(text, sizeof text, "%c%04.1f", value < 0.0f ? '-' : '+', double(std::fabs(value)));
    return text;
}
} // namespace

const ZQ_PropertyRow ZQ_View_MultiXY::propertyRows[] = {
    ZQ_Property::record<&ZQ_View_MultiXY::handleRadius>("Handle Radius", 2, 100, 10, 1),
    ZQ_Property::record<&ZQ_View_MultiXY::borderOffset>("Border Offset", 0, 100, 0, 1),
    ZQ_Property::record<&ZQ_View_MultiXY::allowDisable>("Allow Disable", 0, 1, 0, 1),
};

const ZQ_ControlDescription ZQ_View_MultiXY::description =
    ZQ_ControlDescription("MultiXY", 128, 128, 0x1100)
        .withPorts(multiXYPorts)
        .withColours(multiXYColours)
        .withGraphics(multiXYGraphics)
        .withProperties(propertyRows)
        .withWheel();

// On failure value is left untouched, so whatever the caller put there beforehand serves as the
// default.
bool ZQ_View_MultiXY::currentValue(int32_t port, float& value)
{
    const ZQ_ParameterInfo* parameter = getParamInfo(port);
    const auto* current = parameter ? static_cast<const float*>(getParameterValuePtr(port)) : nullptr;
    if (!current) return false;
    value = *current;
    return true;
}

// A handle needs both an X and a Y value to be present. One without a state value counts as
// switched on.
ZQ_View_MultiXY::HandleState ZQ_View_MultiXY::handleState(int32_t handle)
{
    float x = 0.0f, y = 0.0f, state = 0.0f, focused = 0.0f;
    if (handle < 0 || handle >= handleCount || !currentValue(xPort(handle), x) || !currentValue(yPort(handle), y))
        return HandleAbsent;
    if (currentValue(statePort(handle), state) && std::round(state) == 0.0f)
        return allowDisable ? HandleDisabled : HandleFocused;
    // Reads the port and not focusedCache, so a cached index alone does not make a handle focused.
    if (currentValue(portFocused, focused) && std::round(focused) == float(handle)) return HandleFocused;
    return HandleEnabled;
}

// Maps the values into the area left inside the inset, with Y turned over because screen y grows
// downwards. At 128 by 128 with an inset of 10, X and Y at a quarter of their ranges give 0.25 *
// 108 + 10 = 37 and 0.75 * 108 + 10 = 91. An empty range puts the handle at the left or bottom
// end.
ZQ_Point ZQ_View_MultiXY::handlePosition(int32_t handle)
{
    float x = 0.0f, y = 0.0f;
    currentValue(xPort(handle), x);
    currentValue(yPort(handle), y);
    const float xMin = getMinValue(xPort(handle)), xMax = getMaxValue(xPort(handle));
    const float yMin = getMinValue(yPort(handle)), yMax = getMaxValue(yPort(handle));
    const float g = inset();
    const ZQ_Rect& b = getBounds();
    const float fx = xMax != xMin ? (x - xMin) / (xMax - xMin) : 0.0f;
    const float fy = yMax != yMin ? (y - yMin) / (yMax - yMin) : 0.0f;
    return {fx * (b.w - 2.0f * g) + g, (1.0f - fy) * (b.h - 2.0f * g) + g};
}

int32_t ZQ_View_MultiXY::focusedHandle()
{
    float focused = 0.0f;
    // The index is not checked against handleCount here; handleState reports an index out of range
    // as absent, and mouseWheel wraps it.
    if (currentValue(portFocused, focused)) focusedCache = int32_t(std::round(focused));
    return focusedCache;
}

int32_t ZQ_View_MultiXY::drawOrder(int32_t (&order)[handleCount])
{
    HandleState states[handleCount];
    int32_t count = 0;
    for (int32_t handle = 0; handle < handleCount; ++handle)
    {
        states[handle] = handleState(handle);
        if (states[handle] != HandleAbsent) order[count++] = handle;
    }
    // Relies on the numeric order of HandleState: disabled handles are drawn first, then enabled
    // ones, then focused ones. Absent handles, which have the highest number, must be left out
    // beforehand or they would come last.
    std::sort(order, order + count,
              [&states](int32_t a, int32_t b) { return states[a] != states[b] ? states[a] < states[b] : a > b; });
    return count;
}

int32_t ZQ_View_MultiXY::hitTest(ZQ_Point point)
{
    int32_t order[handleCount];
    const ZQ_Rect& b = getBounds();
    // Runs through the drawing order backwards, so where handles overlap the top one wins.
    // Disabled handles can be hit as well, and callers must check for them.
    for (int32_t i = drawOrder(order) - 1; i >= 0; --i)
    {
        const ZQ_Point centre = handlePosition(order[i]);
        if (std::hypot(point.x - (b.x + centre.x), point.y - (b.y + centre.y)) < handleRadius) return order[i];
    }
    return -1;
}

void ZQ_View_MultiXY::focus(int32_t handle)
{
    // The cache is set even without a focus parameter, so the next wheel step still knows where to
    // start.
    focusedCache = handle;
    if (getParamInfo(portFocused))
    {
        const float index = float(handle);
        ParameterValueSet(portFocused, &index);
    }
}

// With exactly one handle present, a press on empty space or a secondary press focuses it.
// Disabled handles count as present; with several, the focus stays put.
void ZQ_View_MultiXY::focusSingleHandle()
{
    int32_t present = -1, count = 0;
    for (int32_t handle = 0; handle < handleCount; ++handle)
        if (handleState(handle) != HandleAbsent) present = handle, ++count;
    if (count == 1) focus(present);
}

bool ZQ_View_MultiXY::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & modifierSecondary)
    {
        focusSingleHandle();
        return buildContextMenu(point, modifiers);
    }
    const int32_t hit = hitTest(point);
    // A press on a disabled handle neither moves the focus nor starts a drag.
    if (hit >= 0 && handleState(hit) != HandleDisabled)
    {
        focus(hit);
        drag.fine = (modifiers & modifierShift) != 0;
        drag.handle = hit;
        drag.handlePosition = handlePosition(hit);
        drag.pressPoint = point;
        // Both reads succeed here, because a handle that was hit has both values. The fine drag
        // counts from these start values.
        currentValue(xPort(hit), drag.startX);
        currentValue(yPort(hit), drag.startY);
        drag.dragging = true;
    }
    else if (hit < 0)
        focusSingleHandle();
    redraw();
    return true;
}

void ZQ_View_MultiXY::dragTo(ZQ_Point q)
{
    if (!drag.dragging) return;
    const int32_t h = drag.handle;
    float newX, newY;
    if (drag.fine)
    {
        // A fine drag moves the value by 0.01 per unit of distance whatever the range: 50 units to
        // the right add 0.5.
        newX = drag.startX + (q.x - drag.pressPoint.x) * 0.01f;
        newY = drag.startY - (q.y - drag.pressPoint.y) * 0.01f;
    }
    else
    {
        // The handle keeps the offset at which it was grabbed.
        const ZQ_Rect& b = getBounds();
        const float g = inset();
        // Reverses handlePosition. With a width of 128 and an inset of 10, a handle grabbed at 37
        // and pulled 27 to the right stands at 64, so nx is 54 / 108 = 0.5, the middle of the
        // range. The control's origin cancels out, since only the distance from the press point
        // enters.
        const float nx = (q.x - (drag.pressPoint.x - drag.handlePosition.x) - g) / (b.w - 2.0f * g);
        const float ny = 1.0f - (q.y - (drag.pressPoint.y - drag.handlePosition.y) - g) / (b.h - 2.0f * g);
        newX = getMinValue(xPort(h)) + nx * (getMaxValue(xPort(h)) - getMinValue(xPort(h)));
        newY = getMinValue(yPort(h)) + ny * (getMaxValue(yPort(h)) - getMinValue(yPort(h)));
    }
    setHandleValues(h, newX, newY);
}

void ZQ_View_MultiXY::mouseDrag(ZQ_Point point, int32_t)
{
    dragTo(point);
    if (drag.dragging) redraw();
}

void ZQ_View_MultiXY::mouseUp(ZQ_Point point)
{
    // The release point has to be applied before dragging is cleared, because dragTo ignores
    // points outside a drag and the rounding depends on the flag.
    mouseDrag(point, 0);
    drag.dragging = false;
}

void ZQ_View_MultiXY::mouseDoubleClick(ZQ_Point point, int32_t)
{
    const int32_t hit = hitTest(point);
    if (hit < 0 || handleState(hit) == HandleDisabled) return;
    focus(hit);
    const ZQ_ParameterInfo* x = getParamInfo(xPort(hit));
    const ZQ_ParameterInfo* y = getParamInfo(yPort(hit));
    // The defaults take the same path as a drag, so they are limited, rounded and shown in the
    // status too.
    setHandleValues(hit, x ? x->defaultValue : 0.0f, y ? y->defaultValue : 0.0f);
}

void ZQ_View_MultiXY::setHandleValues(int32_t handle, float x, float y)
{
    const float factor = drag.dragging && drag.fine ? 100.0f : 1.0f;
    // Limited first, then rounded. In a fine drag 63.426 becomes 63.43, otherwise 63. std::clamp
    // needs a minimum no greater than the maximum.
    x = roundTo(std::clamp(x, getMinValue(xPort(handle)), getMaxValue(xPort(handle))), factor);
    y = roundTo(std::clamp(y, getMinValue(yPort(handle)), getMaxValue(yPort(handle))), factor);
    ParameterValueSet(xPort(handle), &x);
    ParameterValueSet(yPort(handle), &y);
    showHandleStatus(handle, x, y);
}

void ZQ_View_MultiXY::showHandleStatus(int32_t handle, float x, float y)
{
    // The values have already been sent by now, so without a view manager only the display is
    // skipped.
    if (!viewMan) return;
    ZQ_StatusInfo* status = viewMan->getStatusInfo(0);
    std::snprintf(status->parameterName, sizeof status->parameterName, "X/Y%d", int(handle + 1));
    std::snprintf(status->text, sizeof status->text, "%s/%s", signedText(x).c_str(), signedText(y).c_str());
    viewMan->setStatusInfoState(0, true);
}

void ZQ_View_MultiXY::mouseWheel(int32_t amount, int32_t)
{
    const int32_t start = focusedHandle();
    const int32_t step = amount > 0 ? 1 : -1;
    for (int32_t k = 1; k < handleCount; ++k)
    {
        // The second addition and remainder keep the index from going negative: from handle 0 one
        // step back gives -1, then 3. The loop tries the other three handles and passes over those
        // that are absent, disabled or already focused.
        const int32_t candidate = ((start + k * step) % handleCount + handleCount) % handleCount;
        if (handleState(candidate) != HandleEnabled) continue;
        focus(candidate);
        redraw();
        return;
    }
}

bool ZQ_View_MultiXY::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

void ZQ_View_MultiXY::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = getBounds();
    ZQ_Graphic* focusedBackground = getGraphic(multiXYGraphicBackgroundFocus);
    // The focus background needs both its graphic and a focused handle; otherwise the plain one is
    // used.
    if (focusedBackground && handleState(focusedHandle()) == HandleFocused)
        focusedBackground->drawSimple(*context, b, 1.0f);
    else if (ZQ_Graphic* background = getGraphic(multiXYGraphicBackground))
        background->drawSimple(*context, b, 1.0f);
    int32_t order[handleCount];
    const int32_t count = drawOrder(order);
    for (int32_t i = 0; i < count; ++i)
        drawHandle(context, order[i], handleState(order[i]));
}

void ZQ_View_MultiXY::drawHandle(ZQ_Context* context, int32_t handle, HandleState state)
{
    if (state == HandleAbsent) return;
    const ZQ_Rect& b = getBounds();
    const ZQ_Point centre = handlePosition(handle);
    const ZQ_Point at{b.x + centre.x, b.y + centre.y};
    // A graphic fills the square around the circle that hitTest checks, so its corners do not
    // react. Without a graphic, the plain circle looks the same in every state.
    if (ZQ_Graphic* graphic = getGraphic(multiXYGraphicFirstHandle + handle))
    {
        // A frame strip shows one frame per state.
        const float frame = state == HandleDisabled ? 0.0f : state == HandleEnabled ? 0.5f : 1.0f;
        graphic->drawSimple(*context, {at.x - handleRadius, at.y - handleRadius, 2 * handleRadius, 2 * handleRadius},
                            frame);
        return;
    }
    if (ZQ_Colour* colour = getColour(handle))
        context->setPaintColour(colour);
    else
        context->setColourRGBA(handleColour);
    context->fillCircle(at, handleRadius);
}
