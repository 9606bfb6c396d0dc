#include "audioman/ZQ_PluginDefinition.h"

#include <cstring>

namespace
{
const ZQ_PluginDefinition definitions[] = {
    {1, ZQ_FourCC("ZOF2"), 2, "ZOF2", ZQ_FourCC("QVfX"), "q-vo", 1, 2, 1, 1000, 700},
    {0, 0, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0},
};
static_assert(sizeof definitions / sizeof definitions[0] <= ZQ_PluginDefinition::maxDefinitions);
} // namespace

const ZQ_PluginDefinition* ZQ_PluginDefinition::table()
{
    return definitions;
}

int32_t ZQ_PluginDefinition::count()
{
    int32_t n = 0;
    while (n < maxDefinitions && definitions[n].identifier != 0)
        ++n;
    return n;
}

const ZQ_PluginDefinition* ZQ_PluginDefinition::findByID(int32_t identifier)
{
    for (int32_t i = 0; i < count(); ++i)
        if (definitions[i].identifier == identifier) return &definitions[i];
    return nullptr;
}

const ZQ_PluginDefinition* findPluginDefinition(const char* productName)
{
    if (!productName) return nullptr;
    int32_t n = ZQ_PluginDefinition::count();
    for (int32_t i = 0; i < n; ++i)
        if (std::strcmp(ZQ_PluginDefinition::table()[i].name, productName) == 0)
            return &ZQ_PluginDefinition::table()[i];
    return nullptr;
}
