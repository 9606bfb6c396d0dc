#pragma once
// The control classes of this library, each made in place of its built-in type's placeholder.
#include "gui/core/ZQ_ControlClasses.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"

#include <vector>

namespace ZQ_GuiControls
{
using ControlClass = ZQ_ControlClass;

// One row per class, by its built-in type name.
const std::vector<ControlClass>& controlClasses();
// The types of this library that the view manager's built-in list lacks, with their registrar records.
const std::vector<ZQ_ControlTypeRecord>& ownTypes();
// Registers every row with the view manager; the platform's view manager calls it when it is made.
void registerAll();
// Registers the own types after the built-in ones, which the platform's view manager registers first.
void registerOwnTypes();
} // namespace ZQ_GuiControls
