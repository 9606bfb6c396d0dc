// Meta (XY) target slots, the use counts and usage words of the modulation sources, and the meters
// that are polled after each block and reported to the adapter's listener.
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_SharedWords.h"
#include "params/ZQ_ParaMan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t floatOne = 0x3f800000u; // exponent bits of 1.0: a usage word without bits
constexpr int32_t wordBits = 23;
constexpr int32_t sourcesWithBits = 2 * wordBits;
} // namespace

ZQ_MetaTargetSlot* ZQ_ParaMan::getMetaTarget(int32_t row, int32_t column)
{
    if (!table || row < 0 || row >= numMetaRows || column < 0 || column >= numMetaTargets) return nullptr;
    return &table->metaTargets[row * numMetaTargets + column];
}

void ZQ_ParaMan::clearMetaTargetSlots()
{
    for (int32_t i = 0; i < numMetaRows * numMetaTargets; ++i)
        storeWord(table->metaTargets[i].target, -1);
}

void ZQ_ParaMan::clearMetaTargets()
{
    for (int32_t row = 0; row < numMetaRows; ++row)
        for (int32_t column = 0; column < numMetaTargets; ++column)
            setMetaTarget(row, column, -1);
}

// Re-sets a parameter to its own value, which takes back any meta offset in its module.
void ZQ_ParaMan::resetParamToCurrent(int32_t index)
{
    setParam(index, getParameterValue(index, false), 44.1f, false);
}

void ZQ_ParaMan::setMetaTarget(int32_t row, int32_t column, int32_t target)
{
    ZQ_MetaTargetSlot* slot = getMetaTarget(row, column);
    if (!slot) return;
    storeWord(table->metaChanged, 1);
    int32_t metaParam = table->metaRowParam[row];
    float e = loadWord(table->smoothing[table->smoothSlotOf[metaParam]].target);
    if (target != -2)
    {
        if (target >= numParams) target = -1;
        if (target >= 0)
        {
            resetParamToCurrent(target);
            float range = params_Info[target].maxValue - params_Info[target].minValue;
            int32_t depthRecord = firstMetaSlotIndex + 3 * (row * numMetaTargets + column);
            for (int32_t f = 1; f <= 2 && depthRecord + f < numParams; ++f)
            {
                params_Info[depthRecord + f].minValue = -range;
                params_Info[depthRecord + f].maxValue = range;
            }
            storeWord(slot->upDepth, std::clamp(loadWord(slot->upDepth), -range, range));
            storeWord(slot->downDepth, std::clamp(loadWord(slot->downDepth), -range, range));
        }
        if (target < -1) target = -1;
        int32_t old = loadWord(slot->target);
        if (old != target)
        {
            if (old >= 0)
            {
                resetParamToCurrent(old);
                storeWord(table->metaUpdateRequest, true);
            }
            storeWord(slot->target, target);
        }
    }
    storeWord(slot->offset, metaOffset(e, *slot));
    setParam(metaParam, e, 44.1f, false);
}

void ZQ_ParaMan::updateMetaParameters()
{
    for (int32_t i = 0; i < numParams; ++i)
    {
        const ZQ_ParameterInfo& info = params_Info[i];
        if (!(info.flags & ZQ_PF_CONTROLLER_TARGET)) continue;
        auto* address = static_cast<float*>(table->valuePointers[i]);
        if (!address)
        {
            ZQ_STD::logPrintf("ALERT! Metaparam has nullptr %d: %s", i, info.name);
            continue;
        }
        if (info.type != ZQ_PARAM_FLOAT) continue;
        float value = loadWord(table->values[i]);
        float stored = loadWord(*address);
        if (stored == value) continue;
        ZQ_STD::logPrintf("Updating %s %f -> %f", info.name, double(stored), double(value));
        storeWord(*address, value);
    }
}

void ZQ_ParaMan::setUsageBit(int32_t source, bool on)
{
    if (!context || source < 1 || source > sourcesWithBits) return;
    int32_t word = source <= wordBits ? 0 : 1;
    uint32_t bit = 1u << (source - 1 - word * wordBits);
    uint32_t value = loadWord(context->modSourceUsage[word]) | floatOne;
    storeWord(context->modSourceUsage[word], on ? value | bit : value & ~bit);
}

void ZQ_ParaMan::forceModSourceUsed(int32_t source)
{
    if (source < 1 || source > numModSourceCounts) return;
    storeWord(modSourceUseCount[source - 1], forcedUse);
    setUsageBit(source, true);
}

void ZQ_ParaMan::setModSourceUsed(int32_t source, bool used)
{
    if (source < 1 || source > numModSourceCounts) return;
    // Sets arrive on more than one thread (the host's, the audio thread's MIDI): each count is one word.
    int32_t& word = modSourceUseCount[source - 1];
    const int32_t count = loadWord(word);
    if (count == forcedUse)
    {
        setUsageBit(source, true);
        return;
    }
    if (used)
    {
        storeWord(word, count + 1);
        if (count + 1 == 1) setUsageBit(source, true);
        return;
    }
    if (count - 1 <= 0)
    {
        storeWord(word, 0);
        setUsageBit(source, false);
    }
    else
        storeWord(word, count - 1);
}

bool ZQ_ParaMan::isActiveOrModulator(int32_t id)
{
    auto* root = static_cast<ZQ_AudioObject*>(getRoot());
    ZQ_AudioObject* module = root->findModuleByID(id);
    return !module || module->isChildActive(id) || module->hasFlag(ZQ_TYPE_Modulator);
}

void ZQ_ParaMan::recomputeModSourceUsage(bool resetInactive)
{
    if (!table || !context) return;
    storeWord(context->modSourceUsage[0], floatOne);
    storeWord(context->modSourceUsage[1], floatOne);
    for (int32_t s = 1; s <= numModSourceCounts; ++s)
    {
        if (loadWord(modSourceUseCount[s - 1]) == forcedUse)
            setModSourceUsed(s, true);
        else
            storeWord(modSourceUseCount[s - 1], 0);
    }
    auto* root = static_cast<ZQ_AudioObject*>(getRoot());
    int32_t start = std::min(parameterOffset + firstFixed(), numParams - 1);
    int32_t previousModule = -2;
    bool counts = true;
    for (int32_t n = 0; n < numParams; ++n)
    {
        int32_t i = ((start - n) % numParams + numParams) % numParams;
        const ZQ_ParameterInfo& info = params_Info[i];
        if (!(info.flags & ZQ_PF_MOD_SOURCE)) continue;
        if (info.moduleID != previousModule)
        {
            previousModule = info.moduleID;
            ZQ_AudioObject* module = root->findModuleByID(info.moduleID);
            counts = !module || module->isChildActive(info.moduleID) || module->hasFlag(ZQ_TYPE_Modulator);
        }
        auto* address = static_cast<int32_t*>(table->valuePointers[i]);
        if (!address) continue;
        int32_t s = loadWord(*address);
        if (s == 0) continue;
        if (counts)
        {
            if ((info.flags & ZQ_PF_REDUCED_SOURCES) && s < numReducedSources) s = reducedSources[s];
            setModSourceUsed(s, true);
        }
        else if (resetInactive)
        {
            storeWord(table->values[i], info.defaultValue);
            storeWord(*address, int32_t(std::floor(info.defaultValue + 0.5f)));
        }
    }
}

void ZQ_ParaMan::buildMeterList()
{
    freeIfAnyMeters();
    numMeters = 0;
    for (int32_t i = 0; i < numParams; ++i)
        if (params_Info[i].kind() == ZQ_PARAM_METER) ++numMeters;
    if (numMeters > 0)
    {
        meterList = static_cast<int32_t*>(ZQ_ALLOC(sizeof(int32_t) * size_t(numMeters)));
        meterValues = static_cast<float*>(ZQ_ALLOC(sizeof(float) * size_t(numMeters)));
        int32_t m = 0;
        for (int32_t i = 0; i < numParams; ++i)
            if (params_Info[i].kind() == ZQ_PARAM_METER)
            {
                meterList[m] = i;
                meterValues[m++] = 0.0f;
                if (void* address = table->valuePointers[i]) ZQ_STD::declareSharedWords(address, 4, "meter");
            }
    }
    if (meterInterval == 0) meterInterval = 2048;
    meterCounter = 0;
}

void ZQ_ParaMan::freeIfAnyMeters()
{
    if (meterList) ZQ_FREE(meterList);
    if (meterValues) ZQ_FREE(meterValues);
    meterList = nullptr;
    meterValues = nullptr;
}

uint32_t ZQ_ParaMan::updateMeters(uint32_t samples)
{
    meterCounter += samples;
    if (meterCounter < meterInterval) return meterInterval;
    for (int32_t m = 0; m < numMeters; ++m)
    {
        int32_t index = meterList[m];
        auto* address = static_cast<float*>(table->valuePointers[index]);
        float x = address ? loadWord(*address) : loadWord(table->values[index]);
        if (x == meterValues[m] || std::isnan(x) || std::isnan(meterValues[m])) continue;
        if (meterListener) meterListener->parameterChanged(index, x);
        meterValues[m] = x;
    }
    meterCounter %= meterInterval;
    return meterInterval;
}

void ZQ_ParaMan::setMeterInterval(uint32_t samples)
{
    // Polling needs a period; 0 keeps the one in force.
    if (samples > 0) meterInterval = samples;
}
