/*
 * Defines the keys of a controller slot as static objects and collects their addresses in one
 * table object, which the slot's chunk passes to its base class.
 */
#include "content/ParameterAssignmetChunkProperty.h"

ParameterAssignmetChunkProperty ParameterAssignmetChunkProperty::id("id", Int, false);
ParameterAssignmetChunkProperty ParameterAssignmetChunkProperty::name("name", String, true);
ParameterAssignmetChunkProperty ParameterAssignmetChunkProperty::section("section", String, false);
ParameterAssignmetChunkProperty ParameterAssignmetChunkProperty::autoname("autoname", Bool, false);
ParameterAssignmetChunkProperty ParameterAssignmetChunkProperty::vflag("vflag", Bool, false);

ParameterAssignmetChunkProperty& ParameterAssignmetChunkProperty::table()
{
    // Initialised once even when threads race: a second caller waits until getValues() has
    // returned.
    static ParameterAssignmetChunkProperty& filled = []() -> ParameterAssignmetChunkProperty&
    {
        static ParameterAssignmetChunkProperty object("ParameterAssignmetChunkProperty", TableOnly, false);
        object.getValues();
        return object;
    }();
    return filled;
}

void ParameterAssignmetChunkProperty::registerValues()
{
    // Takes addresses alone, which are valid even before the definitions' constructors have run.
    for (ParameterAssignmetChunkProperty* definition : {&id, &name, &section, &autoname, &vflag})
        values.push_back(definition);
}
