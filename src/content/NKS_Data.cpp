/*
 * Edits the preset's sound information and holds the plug-in state; modes and types are appended
 * without a check against the vocabulary.
 */
#include "content/NKS_Data.h"

#include "content/ZQ_Exception.h"

namespace
{
constexpr std::size_t maxBanks = 3;
}

void NKS_Data::setSoundInfoString(MsgPackKeyValuePairDefinition* definition, const std::string& value)
{
    soundInfo.setStringValue(definition, value);
}

void NKS_Data::addBank(const std::string& name)
{
    if (soundInfo.bankChain.size() < maxBanks) soundInfo.bankChain.push_back(name);
}

void NKS_Data::setBank(const std::string& name, int index)
{
    // Checked before anything changes, so a throw leaves the chain as it was. Gaps are not filled:
    // index 2 on an empty chain puts the name first.
    if (index > int(maxBanks) - 1) throw IndexOutOfBoundsException("max index is 2");
    if (index >= 0 && std::size_t(index) < soundInfo.bankChain.size())
        soundInfo.bankChain[std::size_t(index)] = name;
    else
        soundInfo.bankChain.push_back(name);
}

void NKS_Data::addMode(const std::string& mode)
{
    soundInfo.modes.push_back(mode);
}

void NKS_Data::addType(const std::string& type)
{
    soundInfo.types.push_back({type});
}

void NKS_Data::addType(const std::string& type, const std::string& subtype)
{
    soundInfo.types.push_back({type, subtype});
}

void NKS_Data::setPluginState(const char* bytes, uint32_t size)
{
    // The bytes must not lie in pluginState itself, which assign may reallocate.
    pluginState.assign(bytes, bytes + size);
}

char* NKS_Data::allocPluginState(uint32_t size)
{
    // Zero-filled; the pointer holds until the state is next replaced.
    pluginState.assign(size, 0);
    return pluginState.data();
}
