#include "gui/modulation/WireChains.h"

#include <optional>

namespace
{
// The first key, in key order, whose wire is chained straight to the id.
std::optional<std::string> firstChainedTo(const ZQ_StringMap& chains, const std::string& id)
{
    for (const std::string& key : chains.getKeys())
        if (chains.getValue(key) == id) return key;
    return std::nullopt;
}
} // namespace

namespace WireChains
{
void removeWireChain(ZQ_StringMap& chains, const std::string& id)
{
    while (std::optional<std::string> key = firstChainedTo(chains, id))
    {
        chains.remove(*key);
        removeWireChain(chains, *key);
    }
}
} // namespace WireChains
