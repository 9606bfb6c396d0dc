// The numeric set path with clamping, rounding and glides, the binary and text set path, and the
// smoother that advances the glides once per processed chunk on the audio thread.
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"
#include "params/ZQ_ParaMan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float glideFactor = 1.0f / ZQ_ParaMan::glideCalls;

float roundedValue(float value)
{
    return std::floor(value + 0.5f);
}

bool isIntegerKind(int32_t kind)
{
    return kind == ZQ_PARAM_INTEGER || kind == ZQ_PARAM_REFERENCE;
}
} // namespace

void ZQ_ParaMan::setParameterValue(int32_t globalIndex, float value, float aux, bool immediate)
{
    setParam(globalIndex, value, aux, immediate);
}

bool ZQ_ParaMan::isInActiveList(int32_t slot) const
{
    int32_t active = loadWord(table->activeCount);
    for (int32_t i = 0; i < active; ++i)
        if (loadWord(table->activeList[i]) == slot) return true;
    return false;
}

void ZQ_ParaMan::setParam(int32_t id, float value, float aux, bool immediate)
{
    if (!table || id < 0 || id >= numParams)
    {
        ZQ_STD::logPrintf("Can't set Parmeter with ID %d\n", id);
        return;
    }
    immediate =
        immediate || loadWord(applyingState) || stateInfoLevel > 0 || loadWord(table->activeCount) == -1;
    const ZQ_ParameterInfo& info = params_Info[id];
    int32_t kind = info.kind();
    if (kind == ZQ_PARAM_BINARY) return;
    if (kind == ZQ_PARAM_METER)
    {
        ZQ_STD::logPrintf("ZQ_ParaMan::setParam k_meter %d %s\n", id, info.name);
        return;
    }
    if (value > info.maxValue) value = info.maxValue;
    if (value < info.minValue)
    {
        if (std::strcmp(info.name, "Revision") == 0)
            ZQ_STD::logPrintf("Preset for rev %d loaded into rev %d, %s", int32_t(value),
                              int32_t(info.minValue), info.name);
        else
            ZQ_STD::logPrintf("value < params_Info[ id ].minValue %s %f < %f", info.name, double(value),
                              double(info.minValue));
        value = info.minValue;
    }
    ZQ_AudioObject* module = ownerOf(info);
    float& tableValue = table->values[id];
    bool writeValue = true;
    if (info.flags & ZQ_PF_SMOOTHED)
    {
        int32_t s = table->smoothSlotOf[id];
        ZQ_SmoothingSlot& slot = table->smoothing[s];
        bool listed = isInActiveList(s);
        if (!listed && loadWord(slot.stepsLeft) > 0)
        {
            storeWord(slot.stepsLeft, 0);
            storeWord(slot.step, 0.0f);
            storeWord(slot.target, value);
            storeWord(tableValue, value);
        }
        int32_t length = glideCalls;
        float factor = glideFactor;
        if (immediate)
        {
            storeWord(tableValue, value);
            length = 1;
            factor = 1.0f;
        }
        bool sameTarget = loadWord(slot.target) == value;
        storeWord(slot.target, value);
        float distance = value - loadWord(tableValue);
        if (distance == 0.0f && !listed)
        {
            storeWord(table->metaChanged, 1);
            immediate = true;
        }
        if (info.flags & ZQ_PF_CYCLIC)
        {
            float other = distance >= 0.0f ? distance - info.maxValue : info.maxValue + distance;
            if (std::fabs(other) < std::fabs(distance)) distance = other;
        }
        int32_t oldSteps = loadWord(slot.stepsLeft);
        if (!sameTarget)
        {
            storeWord(slot.step, distance * factor);
            storeWord(slot.stepsLeft, length);
        }
        if (oldSteps > 0)
            writeValue = immediate;
        else if (immediate)
        {
            storeWord(slot.stepsLeft, 0);
            storeWord(slot.step, 0.0f);
            storeWord(tableValue, value);
            if (void* address = table->valuePointers[id]) storeWord(*static_cast<float*>(address), value);
        }
        else
        {
            if (loadWord(table->activeCount) < 0) storeWord(table->activeCount, 0);
            int32_t active = loadWord(table->activeCount);
            storeWord(table->activeList[active], s);
            storeWord(table->activeCount, active + 1);
            writeValue = false;
        }
    }
    if (writeValue) writeThrough(id, value, info, module);
    notifyModule(id, isIntegerKind(kind) ? roundedValue(value) : value, aux, info, module);
}

void ZQ_ParaMan::writeThrough(int32_t id, float value, const ZQ_ParameterInfo& info, ZQ_AudioObject* module)
{
    int32_t kind = info.kind();
    storeWord(table->values[id], isIntegerKind(kind) ? roundedValue(value) : value);
    void* address = table->valuePointers[id];
    if (!address) return;
    if (kind == ZQ_PARAM_FLOAT)
        storeWord(*static_cast<float*>(address), value);
    else if (isIntegerKind(kind))
    {
        storeWord(*static_cast<int32_t*>(address), int32_t(roundedValue(value)));
        if ((info.flags & ZQ_PF_MOD_SOURCE) && module && isActiveOrModulator(info.moduleID))
            recomputeModSourceUsage(false);
    }
}

void ZQ_ParaMan::notifyModule(int32_t id, float value, float aux, const ZQ_ParameterInfo& info,
                              ZQ_AudioObject* module)
{
    if (!module) return;
    if (!table->valuePointers[id] || (info.flags & ZQ_PF_NOTIFY_CHANGE))
    {
        int32_t local = info.localIndex;
        float changed = value;
        module->parameterChanged(&local, &changed, &aux);
        if (info.kind() == ZQ_PARAM_REFERENCE && changed != value) storeWord(table->values[id], changed);
    }
    if (info.flags & ZQ_PF_NOTIFY_BLOCK)
        broadcast(0, ZQ_Message_RefreshCallbacks, module->getModuleID(), module->getParamBlock());
}

float ZQ_ParaMan::getParameterValue(int32_t index, bool published)
{
    if (!table || !params_Info) return 0.0f;
    if (published)
    {
        if (index < 0 || index >= numPublished) return 0.0f;
        index = table->publishedToInternal[index];
    }
    if (index < 0 || index >= numParams) return 0.0f;
    const ZQ_ParameterInfo& info = params_Info[index];
    void* address = table->valuePointers[index];
    if (info.flags & ZQ_PF_SMOOTHED) return loadWord(table->smoothing[table->smoothSlotOf[index]].target);
    if (info.kind() == ZQ_PARAM_METER && address) return loadWord(*static_cast<float*>(address));
    if (info.type == ZQ_PARAM_INTEGER && address) return float(loadWord(*static_cast<int32_t*>(address)));
    return loadWord(table->values[index]);
}

void ZQ_ParaMan::setParameterValueComplex(int32_t id, const void* bytes, uint32_t length)
{
    if (!bytes)
    {
        ZQ_STD::logPrintf("ZQ_ParaMan::setParameterValueComplex with NULL data");
        return;
    }
    const ZQ_ParameterInfo* info = audioMan ? audioMan->getParamInfo(id, false) : getInfo(id);
    if (!info)
    {
        ZQ_STD::logPrintf("WTF? ZQ_ParaMan::setParameterValueComplex Param %d is NULL", id);
        return;
    }
    if (info->kind() != ZQ_PARAM_BINARY) return;
    ZQ_AudioObject* module = ownerOf(*info);
    uint32_t capacity = uint32_t(info->maxValue);
    if (!info->isText() && length > capacity)
    {
        ZQ_STD::logPrintf("ALERT! PARAMAN COMPLEX PARAM TOO BIG (%d - %d) - %s %s", int32_t(length),
                          int32_t(capacity), module ? module->getName() : "", info->name);
        return;
    }
    // A binary value of no bytes sets nothing: the count is never taken from the capacity, which the
    // caller's buffer need not hold. A text of length 0 is read up to its terminator.
    if (!info->isText() && length == 0) return;
    uint32_t count = length != 0 && length < capacity ? length : capacity;
    if (info->isText() && strnlen(static_cast<const char*>(bytes), count) > count - 1)
    {
        ZQ_STD::logPrintf("ALERT! ZQ_AudioMan::setParameterValueComplex text too long for %s (%d)",
                          info->name, int32_t(count));
        return;
    }
    if (!module) return;
    int32_t local = info->localIndex;
    void* destination = module->getParameterPointer(local);
    if (destination)
    {
        // A text shorter than the count is copied with its terminator only, never read past it.
        uint32_t copied =
            info->isText() ? uint32_t(strnlen(static_cast<const char*>(bytes), count)) + 1 : count;
        std::memcpy(destination, bytes, copied);
    }
    if (!destination || (info->flags & ZQ_PF_NOTIFY_CHANGE))
        module->setParameterComplex(&local, bytes, int32_t(count));
    if (info->flags & ZQ_PF_NOTIFY_CHANGE)
    {
        float zero = 0.0f, aux = 0.0f;
        module->parameterChanged(&local, &zero, &aux);
    }
}

void ZQ_ParaMan::smooth()
{
    traceProcess("in");
    if (loadWord(table->metaUpdateRequest))
    {
        storeWord(table->metaUpdateRequest, false);
        updateMetaParameters();
    }
    if (loadWord(table->activeCount) == -1) storeWord(table->activeCount, 0);
    int32_t changed = 0;
    for (int32_t i = 0; i < loadWord(table->activeCount);)
    {
        int32_t s = loadWord(table->activeList[i]);
        ZQ_SmoothingSlot& slot = table->smoothing[s];
        int32_t p = slot.param;
        const ZQ_ParameterInfo& info = params_Info[p];
        int32_t steps = loadWord(slot.stepsLeft) - 1;
        storeWord(slot.stepsLeft, steps);
        if (steps > 0)
        {
            float value = loadWord(table->values[p]) + loadWord(slot.step);
            if (info.flags & ZQ_PF_CYCLIC)
            {
                float range = info.maxValue - info.minValue;
                if (value < info.minValue) value += range;
                if (value > info.maxValue) value -= range;
            }
            // A set on another thread measures its glide from a value this call may have moved on from,
            // so the last steps of a glide can pass its end: the value stays inside the range.
            value = std::clamp(value, info.minValue, info.maxValue);
            storeWord(table->values[p], value);
            ++i;
        }
        else
        {
            storeWord(slot.stepsLeft, -1);
            storeWord(table->values[p], loadWord(slot.target));
            int32_t last = loadWord(table->activeCount) - 1;
            storeWord(table->activeCount, last);
            storeWord(table->activeList[i], loadWord(table->activeList[last]));
        }
        if (table->marks[p] == -1 && changed < numParams)
        {
            table->marks[p] = changed;
            table->changedList[changed++] = p;
        }
    }
    for (int32_t c = changed - 1; c >= 0; --c)
    {
        int32_t p = table->changedList[c];
        table->marks[p] = -1;
        if (void* address = table->valuePointers[p])
            storeWord(*static_cast<float*>(address), loadWord(table->values[p]));
    }
    applyMetaModulation();
    traceProcess("out");
}

void ZQ_ParaMan::applyMetaModulation()
{
    int32_t modulated = 0;
    int32_t scan = 1;
    for (int32_t row = 0; row < numMetaRows; ++row)
    {
        while (scan < numParams && params_Info[scan].type != ZQ_PARAM_META)
            ++scan;
        if (scan >= numParams) break;
        float e = loadWord(table->values[scan++]);
        for (int32_t column = 0; column < numMetaTargets; ++column)
        {
            ZQ_MetaTargetSlot& slot = table->metaTargets[row * numMetaTargets + column];
            int32_t target = loadWord(slot.target);
            if (target < 0 || target >= numParams) continue;
            auto* address = static_cast<float*>(table->valuePointers[target]);
            if (!address) continue;
            if (modulated < ZQ_ParameterTable::maxModulated) table->modulatedList[modulated++] = target;
            float offset = metaOffset(e, slot);
            storeWord(slot.offset, offset);
            if (table->marks[target] == -3)
                storeWord(*address, loadWord(*address) + offset);
            else
            {
                storeWord(*address, loadWord(table->values[target]) + offset);
                table->marks[target] = -3;
            }
        }
    }
    table->numModulated = modulated;
    storeWord(table->metaChanged, 0);
    for (int32_t m = 0; m < modulated; ++m)
    {
        int32_t target = table->modulatedList[m];
        if (table->marks[target] == -1) continue;
        table->marks[target] = -1;
        const ZQ_ParameterInfo& info = params_Info[target];
        auto* address = static_cast<float*>(table->valuePointers[target]);
        float x = loadWord(*address);
        float limited =
            (std::fabs(x - info.minValue) + info.maxValue + info.minValue - std::fabs(x - info.maxValue)) / 2;
        storeWord(*address, limited);
    }
}

float ZQ_ParaMan::metaOffset(float e, const ZQ_MetaTargetSlot& slot) const
{
    return e > 0.0f ? e * loadWord(slot.upDepth) * 0.01f : e * loadWord(slot.downDepth) * -0.01f;
}
