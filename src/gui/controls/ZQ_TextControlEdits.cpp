#include "gui/controls/ZQ_TextControlEdits.h"

#include "foundation/ZQ_Scanner.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_Property.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <type_traits>

namespace ZQ_TextControlEdits
{
const char truncationNames[3][ZQ_ViewProperty::nameSize] = {"none", "left", ""};

void copyCut(char* target, size_t targetSize, const char* source)
{
    const size_t length = source ? strnlen(source, targetSize - 1) : 0;
    if (length) std::memcpy(target, source, length);
    target[length] = 0;
}

namespace
{
// A font figure read through the control's setter; text that does not scan leaves it as it was.
template <auto get, auto set> void readFontFigure(ZQ_FontControl& control, const ZQ_PropertyLine& line)
{
    auto figure = std::invoke(get, control);
    ZQ_STD::SScanf(line.value, std::is_same_v<decltype(figure), float> ? "%f" : "%d", &figure);
    std::invoke(set, control, figure);
}

constexpr auto readAlignmentLine =
    &readFontFigure<&ZQ_FontControl::getFontAlignment, &ZQ_FontControl::setFontAlignment>;
constexpr auto readVAlignmentLine =
    &readFontFigure<&ZQ_FontControl::getFontVAlignment, &ZQ_FontControl::setFontVAlignment>;
constexpr ZQ_PropertyRow sizeLine =
    ZQ_Property::line<&readFontFigure<&ZQ_FontControl::getFontSize, &ZQ_FontControl::setFontSize>>("displayTextSize");
constexpr ZQ_PropertyRow vOffsetLine =
    ZQ_Property::line<&readFontFigure<&ZQ_FontControl::getFontVOffset, &ZQ_FontControl::setFontVOffset>>(
        "displayTextVOffset");
constexpr ZQ_PropertyRow labelFontRows[] = {
    ZQ_Property::line<readAlignmentLine>("labelTextAlignment"),
    ZQ_Property::line<readVAlignmentLine>("labelTextVAlignment"),
    sizeLine,
    vOffsetLine,
};
constexpr ZQ_PropertyRow displayFontRows[] = {
    ZQ_Property::line<readAlignmentLine>("displayTextAlignment"),
    ZQ_Property::line<readVAlignmentLine>("displayTextVAlignment"),
    sizeLine,
    vOffsetLine,
};
} // namespace

const ZQ_PropertyTable labelFontLines{labelFontRows};
const ZQ_PropertyTable displayFontLines{displayFontRows};

ZQ_Colour* defaultSlotColour(ZQ_ViewMan* viewMan, const char* slotName, bool isTextSlot)
{
    if (!viewMan) return nullptr;
    char name[64];
    std::snprintf(name, sizeof name, "default%s", slotName);
    ZQ_Colour* colour = viewMan->findColour(name);
    return colour || !isTextSlot ? colour : viewMan->findColour("black");
}

bool stepFontSizeByKey(ZQ_FontControl& control, int32_t character)
{
    if (!(control.getEditFlags() & ZQ_ViewControl::editMode)) return false;
    if (character == '+')
        control.setFontSize(control.getFontSize() + 1.0f);
    else if (character != '-')
        return false;
    else if (control.getFontSize() > 3.0f)
        control.setFontSize(control.getFontSize() - 1.0f);
    control.redraw();
    return true;
}

void addSpecificEntry(ZQ_ViewMan& viewMan, int32_t subCommand, const char* text, bool on)
{
    viewMan.addMenuItem(0, subCommand << 16 | commandSpecific, text, nullptr, on ? checkedFlags : entryFlags,
                        nullptr);
}

void addAlignmentEntries(ZQ_ViewMan& viewMan, int32_t alignment)
{
    addSpecificEntry(viewMan, subAlignLeft, "align left", alignment == 0);
    addSpecificEntry(viewMan, subAlignLeft + 1, "align center", alignment == 1);
    addSpecificEntry(viewMan, subAlignLeft + 2, "align right", alignment == 2);
}

int32_t specificSubCommand(int32_t menuType, const ZQ_MenuEntry& entry)
{
    if (menuType != ZQ_ViewMan::editMenuType || (entry.value & 0xFFFF) != commandSpecific) return 0;
    return int32_t(uint32_t(entry.value) >> 16);
}

bool applyAlignment(ZQ_FontControl& control, int32_t subCommand)
{
    if (subCommand < subAlignLeft || subCommand > subAlignLeft + 2) return false;
    control.setFontAlignment(subCommand - subAlignLeft);
    return true;
}

bool buildAlignmentEditMenu(ZQ_FontControl& control, ZQ_Point point, bool asPopup)
{
    ZQ_ViewMan* viewMan = control.getViewMan();
    if (!viewMan) return false;
    if (asPopup)
    {
        viewMan->beginMenu(&control, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, control.getName(), nullptr, 0, nullptr);
    }
    control.ZQ_FontControl::buildEditMenu(point, false);
    addAlignmentEntries(*viewMan, control.getFontAlignment());
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

bool alignmentMenuCommand(ZQ_FontControl& control, ZQ_Point point, int32_t menuType, int32_t chosen,
                          const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    if (const int32_t sub = specificSubCommand(menuType, *entry); sub != 0)
    {
        applyAlignment(control, sub);
        return true;
    }
    return control.ZQ_FontControl::menuCommand(point, menuType, chosen, entry);
}

void drawBackground(ZQ_Context& context, const ZQ_Rect& bounds, ZQ_Graphic* graphic, ZQ_Colour* colour)
{
    if (graphic) graphic->drawSimple(context, bounds, 1.0f);
    if (!colour) return;
    context.setPaintColour(colour);
    context.fillRect(bounds);
}

void setTextColour(ZQ_Context& context, ZQ_Colour* colour)
{
    if (colour)
        context.setPaintColour(colour);
    else
        context.setColourRGBA(0x000000FFu);
}
} // namespace ZQ_TextControlEdits
