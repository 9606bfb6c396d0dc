// The knob's old quantise lines, edit menu and menu commands.
#include "gui/controls/ZQ_View_Knob.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_TextHelpers.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "params/ZQ_ValueToStringObject.h"

#include <cstring>

using namespace ZQ_KnobCommon;

namespace
{
// The edit menu's own entries: command 5 with these indices.
enum EditEntry
{
    // The values must stay contiguous: menuCommand accepts the span from this entry to
    // valueToPointerSize, and the default case of its switch stands for the last one.
    knobMenuToggleTouchSelect = 1,
    valueToCustomScale = 2,
    valueToCustomSnap = 3,
    valueToQuantise = 4,
    valueToModulo = 5,
    valueToPointerRadius = 6,
    valueToPointerSize = 7,
};
// Control menu entries of command 5 that switch the key control.
constexpr int32_t keyControlOff = 202;
constexpr int32_t keyControlOn = 203;
// Command 16 of the "Value To String" entries carries this index apart from the base's own.
constexpr int32_t valueToStringIndex = 1;

using ZQ_STD::same;

// The result starts at 0, so a null value or a text that does not parse yields 0. The format has
// to match T, because the scanner writes straight into the result.
template <typename T> T scanned(const char* value, const char* format)
{
    T result = 0;
    if (value) ZQ_STD::SScanf(value, format, &result);
    return result;
}
} // namespace

void ZQ_View_Knob::readQuantize(const ZQ_PropertyLine& line)
{
    quantizeStep = scanned<float>(line.value, "%f");
    // Both line kinds write the same step, so the later line wins: "modulo 0.5" followed by
    // "quantise 0.25" leaves step 0.25 with modulo off.
    useModulo = false;
    ZQ_STD::logPrintf("%s quantise->quantise_mod %f", getName(), double(quantizeStep));
}

void ZQ_View_Knob::readModulo(const ZQ_PropertyLine& line)
{
    quantizeStep = scanned<float>(line.value, "%f");
    ZQ_STD::logPrintf("%s modulo->quantise_mod %f", getName(), double(quantizeStep));
    // A modulo line of 0 leaves modulo off, but it has already replaced an earlier quantise step
    // with 0.
    useModulo = quantizeStep != 0.0f;
}

bool ZQ_View_Knob::buildEditMenu(ZQ_Point point, bool asPopup)
{
    if (!viewMan) return false;
    // With asPopup false the entries are appended to a menu the caller has begun and will show;
    // the base class is called that way below, so its entries land in this same menu.
    if (asPopup)
    {
        viewMan->beginMenu(this, point, ZQ_ViewMan::editMenuType);
        viewMan->addMenuItem(0, 0, getName(), nullptr, 0, nullptr);
    }
    ZQ_View_ModClient::buildEditMenu(point, false);
    viewMan->addMenuItem(0, 0, "-", nullptr, flagSeparator, nullptr);
    viewMan->addMenuItem(0, code(knobMenuToggleTouchSelect, commandControlSpecific), "touchSelect", nullptr,
                         touchSelect ? flagChecked : flagCheckable, nullptr);
    const struct
    {
        EditEntry index;
        const char* text;
    } copies[] = {{valueToCustomScale, "Value To CustomScale"},   {valueToCustomSnap, "Value To CustomSnap"},
                  {valueToQuantise, "Value To Quantise"},         {valueToModulo, "Value To Modulo"},
                  {valueToPointerRadius, "Value To PointerRadius"}, {valueToPointerSize, "Value To PointerSize"}};
    for (const auto& entry : copies)
        viewMan->addMenuItem(0, code(entry.index, commandControlSpecific), entry.text, nullptr, 0, nullptr);
    viewMan->addMenuItem(0, 0, "-", nullptr, flagSeparator, nullptr);
    addValueToStringMenu();
    return asPopup ? viewMan->showMenu(0, 0) : true;
}

void ZQ_View_Knob::addValueToStringMenu()
{
    const int32_t menu = viewMan->addSubMenu(0, "Value To String", nullptr, false);
    ZQ_ControlPort* port = getPort(portValue);
    ZQ_View_ControlsRegistrar* registrar = ZQ_View_ControlsRegistrar::getInstance();
    ZQ_ValueToStringObject* first = registrar ? registrar->getFirstFormatter() : nullptr;
    // Opening the menu has a lasting effect: a value port without a formatter is given the
    // "generic" one here, so the list can tick an entry. Without a registrar, or without that
    // formatter, the port stays empty and a warning is logged.
    if (port && !port->valueToString)
    {
        port->valueToString = first ? first->findValueToString("generic") : nullptr;
        if (!port->valueToString)
            ZQ_STD::logPrintf("WARNING: NO SUCH VALUE TO STRING OBJECT KNOWN: %s", "generic");
    }
    const ZQ_ValueToStringObject* current = port ? port->valueToString : nullptr;
    // The walk ends at the first object in the chain that is no formatter. Each entry carries its
    // formatter as user data, which menuCommand casts back, so the object must outlive the open
    // menu.
    for (ZQ_ValueToStringObject* formatter = first; formatter;
         formatter = dynamic_cast<ZQ_ValueToStringObject*>(formatter->getNext()))
        viewMan->addMenuItem(menu, code(valueToStringIndex, commandListedControl), formatter->getName(), nullptr,
                             current && same(current->getName(), formatter->getName()) ? flagChecked : flagCheckable,
                             formatter);
}

bool ZQ_View_Knob::menuCommand(ZQ_Point point, int32_t menuType, int32_t chosen, const ZQ_MenuEntry* entry)
{
    if (chosen == 0 || !entry) return true;
    // The low 16 bits hold the command and the high bits the index: 0x00040005 splits into command
    // 5 and index 4, which is valueToQuantise.
    const int32_t command = entry->value & 0xFFFF;
    const int32_t index = entry->value >> 16;
    // Command 5 is also used by the control menu below, so the menu type has to match too. Indices
    // outside this range go on to the base class.
    if (menuType == ZQ_ViewMan::editMenuType && command == commandControlSpecific &&
        index >= knobMenuToggleTouchSelect && index <= valueToPointerSize)
    {
        switch (index)
        {
        case knobMenuToggleTouchSelect: touchSelect = !touchSelect; break;
        case valueToCustomScale: customScale = value; break;
        case valueToCustomSnap: customSnap = value; break;
        case valueToQuantise:
        case valueToModulo:
            // Both entries copy the knob's current value into the one shared step; the index alone
            // decides how the step is applied.
            quantizeStep = value;
            useModulo = index == valueToModulo;
            break;
        case valueToPointerRadius: pointerRadius = value; break;
        default: pointerSize = value; break;
        }
        redraw();
        return true;
    }
    if (menuType == ZQ_ViewMan::editMenuType && command == commandListedControl && index == valueToStringIndex)
    {
        if (ZQ_ControlPort* port = getPort(portValue))
            port->valueToString = static_cast<ZQ_ValueToStringObject*>(entry->userData);
        redraw();
        return true;
    }
    if (menuType == 0 && command == commandControlSpecific)
    {
        // These two indices must be caught before the source selection below, which would
        // otherwise send 202 or 203 as an offset from sourceMin.
        if (index == keyControlOff || index == keyControlOn)
        {
            if (viewMan) viewMan->setKeyControlEnabled(index == keyControlOn);
            redraw();
            return ZQ_View_ModClient::menuCommand(point, menuType, chosen, entry);
        }
        // The index counts from sourceMin: with sourceMin 1, index 3 sends 4.0 to the menu port.
        const float chosenSource = sourceMin + float(index);
        ParameterValueSet(portMenu, &chosenSource);
        return true;
    }
    return ZQ_View_ModClient::menuCommand(point, menuType, chosen, entry);
}
