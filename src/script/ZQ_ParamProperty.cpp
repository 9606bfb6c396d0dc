/*
 * Finds the parameter that the current index slots address and reads or writes it through the
 * host. The target is worked out anew on each access, so changed index values take effect at once.
 * Reads pass the selector on to the shared field readers, while writes accept just the value
 * itself.
 */
#include "script/ZQ_ParamProperty.h"

#include "foundation/ZQ_Log.h"
#include "script/ZQ_ObjectNames.h"
#include "script/ZQ_ParameterFields.h"
#include "script/ZQ_ScriptParamHost.h"

#include <algorithm>

namespace
{
// A 1-based choice among `count`; -1 when the index lies above it.
int choose(int16_t index, int count, const char* log)
{
    // With fewer than two choices the index is ignored, even one that is out of range.
    if (count < 2) return 0;
    if (index > count) return -1;
    const int chosen = index <= 0 ? 0 : index - 1;
    ZQ_STD::logPrintf(log, chosen);
    return chosen;
}
} // namespace

ZQ_ParamProperty::ZQ_ParamProperty(ZQ_ScriptParamHost& host, int selector) : selector(selector), host(host)
{
    // Parameter 0 is a valid first member, so modules without the family need -1 instead of the
    // default 0.
    std::fill(std::begin(firstIndex), std::end(firstIndex), -1);
}

int ZQ_ParamProperty::resolveTarget()
{
    const int size = host.getNumParameters();
    if (direct) return indexValues[1] >= 0 && indexValues[1] < size ? indexValues[1] : -1;
    const int module = choose(indexValues[0], moduleCount, "ModuleIndex %d!\n");
    const int member = choose(indexValues[1], familyCount, "ParamIndex %d!\n");
    const int sub = choose(indexValues[2], subCount, "SubParamIndex %d!\n");
    if (module < 0 || member < 0 || sub < 0 || module >= ZQ_ScriptLimits::kModuleFamily ||
        firstIndex[module] < 0)
        return -1;
    // With a first index of 40, stride 10 and subStride 2, member index 3 and sub-member index 2
    // give 40 + 1 * 2 + 2 * 10 = 62.
    const long target = long{firstIndex[module]} + long{sub} * subStride + long{member} * stride;
    return target >= 0 && target < size ? static_cast<int>(target) : -1;
}

float ZQ_ParamProperty::getFloat()
{
    return readParameterFloat(host, resolveTarget(), selector);
}

int ZQ_ParamProperty::getInt()
{
    return readParameterInt(host, resolveTarget(), selector);
}

void ZQ_ParamProperty::setFloat(float value)
{
    if (selector != FIELD_VALUE) return;
    const int target = resolveTarget();
    ZQ_ScriptParameter info;
    if (target < 0 || !host.getParamInfo(target, info)) return;
    const int type = info.type & 0xFF;
    if (type == 3 || type == 4) return; // meters and data blocks are not written by value
    if (type == 5)
    {
        // A reference holds the index of a modulatable float parameter.
        value = std::clamp(value, info.minValue, info.maxValue);
        // The clamped value is cut to an int and must name an existing parameter of type 1 with
        // flag 0x8. Otherwise the reference keeps its old value.
        ZQ_ScriptParameter referenced;
        if (!host.getParamInfo(static_cast<int>(value), referenced) || (referenced.type & 0xFF) != 1 ||
            !(referenced.flags & 0x8u))
            return;
    }
    // A single set bit from either mask is enough to refuse the write.
    if ((info.flags & 0x10008500u) || (info.flags2 & 0x10u)) return;
    ZQ_STD::logPrintf("setting Parameter %d (%s) to %.2f\n", target, info.name, static_cast<double>(value));
    host.setParameterValue(target, value, 44100.0f, true);
}
