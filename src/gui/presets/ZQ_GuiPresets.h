#pragma once
// The preset views' library: its control classes, each made in place of its built-in type's
// placeholder, and the services the editor's drag and drop and info display take from it.
#include "gui/core/ZQ_ControlClasses.h"

#include <vector>

namespace ZQ_GuiPresets
{
// One row per class, by its built-in type name.
const std::vector<ZQ_ControlClass>& controlClasses();
// Registers the classes and installs the drop services, once for the process; the formats call it
// where they open their editors, before the view manager is made.
void install();
} // namespace ZQ_GuiPresets
