/*
 * Resolves the section names and keys of a state text against the manager's module and parameter
 * tables. A caller first turns a section name into a module number and then looks up that
 * section's keys with it. The key lookup remembers its last hit, so when two parameters match the
 * same key, the answer depends on what was found before.
 */
#include "params/ZQ_StateKeys.h"

#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ModuleInfo.h"
#include "params/ZQ_ParaMan.h"

#include <algorithm>
#include <cstring>

int32_t ZQ_StateKeys::findModule(const char* name) const
{
    const int32_t modules = pm.getAudioMan() ? pm.getAudioMan()->getNumModules() : 0;
    for (int32_t i = 0; i < modules; ++i)
    {
        const ZQ_ModuleInfo* info = pm.getAudioMan()->getModuleInfo(i);
        if (!info) continue;
        if (!info->aliasFlag)
        {
            // The length test refuses a longer name that merely begins with an ID filling the
            // whole field.
            if (strncmp(info->shortID, name, sizeof info->shortID) == 0 &&
                std::strlen(name) < sizeof info->shortID)
                return i;
            continue;
        }
        // Alternative names, zero-separated and ended by an empty one.
        for (size_t at = 0; at < sizeof info->shortID && info->shortID[at];)
        {
            const size_t length = strnlen(info->shortID + at, sizeof info->shortID - at);
            if (std::strlen(name) == length && std::strncmp(info->shortID + at, name, length) == 0) return i;
            at += length + 1;
        }
    }
    return -1;
}

int32_t ZQ_StateKeys::findInModule(int32_t module, const char* key)
{
    ZQ_AudioObject* object = pm.moduleObject(module);
    if (!object) return -1;
    const int32_t first = object->getParameterOffset();
    const int32_t count = std::min(object->getNumParameters(false), pm.numParams - first);
    if (first < 0 || count <= 0) return -1;
    // With first 100, count 10 and the cursor on 104, the search runs 105 to 109, then 100 to 104.
    const int32_t from = cursor > first && cursor < first + count ? cursor + 1 : first;
    for (int32_t n = 0; n < count; ++n)
    {
        const int32_t i = first + (from - first + n) % count;
        if (parameterKeyMatches(&pm.params_Info[i], key)) return cursor = i;
    }
    return -1;
}

const ZQ_ParameterInfo& ZQ_StateKeys::parameter(int32_t index) const
{
    return pm.params_Info[index];
}
