#pragma once
// The orphan check's map of chains: the id of every chained wire to the id of the wire whose plug it is
// plugged into.
#include "foundation/ZQ_StringMap.h"

#include <cstdint>
#include <string>

namespace WireChains
{
inline constexpr int32_t maxEntries = 500;

// Erases every wire chained to the wire of that id, directly or through other chained wires.
void removeWireChain(ZQ_StringMap& chains, const std::string& id);
} // namespace WireChains
