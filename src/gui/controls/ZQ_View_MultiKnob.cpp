/*
 * Tracks a main value and two side values, each paired with a selector, and turns presses, wheel
 * steps and menu choices into parameter changes. connectParameterPort and setParameterValue fill
 * the ranges, values and names arrays that drawing, dragging and menus all read. A press stores
 * activePart, and the drag or menu that follows acts on that part, so mouseDown has to come before
 * mouseDrag, and openMenu before its menuCommand. A part number is the port of its value, and the
 * next port is its selector. Edits leave through ParameterValueSet.
 */
#include "gui/controls/ZQ_View_MultiKnob.h"

#include "engine/ZQ_ParameterInfo.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/controls/ZQ_ControlMenuItems.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewEffects.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace ZQ_KnobCommon;

namespace
{
constexpr char multiKnobColours[3][32] = {"positive", "negative", "label"};
constexpr char multiKnobGraphics[4][32] = {"MultiKnobBackground", "MultiKnobForeGround", "MultiKnobForeGround1",
                                      "MultiKnobForeGround2"};
// Colours and graphics are numbered separately and both start at 0, so a colour constant belongs
// in getColour and a graphic constant in getGraphic. Each number is the position of a name in the
// tables above.
enum MultiKnobSlot
{
    multiKnobColourPositive = 0,
    multiKnobColourNegative = 1,
    multiKnobColourLabel = 2,
    multiKnobGraphicBackground = 0,
    multiKnobGraphicForeground = 1,
};
constexpr int32_t multiKnobFloatTypes[] = {ZQ_PARAM_FLOAT, ZQ_PARAM_META};
constexpr int32_t multiKnobSelectorTypes[] = {ZQ_PARAM_INTEGER};
// The order matters: an even port holds a value and the odd port after it that value's selector.
// The code reaches the selector as part + 1 and its names as port / 2, so port 5 uses names[2].
constexpr ZQ_PortDefinition multiKnobPorts[ZQ_View_MultiKnob::portCount] = {
    {0, "Value", 2, multiKnobFloatTypes}, {1, "Menu", 1, multiKnobSelectorTypes},
    {2, "Aux1", 2, multiKnobFloatTypes},  {3, "Menu1", 1, multiKnobSelectorTypes},
    {4, "Aux2", 2, multiKnobFloatTypes},  {5, "Menu2", 1, multiKnobSelectorTypes},
};
using ZQ_ControlMenuItems::learnIndex;
using ZQ_ControlMenuItems::unlearnIndex;
// The second name of a selector list also carries index 1, so menuCommand has to tell the two
// apart by the menu type.
constexpr int32_t multiKnobToggleTouchSelect = 1;
constexpr uint32_t labelFallbackColour = 255;

// The share of the positive or the negative half; an empty half counts as none.
float arcShare(float v, float minimum, float maximum)
{
    // The result keeps the sign of v, and each side is measured against its own limit: with limits
    // of -100 and 50, a value of 25 gives 0.5 and -25 gives -0.25.
    const float half = v > 0.0f ? maximum : std::fabs(minimum);
    return half != 0.0f ? v / half : 0.0f;
}
} // namespace

using Place = ZQ_Property::Place;

// Text that does not scan reads as 0.
const ZQ_PropertyRow ZQ_View_MultiKnob::propertyRows[] = {
    ZQ_Property::flag<&ZQ_View_MultiKnob::touchSelect>("touchSelect", Place::withControl, nullptr, "NO",
                                                       ZQ_Property::Match::offText),
    ZQ_Property::number<&ZQ_View_MultiKnob::TextAlignment>("TextAlignment", Place::withControl, "%d")
        .zeroUnlessScanned(),
    ZQ_Property::number<&ZQ_View_MultiKnob::TextVAlignment>("TextVAlignment", Place::withControl, "%d")
        .zeroUnlessScanned(),
    ZQ_Property::number<&ZQ_View_MultiKnob::TextSize>("TextSize", Place::withControl, "%.2f").zeroUnlessScanned(),
    ZQ_Property::number<&ZQ_View_MultiKnob::TextVOffset>("TextVOffset", Place::withControl, "%.2f")
        .zeroUnlessScanned(),
};

const ZQ_ControlDescription ZQ_View_MultiKnob::description =
    ZQ_ControlDescription("MultiKnob", 96, 96, 0x1700)
        .withPorts(multiKnobPorts)
        .withColours(multiKnobColours)
        .withGraphics(multiKnobGraphics)
        .withProperties(propertyRows);

void ZQ_View_MultiKnob::connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter)
{
    // With no parameter or a port out of range, the stored range, value and names stay as they
    // were and only the base class is called.
    if (parameter && port >= 0 && port < portCount)
    {
        ranges[port].takeRange(*parameter);
        ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
        // Copying the current value now lets drawing and dragging start from it without waiting
        // for a setParameterValue call.
        if (const void* current = bridge ? bridge->getParameterValuePtr(parameter->ParamID) : nullptr)
            values[port] = *static_cast<const float*>(current);
        if (port % 2 == 1) namesOf(port).build(*this, *parameter);
        if (port == partMain) dragSensitivity = sensitivityForRange(parameter->maxValue - parameter->minValue, 4.0f);
    }
    ZQ_ViewControl::connectParameterPort(port, parameter);
}

void ZQ_View_MultiKnob::setParameterValue(int32_t port, const void* value)
{
    // A null value or a bad port is dropped before the base class sees it, whereas
    // connectParameterPort forwards both.
    if (!value || port < 0 || port >= portCount) return;
    values[port] = *static_cast<const float*>(value);
    ZQ_ViewControl::setParameterValue(port, value);
}

// Names are counted from 0 but selector values from their minimum: with a minimum of 1, value 3
// picks name 2. Callers check first that the list exists.
const char* ZQ_View_MultiKnob::selectedName(int32_t selectorPort)
{
    return namesOf(selectorPort).at(int32_t(values[selectorPort] - ranges[selectorPort].minValue));
}

// Resets the main value wherever the double-click falls; a side value is reset by a press with the
// control modifier.
void ZQ_View_MultiKnob::mouseDoubleClick(ZQ_Point, int32_t)
{
    resetToDefault(*this, partMain, ranges[partMain]);
}

bool ZQ_View_MultiKnob::mouseDown(ZQ_Point point, int32_t modifiers)
{
    const ZQ_Rect& b = bounds;
    clickPoint = lastPoint = point;
    // A press in the strip is turned into a secondary press, which is tested before the control
    // modifier, so it opens a menu and neither resets nor drags.
    const bool inStrip = point.y > b.y + b.h - menuStripHeight;
    if (inStrip) modifiers |= modifierSecondary;
    // The share of the width given to each side part. At a width of 96 the left part ends at 24
    // and the right one begins after 72; in the strip both meet at 48, under the two names drawn
    // there.
    const float edge = inStrip ? 0.5f : 0.25f;
    activePart = point.x < b.x + b.w * edge ? partLeft : point.x > b.x + (1.0f - edge) * b.w ? partRight : partMain;
    if (modifiers & modifierSecondary) return openMenu(point);
    if (modifiers & modifierControl)
    {
        resetToDefault(*this, activePart, ranges[activePart]);
        return false;
    }
    beginDrag(*this, activePart, values[activePart], values[activePart], (modifiers & modifierShift) != 0);
    return true;
}

// Builds the menu for activePart. The position of each name is packed into its entry by code(),
// and menuCommand reads it back from the upper 16 bits. Returns false when there is no view
// manager or neither parameter of the part is connected.
bool ZQ_View_MultiKnob::openMenu(ZQ_Point point)
{
    const ZQ_ParameterInfo* selector = getParamInfo(activePart + 1);
    if (!viewMan || (!selector && !getParamInfo(activePart))) return false;
    viewMan->beginMenu(this, point, 0);
    int32_t checkedEntry = 0;
    if (selector && namesOf(activePart + 1).exists())
    {
        const ValueNames& list = namesOf(activePart + 1);
        // i runs over parameter values and k over list positions, both limits included: a range of
        // 2 to 4 gives k from 0 to 2. A missing name still gets an entry, with blank text.
        for (int32_t i = int32_t(selector->minValue), k = 0; i <= int32_t(selector->maxValue); ++i, ++k)
        {
            const bool checked = i == int32_t(values[activePart + 1]);
            const char* name = list.at(k);
            const int32_t entry = viewMan->addMenuItem(0, code(k, commandControlSpecific), name ? name : "", nullptr,
                                                       checked ? flagChecked : flagCheckable, nullptr);
            if (checked) checkedEntry = entry;
        }
        viewMan->addMenuItem(0, 0, "-", nullptr, flagSeparator, nullptr);
    }
    viewMan->addMenuItem(0, code(learnIndex, commandControlSpecific), "MidiLearn", nullptr, 0, nullptr);
    if (!selector) viewMan->addMenuItem(0, code(unlearnIndex, commandControlSpecific), "MidiUnLearn", nullptr, 0, nullptr);
    return viewMan->showMenu(checkedEntry, 0);
}

void ZQ_View_MultiKnob::mouseDrag(ZQ_Point point, int32_t)
{
    // Kept for mouseWheel, which repeats the drag at this point when the wheel turns during a
    // press.
    lastPoint = point;
    // Measured from the press point, not from the previous move; y grows downwards, so moving up
    // gives a positive distance.
    const float dy = clickPoint.y - point.y;
    const int32_t part = activePart;
    float v = draggedValue(dy, ranges[part]);
    if (v == values[part]) return;
    // Rounds the magnitude to hundredths and then restores the sign, because the cast cuts towards
    // zero. 0.126 becomes 12.6 + 0.5 = 13.1, hence 0.13, and -0.126 gives -0.13; adding 0.5 to
    // -12.6 directly would end at -0.12.
    v = std::copysign(float(int32_t(std::fabs(v) * 100.0f + 0.5f)) * 0.01f, v);
    ParameterValueSet(part, &v);
    ZQ_STD::logPrintf("Param %d - %f", int(part), double(v));
}

void ZQ_View_MultiKnob::mouseUp(ZQ_Point point)
{
    mouseDrag(point, 0);
}

void ZQ_View_MultiKnob::mouseWheel(int32_t amount, int32_t)
{
    if (mouseIsDown)
    {
        // Lowering the press point lengthens the distance as if the pointer had moved up, and the
        // shift lasts for the rest of the drag.
        clickPoint.y += float(amount) * 0.2f;
        mouseDrag(lastPoint, 0);
        return;
    }
    const ZQ_ParameterInfo* main = getParamInfo(partMain);
    ZQ_View_Interface* bridge = viewMan ? viewMan->getViewInterface() : nullptr;
    if (main && bridge) bridge->setParameterGesture(main->ParamID, true);
    const ZQ_Point centre{bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f};
    const ZQ_Point moved{centre.x, centre.y - 2.0f * float(amount)};
    // Replays the turn as a press, drag and release on the main part, so activePart changes too.
    // An amount of 3 counts as 6 units upwards. The centre must lie above the menu strip, which
    // holds from a height of 24.
    mouseDown(centre, 0);
    mouseDrag(moved, 0);
    mouseUp(moved);
    if (main && bridge) bridge->setParameterGesture(main->ParamID, false);
}

bool ZQ_View_MultiKnob::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    if (menuType == ZQ_ViewMan::editMenuType && command == commandControlSpecific &&
        index == multiKnobToggleTouchSelect)
    {
        touchSelect = !touchSelect;
        return true;
    }
    if (menuType != 0) return ZQ_ViewControl::menuCommand(point, menuType, chosen, entry);
    if (command != commandControlSpecific) return true;
    const ZQ_ParameterInfo* learned = getParamInfo(activePart);
    // These two act on the part's value parameter, not its selector, and must be tested before the
    // index is taken as a list position.
    if (index == learnIndex || index == unlearnIndex)
    {
        if (learned && viewMan && index == learnIndex) viewMan->startMidiLearn(learned->ParamID);
        if (learned && viewMan && index == unlearnIndex) viewMan->removeMidiAssign(learned->ParamID);
        return true;
    }
    // Undoes the numbering of openMenu: with a minimum of 2, position 1 sends 3.
    const float chosenValue = ranges[activePart + 1].minValue + float(index);
    ParameterValueSet(activePart + 1, &chosenValue);
    return true;
}

bool ZQ_View_MultiKnob::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    // Only a popup begins and shows its own menu; otherwise the entries join the one the caller
    // has begun.
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_ViewControl::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, flagSeparator, nullptr);
    viewMan->addMenuItem(0, code(multiKnobToggleTouchSelect, commandControlSpecific), "touchSelect", nullptr,
                         touchSelect ? flagChecked : flagCheckable, nullptr);
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_View_MultiKnob::draw(ZQ_Context* context)
{
    const ZQ_Rect& b = bounds;
    if (ZQ_Graphic* background = getGraphic(multiKnobGraphicBackground))
        background->drawSimple(*context, b, 1.0f);
    if (ZQ_Graphic* foreground = getGraphic(multiKnobGraphicForeground))
    {
        const float range = ranges[partMain].span();
        // An empty range divides by 1 instead of 0. In a range of -100 to 100, a value of 50 gives
        // 0.75.
        const float p = (values[partMain] - ranges[partMain].minValue) / (range != 0.0f ? range : 1.0f);
        foreground->drawSimple(*context, {b.x + b.w / 4.0f, b.y + b.w / 4.0f, b.w / 2.0f, b.h - b.w / 2.0f}, p);
    }
    if (getColour(multiKnobColourPositive) && getColour(multiKnobColourNegative))
    {
        drawArc(*context, partLeft);
        drawArc(*context, partRight);
    }
    drawSelectorNames(*context);
}

void ZQ_View_MultiKnob::drawArc(ZQ_Context& context, int32_t part)
{
    const float v = values[part];
    const float a = arcShare(v, ranges[part].minValue, ranges[part].maxValue);
    // Without this return the extra degree would leave a sliver showing at zero.
    if (a == 0.0f) return;
    context.setPaintColour(getColour(v > 0.0f ? multiKnobColourPositive : multiKnobColourNegative));
    const ZQ_Rect& b = bounds;
    const ZQ_Point centre{b.x + b.w / 2.0f, b.y + b.h / 2.0f};
    const float inner = 0.75f * b.w / 2.0f;
    const float outer = 0.875f * b.w / 2.0f;
    // Each part sweeps up to 90 degrees in its own quarter; a degree more keeps small values visible.
    if (part == partLeft)
        context.fillArc(centre, inner, outer, a > 0.0f ? -136.0f : 90.0f * a - 45.0f,
                        a > 0.0f ? 90.0f * a - 135.0f : -44.0f);
    else
        context.fillArc(centre, inner, outer, a > 0.0f ? 44.0f : 135.0f + 90.0f * a,
                        a > 0.0f ? 45.0f + 90.0f * a : 136.0f);
}

void ZQ_View_MultiKnob::drawSelectorNames(ZQ_Context& context)
{
    const ZQ_Rect& b = bounds;
    context.setFontSize(TextSize);
    if (ZQ_Colour* label = getColour(multiKnobColourLabel))
        context.setPaintColour(label);
    else
        context.setColourRGBA(labelFallbackColour);
    ZQ_Rect area{b.x, b.y + b.h - 15.0f, b.w / 2.0f, 12.0f};
    for (const int32_t selectorPort : {partLeft + 1, partRight + 1})
    {
        if (const char* name = namesOf(selectorPort).exists() ? selectedName(selectorPort) : nullptr)
            context.drawText(name, area, TextAlignment, TextVAlignment);
        // Moves on even when the left name is missing, so the right name keeps its half.
        area.x += b.w / 2.0f;
    }
}

void ZQ_View_MultiKnob::addChildControl(ZQ_ViewControl* child, uint32_t childLayerMask, bool)
{
    ZQ_ViewControl::addChildControl(child, childLayerMask, true);
    // Only the side selectors' names are drawn by the knob itself; the main selector's name goes
    // to the child control.
    if (namesOf(partMain + 1).exists()) showInLabel(child, selectedName(partMain + 1));
}

