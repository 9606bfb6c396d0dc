#pragma once
// A control library's classes, each made in place of its built-in type's placeholder: one row per class
// by its built-in type name, registered with the view manager when the platform's view manager is made.
#include "gui/core/ZQ_ControlDescription.h"

#include <vector>

struct ZQ_ControlClass
{
    const char* typeName;
    ZQ_ControlFactory factory;
    // The description of a class written on the control kit, else null.
    const ZQ_ControlDescription* description = nullptr;
};

// A kit control's row: its description names the type.
template <class Control> ZQ_ControlClass ZQ_kitClass()
{
    return {Control::description.typeName, &Control::create, &Control::description};
}

// Registers every row; a row whose type the view manager does not know is logged and left out.
void ZQ_registerControlClasses(const std::vector<ZQ_ControlClass>& classes);
