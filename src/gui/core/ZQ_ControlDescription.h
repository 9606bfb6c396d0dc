#pragma once
// What a control type is, in one place: its script type name, the size and label bits the registrar
// gives it, its parameter and listener ports, its colour and graphic slots, its property rows, whether
// it runs on the editor timer, takes the wheel or holds children. ZQ_KitControl makes the type's
// factory, type name, set-up and property table from it, and the registrar's record comes from it too:
//
//   const ZQ_ControlDescription ZQ_View_Dial::description = ZQ_ControlDescription("Dial", 48, 48, 0x1700)
//       .withPorts(ports).withGraphics(graphics).withProperties(propertyRows).withWheel();
//
// A type that names no property rows has its base class's.
#include "gui/core/ZQ_ControlPort.h"
#include "gui/core/ZQ_PropertyTable.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"

#include <cstdint>
#include <span>

using ZQ_SlotName = char[32];

struct ZQ_ControlDescription
{
    using Ports = std::span<const ZQ_PortDefinition>;
    using Slots = std::span<const ZQ_SlotName>;

    // labelFlags: the bits passed to createLabel when default controls are made for a module.
    constexpr ZQ_ControlDescription(const char* typeName, float defaultWidth, float defaultHeight,
                                    int32_t labelFlags = 0)
        : typeName(typeName), defaultWidth(defaultWidth), defaultHeight(defaultHeight), labelFlags(labelFlags)
    {
    }

    constexpr ZQ_ControlDescription withPorts(Ports definitions) const
    {
        return with(&ZQ_ControlDescription::ports, definitions);
    }
    constexpr ZQ_ControlDescription withListeners(Ports definitions) const
    {
        return with(&ZQ_ControlDescription::listenerPorts, definitions);
    }
    constexpr ZQ_ControlDescription withColours(Slots names) const
    {
        return with(&ZQ_ControlDescription::colourSlots, names);
    }
    constexpr ZQ_ControlDescription withGraphics(Slots names) const
    {
        return with(&ZQ_ControlDescription::graphicSlots, names);
    }
    constexpr ZQ_ControlDescription withProperties(std::span<const ZQ_PropertyRow> rows) const
    {
        ZQ_ControlDescription changed = with(&ZQ_ControlDescription::properties, ZQ_PropertyTable{rows});
        changed.declaresProperties = true;
        return changed;
    }
    constexpr ZQ_ControlDescription withTimer() const { return with(&ZQ_ControlDescription::timer, true); }
    constexpr ZQ_ControlDescription withWheel() const { return with(&ZQ_ControlDescription::wheel, true); }
    constexpr ZQ_ControlDescription asContainer() const
    {
        return with(&ZQ_ControlDescription::holdsChildren, true);
    }

    // The registrar's record of the type, made by factory.
    ZQ_ControlTypeRecord record(ZQ_ControlFactory factory, int32_t typeId) const;

    const char* typeName;
    float defaultWidth;
    float defaultHeight;
    int32_t labelFlags;
    Ports ports;
    Ports listenerPorts;
    Slots colourSlots;
    Slots graphicSlots;
    ZQ_PropertyTable properties;
    bool declaresProperties = false;
    bool timer = false;
    bool wheel = false;
    bool holdsChildren = false;

  private:
    template <class Field, class Value>
    constexpr ZQ_ControlDescription with(Field ZQ_ControlDescription::*field, Value value) const
    {
        ZQ_ControlDescription changed = *this;
        changed.*field = value;
        return changed;
    }
};
