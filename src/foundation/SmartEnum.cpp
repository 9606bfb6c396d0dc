/*
 * Linear name lookup over a lazily filled value list.
 */
#include "foundation/SmartEnum.h"

SmartEnum* SmartEnum::find(std::string_view text)
{
    for (SmartEnum* value : getValues())
        if (value->name == text) return value;
    return nullptr;
}

const std::vector<SmartEnum*>& SmartEnum::getValues()
{
    if (!registered)
    {
        // If registerValues throws, registered stays false and the next call runs it again.
        registerValues();
        registered = true;
    }
    return values;
}

std::string getNameString(const SmartEnum& value)
{
    return value.getNameString();
}
