/*
 * Gives a key table's SmartEnum lookups the definition type; the downcasts are unchecked, so the
 * table's values must all be MsgPackKeyValuePairDefinition objects.
 */
#include "content/MsgPackKeyValuePairDefinition.h"

MsgPackKeyValuePairDefinition* MsgPackKeyValuePairDefinition::findDefinition(std::string_view key)
{
    return static_cast<MsgPackKeyValuePairDefinition*>(find(key));
}

std::vector<MsgPackKeyValuePairDefinition*> MsgPackKeyValuePairDefinition::definitions()
{
    std::vector<MsgPackKeyValuePairDefinition*> all;
    for (SmartEnum* value : getValues())
        all.push_back(static_cast<MsgPackKeyValuePairDefinition*>(value));
    return all;
}
