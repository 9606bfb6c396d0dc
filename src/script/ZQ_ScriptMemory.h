#pragma once
// The memory of one load's scripts against one limit: the machine itself with its code, its arrays, and
// the accessors and symbols its keyword manager keeps for the code. Every dotted name makes
// an accessor, even where no code follows, so without the limit a text of names alone grows the host.
#include "script/ZQ_ScriptLimits.h"

#include <cstddef>

class ZQ_ScriptMemory
{
  public:
    // base: what the machine always holds, counted from the start.
    explicit ZQ_ScriptMemory(std::size_t base) : base(base), used(base) {}

    // Counts bytes more; false, counting nothing, when they would pass the limit.
    bool claim(std::size_t bytes)
    {
        if (bytes > ZQ_ScriptLimits::kMaxScriptBytes - used) return false;
        used += bytes;
        return true;
    }
    void release(std::size_t bytes) { used -= bytes < used - base ? bytes : used - base; }
    // Everything but the base has been released.
    void reset() { used = base; }
    std::size_t inUse() const { return used; }

  private:
    std::size_t base;
    std::size_t used;
};
