/*
 * Defines the keys of the sound information and the table object that lists them, which
 * SoundInfoChunk passes to its base class.
 */
#include "content/SoundInfoChunkProperty.h"

SoundInfoChunkProperty SoundInfoChunkProperty::author("author", String, false);
SoundInfoChunkProperty SoundInfoChunkProperty::name("name", String, true);
SoundInfoChunkProperty SoundInfoChunkProperty::comment("comment", String, false);
SoundInfoChunkProperty SoundInfoChunkProperty::vendor("vendor", String, true);
SoundInfoChunkProperty SoundInfoChunkProperty::deviceType("deviceType", String, true);
// Two separate keys that differ in case alone; neither stands in for the other.
SoundInfoChunkProperty SoundInfoChunkProperty::UUID("UUID", String, false);
SoundInfoChunkProperty SoundInfoChunkProperty::uuid("uuid", String, false);
// The three array keys are in the table too, though SoundInfoChunk keeps their contents in its own
// vectors.
SoundInfoChunkProperty SoundInfoChunkProperty::bankchain("bankchain", Array, true);
SoundInfoChunkProperty SoundInfoChunkProperty::types("types", Array, false);
SoundInfoChunkProperty SoundInfoChunkProperty::modes("modes", Array, false);

SoundInfoChunkProperty& SoundInfoChunkProperty::table()
{
    static SoundInfoChunkProperty& filled = []() -> SoundInfoChunkProperty&
    {
        static SoundInfoChunkProperty object("SoundInfoChunkProperty", TableOnly, false);
        object.getValues();
        return object;
    }();
    return filled;
}

void SoundInfoChunkProperty::registerValues()
{
    // A new key needs its address here as well as its definition above, or the table will not list
    // it.
    for (SoundInfoChunkProperty* definition :
         {&author, &name, &comment, &vendor, &deviceType, &UUID, &uuid, &bankchain, &types, &modes})
        values.push_back(definition);
}
