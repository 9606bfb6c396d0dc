/*
 * Shows sixteen values as bars or handles that the mouse can set, while one more input picks the
 * highlighted step. Ranges arrive through connectParameterPort and values through
 * setParameterValue. The mouse code sends a new value out with ParameterValueSet and leaves the
 * stored one alone, so a bar moves once setParameterValue is called. Layout is worked out afresh
 * from the bounds and the orientation flag on each call, and faderRect and faderAt must keep the
 * same arithmetic or clicks would miss the drawn bars.
 */
#include "gui/controls/ZQ_View_FaderBox.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "gui/controls/ZQ_ControlDrawing.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "platform/ZQ_ModifierKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace ZQ_ControlMenuItems;

namespace
{
constexpr int32_t faderMeterTypes[] = {ZQ_PARAM_METER};
constexpr int32_t faderFloatTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_META};
constexpr char faderBoxColours[4][32] = {"Background", "Border", "Value", "Hilite"};
constexpr char faderBoxGraphics[3][32] = {"SliderBackground", "SliderValue", "SliderHandle"};
constexpr int32_t faderIndexVertical = 1;

// The table is built on the first call and kept in a static, so the pointer handed to the control
// description stays valid after this function returns.
const std::array<ZQ_PortDefinition, ZQ_View_FaderBox::faderCount + 1>& portDefinitions()
{
    static const auto made = []
    {
        std::array<ZQ_PortDefinition, ZQ_View_FaderBox::faderCount + 1> ports{};
        ports[0] = {ZQ_View_FaderBox::portHiliteStep, "Hilite Step", 1, faderMeterTypes};
        for (int32_t i = 1; i <= ZQ_View_FaderBox::faderCount; ++i)
        {
            ports[size_t(i)] = {i, "", 2, faderFloatTypes};
            std::snprintf(ports[size_t(i)].name, ZQ_PortDefinition::nameSize, "Value %d", int(i));
        }
        return ports;
    }();
    return made;
}

using ZQ_ControlDrawing::fractionOf;
} // namespace

const ZQ_PropertyRow ZQ_View_FaderBox::propertyRows[] = {
    ZQ_Property::flag<&ZQ_View_FaderBox::vertical>("direction", ZQ_Property::Place::withControl, "vertical",
                                                   "horizontal", ZQ_Property::Match::exactly),
};

// The port count is 17: the highlight port at index 0, then the sixteen faders at 1 to 16, so a
// port number is also its index in the table.
const ZQ_ControlDescription ZQ_View_FaderBox::description =
    ZQ_ControlDescription("FaderBox16", 161, 103, 0x1700)
        .withPorts({portDefinitions().data(), faderCount + 1})
        .withColours(faderBoxColours)
        .withGraphics(faderBoxGraphics)
        .withProperties(propertyRows)
        .withTimer();

void ZQ_View_FaderBox::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    // A null parameter leaves the fader's last range in place, but the base class is still told
    // about it below.
    if (parameter && port >= firstFaderPort && port < firstFaderPort + faderCount)
    {
        // Fader ports start at 1, so port 1 maps to index 0 and port 16 to index 15.
        const size_t fader = size_t(port - firstFaderPort);
        minValues[fader] = parameter->minValue;
        maxValues[fader] = parameter->maxValue;
        defaultValues[fader] = parameter->defaultValue;
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

const void* ZQ_View_FaderBox::getParameterValuePtr(int32_t port)
{
    // For a fader this is the address of the stored float inside the control, so it is valid only
    // as long as the control lives.
    return port >= firstFaderPort && port < firstFaderPort + faderCount ? &values[port - firstFaderPort]
                                                                       : ZQ_ViewControl::getParameterValuePtr(port);
}

void ZQ_View_FaderBox::setParameterValue(int32_t port, const void* value)
{
    // The value is read as one float, so a caller must not pass another type for these ports. The
    // base class gets the call in every case, null included.
    if (value && port >= firstFaderPort && port < firstFaderPort + faderCount)
        values[port - firstFaderPort] = *static_cast<const float*>(value);
    ZQ_ViewControl::setParameterValue(port, value);
}

ZQ_Rect ZQ_View_FaderBox::faderRect(int32_t fader) const
{
    const ZQ_Rect inner{bounds.x + 1.0f, bounds.y + 1.0f, bounds.w - 2.0f, bounds.h - 2.0f};
    const float i = float(fader);
    if (vertical)
    {
        const float step = inner.w / float(faderCount);
        // With a width of 162 the inner width is 160 and the step 10: fader 0 covers 1.5 to 10.5
        // and fader 1 starts at 11.5, which leaves a gap of one pixel.
        return {bounds.x + 1.5f + i * step, inner.y, step - 1.0f, inner.h};
    }
    const float step = inner.h / float(faderCount);
    return {inner.x, bounds.y + 1.5f + i * step, inner.w, step - 1.0f};
}

int32_t ZQ_View_FaderBox::faderAt(ZQ_Point point) const
{
    // Only the axis along which the faders are lined up is tested, so a point above or below a
    // vertical fader still finds it. This lets a drag overshoot the end and still reach the limit
    // of the range.
    const float origin = vertical ? bounds.x : bounds.y;
    const float step = ((vertical ? bounds.w : bounds.h) - 2.0f) / float(faderCount);
    const float along = vertical ? point.x : point.y;
    for (int32_t i = 0; i < faderCount; ++i)
    {
        const float start = origin + 1.5f + float(i) * step;
        if (along >= start && along < start + step - 1.0f) return i;
    }
    return -1;
}

bool ZQ_View_FaderBox::mouseDown(ZQ_Point point, int32_t modifiers)
{
    if (modifiers & modifierSecondary) return false;
    // A press is handled as the first step of a drag, so the value jumps to the pressed place at
    // once.
    mouseDrag(point, modifiers);
    return true;
}

void ZQ_View_FaderBox::mouseDrag(ZQ_Point point, int32_t)
{
    // The fader is looked up again for each event, so one stroke across the box sets several
    // faders in turn.
    const int32_t fader = faderAt(point);
    if (fader < 0) return;
    // Screen y grows downwards, so the vertical case is inverted to make the top the maximum.
    const float g = vertical ? 1.0f - (point.y - (bounds.y + 1.0f)) / (bounds.h - 2.0f)
                             : (point.x - (bounds.x + 1.0f)) / (bounds.w - 2.0f);
    const size_t i = size_t(fader);
    // A position of 0.25 in a range of -1 to 1 gives -0.5. The clamp keeps points beyond the ends
    // at the range's limits.
    sent = minValues[i] + (maxValues[i] - minValues[i]) * std::clamp(g, 0.0f, 1.0f);
    // Nothing is sent while the result equals the stored value, which spares repeated sends when
    // the mouse moves across the fader's short side.
    if (sent != values[i]) ParameterValueSet(fader + firstFaderPort, &sent);
}

void ZQ_View_FaderBox::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
}

void ZQ_View_FaderBox::timer()
{
    const ZQ_ParameterInfo* parameter = ports[portHiliteStep].parameter;
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    const auto* current =
        parameter && bridge ? static_cast<const float*>(bridge->getParameterValuePtr(parameter->ParamID)) : nullptr;
    if (!current) return;
    // The fraction is dropped and the step wraps at sixteen, so 17.9 becomes 1. A negative value
    // keeps its sign, so -3 matches no fader and nothing is highlighted.
    const int32_t step = int32_t(*current) % faderCount;
    if (step == hiliteStep) return;
    hiliteStep = step;
    // Port 0 is no fader port, so this passes straight to the base class and touches none of the
    // sixteen values.
    setParameterValue(portHiliteStep, current);
}

void ZQ_View_FaderBox::draw(ZQ_Context* context)
{
    if (!context) return;
    ZQ_ControlDrawing::drawGraphic(*context, graphics[slotSliderBackground], bounds, 1.0f);
    ZQ_ControlDrawing::fill(*context, colours[slotBackground], bounds);
    ZQ_ControlDrawing::strokeBorder(*context, colours[slotBorder], bounds);
    for (int32_t fader = 0; fader < faderCount; ++fader)
        drawFader(*context, fader);
}

void ZQ_View_FaderBox::drawFader(ZQ_Context& context, int32_t fader)
{
    const size_t i = size_t(fader);
    const ZQ_Rect area = faderRect(fader);
    const float u = fractionOf(values[i], minValues[i], maxValues[i]);
    ZQ_ControlDrawing::drawGraphic(context, graphics[slotSliderValue], area, u);
    // Without a Hilite colour the current step is drawn in the Value colour.
    const bool hilited = fader == hiliteStep && colours[slotHilite];
    if (colours[slotValue])
    {
        // The bar grows from 0 (or the range's end nearer to it) inside the fader less a pixel.
        const ZQ_Rect bar{area.x + 1.0f, area.y + 1.0f, area.w - 2.0f, area.h - 2.0f};
        // The lower and upper limits are sorted first because std::clamp needs them in order, and
        // a range may run backwards. A range of -1 to 1 gives 0.5, and 5 to 10 gives 0.
        const float zero = fractionOf(std::clamp(0.0f, std::min(minValues[i], maxValues[i]),
                                                 std::max(minValues[i], maxValues[i])),
                                      minValues[i], maxValues[i]);
        ZQ_Rect shown = bar;
        if (vertical)
        {
            // With a bar 100 high, zero at 0.5 and u at 0.25, the ends lie 50 and 75 below the
            // top, so 25 pixels are filled downwards from the middle.
            const float from = bar.y + bar.h - zero * bar.h, to = bar.y + bar.h - u * bar.h;
            shown.y = std::min(from, to);
            shown.h = std::fabs(to - from);
            // The highlighted step shows even at the value 0.
            if (fader == hiliteStep && shown.h < 1.0f)
            {
                shown.y = to - 0.5f;
                shown.h = 1.0f;
            }
        }
        else
        {
            const float from = bar.x + zero * bar.w, to = bar.x + u * bar.w;
            shown.x = std::min(from, to);
            shown.w = std::fabs(to - from);
        }
        ZQ_ControlDrawing::fill(context, hilited ? colours[slotHilite] : colours[slotValue], shown);
    }
    ZQ_Graphic* handle = graphics[slotSliderHandle];
    // The sizes are divisors below, so a graphic without a width or height must stop here.
    if (!handle || handle->getWidth() <= 0.0f || handle->getHeight() <= 0.0f) return;
    ZQ_Rect place = area;
    if (vertical)
    {
        // The handle fills the fader's width and keeps its proportions: 20 by 10 on a width of 9
        // becomes 4.5 high. Its travel is the height left over, so it stays inside at both ends.
        place.h = handle->getHeight() * area.w / handle->getWidth();
        place.y = area.y + (area.h - place.h) * (1.0f - u);
    }
    else
    {
        place.w = handle->getWidth() * area.h / handle->getHeight();
        place.x = area.x + (area.w - place.w) * u;
    }
    handle->drawSimple(context, place, u);
}

bool ZQ_View_FaderBox::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    // As a popup the menu is opened and shown here. Otherwise the entries are added to a menu that
    // the caller has already begun, which is why the base class is called with false.
    if (asPopup) beginEditMenu(*viewMan, *this, point);
    ZQ_ViewControl::buildEditMenu(point, false);
    addSeparator(*viewMan, 0);
    viewMan->addMenuItem(0, code(faderIndexVertical, commandControlSpecific), "vertical", nullptr,
                         checkable(vertical), nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool ZQ_View_FaderBox::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (menuType == ZQ_ViewMan::editMenuType &&
        entry->value == code(faderIndexVertical, commandControlSpecific))
    {
        // A redraw is enough, since drawing and hit testing both read the flag each time.
        vertical = !vertical;
        redraw();
        return true;
    }
    return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
}

