#include "gui/controls/ZQ_TextControlEdits.h"

#include "foundation/ZQ_Scanner.h"
#include "gui/core/ZQ_FontControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <cstdio>
#include <cstring>

namespace ZQ_TextControlEdits
{
const char truncationNames[3][ZQ_ViewProperty::nameSize] = {"none", "left", ""};

void copyCut(char* target, size_t targetSize, const char* source)
{
    const size_t length = source ? strnlen(source, targetSize - 1) : 0;
    if (length) std::memcpy(target, source, length);
    target[length] = 0;
}

bool readFontRecord(ZQ_FontControl& control, const char* kind, const char* name, const char* value)
{
    const size_t kindLength = std::strlen(kind);
    const auto ofKind = [&](const char* field)
    { return std::strncmp(name, kind, kindLength) == 0 && std::strcmp(name + kindLength, field) == 0; };
    int32_t number = 0;
    float amount = 0.0f;
    if (ofKind("TextAlignment"))
    {
        number = control.getFontAlignment();
        ZQ_STD::SScanf(value, "%d", &number);
        control.setFontAlignment(number);
    }
    else if (ofKind("TextVAlignment"))
    {
        number = control.getFontVAlignment();
        ZQ_STD::SScanf(value, "%d", &number);
        control.setFontVAlignment(number);
    }
    else if (std::strcmp(name, "displayTextSize") == 0)
    {
        amount = control.getFontSize();
        ZQ_STD::SScanf(value, "%f", &amount);
        control.setFontSize(amount);
    }
    else if (std::strcmp(name, "displayTextVOffset") == 0)
    {
        amount = control.getFontVOffset();
        ZQ_STD::SScanf(value, "%f", &amount);
        control.setFontVOffset(amount);
    }
    else
        return false;
    return true;
}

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
