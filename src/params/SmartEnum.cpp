#include "params/SmartEnum.h"

SmartEnum::SmartEnum(const char* name) : name(name ? name : "") {}

SmartEnum* SmartEnum::find(const char* wanted)
{
    if (!registered)
    {
        registerValues();
        registered = true;
    }
    if (!wanted) return nullptr;
    for (SmartEnum* value : values)
        if (value->name == wanted) return value;
    return nullptr;
}
