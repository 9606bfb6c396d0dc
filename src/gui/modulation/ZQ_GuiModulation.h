#pragma once
// The control classes of this library (tables, modulation views, MIDI assign and learn, patch wires), each
// made in place of its built-in type's placeholder.
#include "gui/core/ZQ_ControlClasses.h"

#include <vector>

namespace ZQ_GuiModulation
{
// One row per class, by its built-in type name.
const std::vector<ZQ_ControlClass>& controlClasses();
// Registers every row with the view manager; the platform's view manager calls it when it is made.
void registerAll();
} // namespace ZQ_GuiModulation
