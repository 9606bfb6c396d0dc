#pragma once
// Menu entries the edit menus of buttons, sliders and the fader box share.
#include "foundation/ZQ_Point.h"
#include "gui/core/ZQ_Menu.h"

#include <cstdint>

class ZQ_ControlPort;
class ZQ_ViewControl;
class ZQ_ViewMan;

namespace ZQ_ControlMenuItems
{
inline constexpr int32_t commandControlSpecific = 5;
inline constexpr int32_t commandAttach = 16;
// The indexes of the "learn" and "unlearn" entries under commandControlSpecific.
inline constexpr int32_t learnIndex = 200;
inline constexpr int32_t unlearnIndex = 201;

// An entry's code: the index above the command.
constexpr int32_t code(int32_t index, int32_t command)
{
    return index << 16 | command;
}
constexpr int32_t commandOf(int32_t value)
{
    return value & 0xFFFF;
}
constexpr int32_t indexOf(int32_t value)
{
    return value >> 16;
}
inline uint32_t checkable(bool checked)
{
    return ZQ_Menu::flagCheckable | (checked ? ZQ_Menu::flagChecked : 0u);
}
void addSeparator(ZQ_ViewMan& viewMan, int32_t menu);
// Starts the edit menu of a pop-up with the control's name as its first entry.
void beginEditMenu(ZQ_ViewMan& viewMan, ZQ_ViewControl& control, ZQ_Point point);
// "Value To String": every registered value-to-string object (command 16 at the index, the object as
// data), the port's own one ticked; a port without one ticks "generic".
void addValueToStringMenu(ZQ_ViewMan& viewMan, const ZQ_ControlPort& port, int32_t index);
} // namespace ZQ_ControlMenuItems
