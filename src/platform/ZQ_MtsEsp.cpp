#include "platform/ZQ_MtsEsp.h"

#include <algorithm>
#include <cmath>
#include <dlfcn.h>

namespace
{
template <typename F> F symbol(void* handle, const char* name)
{
    return reinterpret_cast<F>(dlsym(handle, name));
}
} // namespace

ZQ_MtsEsp::ZQ_MtsEsp(const char* library)
{
    handle = library ? dlopen(library, RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!handle) return;
    auto registerClient = symbol<VoidCall>(handle, "MTS_RegisterClient");
    deregisterClient = symbol<VoidCall>(handle, "MTS_DeregisterClient");
    hasMasterCall = symbol<BoolCall>(handle, "MTS_HasMaster");
    tuningTable = symbol<TableCall>(handle, "MTS_GetTuningTable");
    if (!registerClient || !hasMasterCall || !tuningTable)
    {
        // Not a client library we can use: behave as without one.
        dlclose(handle);
        handle = nullptr;
        deregisterClient = nullptr;
        return;
    }
    registerClient();
}

ZQ_MtsEsp::~ZQ_MtsEsp()
{
    if (!handle) return;
    if (deregisterClient) deregisterClient();
    dlclose(handle);
}

bool ZQ_MtsEsp::hasMaster() const
{
    return handle && hasMasterCall();
}

double ZQ_MtsEsp::retuningInSemitones(int note) const
{
    if (!hasMaster()) return 0.0;
    const double* table = tuningTable();
    note = std::clamp(note, 0, 127);
    double frequency = table ? table[note] : 0.0;
    if (!(frequency > 0.0) || !std::isfinite(frequency)) return 0.0;
    return 12.0 * std::log2(frequency / 440.0) + 69.0 - note;
}
