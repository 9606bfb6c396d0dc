#include "content/ControllerAssignmetChunkProperty.h"

ControllerAssignmetChunkProperty ControllerAssignmetChunkProperty::ni8("ni8", Array, true);

ControllerAssignmetChunkProperty& ControllerAssignmetChunkProperty::table()
{
    static ControllerAssignmetChunkProperty& filled = []() -> ControllerAssignmetChunkProperty&
    {
        static ControllerAssignmetChunkProperty object("ControllerAssignmetChunkProperty", TableOnly, false);
        object.getValues();
        return object;
    }();
    return filled;
}

void ControllerAssignmetChunkProperty::registerValues()
{
    for (ControllerAssignmetChunkProperty* definition : {&ni8})
        values.push_back(definition);
}
