#include "content/NKS_Data.h"

void NKS_Data::setPluginState(const char* bytes, uint32_t size)
{
    pluginState.assign(bytes, bytes + size);
}
