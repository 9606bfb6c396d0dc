#pragma once
// Finding a parameter for an editor test to set.
#include "audioman/ZQ_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"

#include <cstdint>

// The first parameter that is no meter, no data and not hidden, whose automatable flag is as asked;
// -1 when there is none.
inline int32_t findPlainParameter(ZQ_AudioMan& audioMan, bool automatable)
{
    for (int32_t i = 0, n = audioMan.getNumAllParameters(); i < n; ++i)
    {
        const ZQ_ParameterInfo* info = audioMan.getParamInfo(i, false);
        if (!info || info->type == ZQ_PARAM_METER || info->kind() == ZQ_PARAM_BINARY ||
            (info->flags & (ZQ_PF_INTERNAL | ZQ_PF_HIDDEN | ZQ_PF_LOCKED)) || !(info->maxValue > info->minValue))
            continue;
        if (((info->flags & ZQ_PF_AUTOMATABLE) != 0) == automatable) return i;
    }
    return -1;
}
