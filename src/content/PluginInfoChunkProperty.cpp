#include "content/PluginInfoChunkProperty.h"

// Defines the single key of the plug-in identification and the table object that lists it.
PluginInfoChunkProperty PluginInfoChunkProperty::VSTmagic("VST.magic", Int, false);

PluginInfoChunkProperty& PluginInfoChunkProperty::table()
{
    static PluginInfoChunkProperty& filled = []() -> PluginInfoChunkProperty&
    {
        // Built inside the outer initialiser, so no caller gets the table before getValues() has
        // returned.
        static PluginInfoChunkProperty object("PluginInfoChunkProperty", TableOnly, false);
        object.getValues();
        return object;
    }();
    return filled;
}

void PluginInfoChunkProperty::registerValues()
{
    for (PluginInfoChunkProperty* definition : {&VSTmagic})
        values.push_back(definition);
}
