#include "engine/ZQ_MainLoopCircuit.h"

#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_VectorRoutines.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
const ZQ_ParameterInfo* ownRecord(int32_t index)
{
    static const ZQ_ParameterInfo records[ZQ_MainLoopCircuit::numOwnParameters] = {
        parameterRecord("CcOp", "Output", ZQ_PARAM_FLOAT, 0, 200, 100, 0x7),
        parameterRecord("RnDm", "Random", ZQ_PARAM_FLOAT, 0, 100, 10, 0x403),
        parameterRecord("RnDmB", "Randomize", ZQ_PARAM_INTEGER, 0, 1, 0, 0x2480),
    };
    return &records[index];
}

struct SourceDescription
{
    const char* name;
    uint32_t kind;
};

constexpr SourceDescription sources[ZQ_MainLoopCircuit::numLevels] = {
    {"ModWhl", 0x60002}, {"PitchW", 0x50003}, {"CtrlA", 0x70002}, {"CtrlB", 0x70002}};

// Mode-2 step: the larger the jump, the faster the glide.
float smoothStep(float d, float sampleRate)
{
    float gap = 1.05f - std::fabs(d);
    return 4.0f / (gap * gap) * d * 12.0f / sampleRate;
}

bool passes(float value, float target, float d)
{
    return d > 0.0f ? value > target : value < target;
}

// The context's modulation row, or nullptr where the context has none.
float* contextRow(int32_t row, ZQ_RenderContext* context)
{
    if (!context->modulationSourceBuffers || row < 0 || row >= context->numModulationRows) return nullptr;
    return context->modulationRow(row);
}
} // namespace

ZQ_MainLoopCircuit::ZQ_MainLoopCircuit(ZQ_AudioManServices* audioMan, int32_t channels)
    : ZQ_CircuitObject(audioMan, "main: Main Output", channels)
{
    numParameters = numOwnParameters;
    numModSources = numLevels;
    numModRows = numLevels;
}

int32_t ZQ_MainLoopCircuit::getDataSize()
{
    return int32_t(sizeof(State) + sizeof(Levels));
}

int32_t ZQ_MainLoopCircuit::getParamBlockSize()
{
    return ZQ_CircuitObject::getParamBlockSize() + ((int32_t(sizeof(Area)) + 15) & ~15);
}

const ZQ_ParameterInfo* ZQ_MainLoopCircuit::getParameterInfo(int32_t localIndex)
{
    if (localIndex < 0) return nullptr;
    if (localIndex < numOwnParameters) return ownRecord(localIndex);
    return ZQ_CircuitObject::getParameterInfo(localIndex - numOwnParameters);
}

int32_t ZQ_MainLoopCircuit::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    if (localIndex < numOwnParameters) return 0;
    return ZQ_CircuitObject::getValueStrings(localIndex - numOwnParameters, list);
}

void* ZQ_MainLoopCircuit::getParameterPointer(int32_t localIndex)
{
    Area* area = getArea();
    switch (localIndex)
    {
    case 0:
        return &outputLevel;
    case 1:
        return area ? &area->random : nullptr;
    case 2:
        return area ? &area->randomize : nullptr;
    default:
        return localIndex < 0 ? nullptr
                              : ZQ_CircuitObject::getParameterPointer(localIndex - numOwnParameters);
    }
}

void ZQ_MainLoopCircuit::parameterChanged(int32_t* localIndex, float* value, float* aux)
{
    if (*localIndex >= numOwnParameters)
    {
        int32_t circuitIndex = *localIndex - numOwnParameters;
        ZQ_CircuitObject::parameterChanged(&circuitIndex, value, aux);
        return;
    }
    Area* area = getArea();
    if (*localIndex == 2 && area && area->randomize != 0)
    {
        std::printf("randomizing...\n");
        randomizeTree(area->random);
    }
}

ZQ_ProcessFunction ZQ_MainLoopCircuit::getProcessFunction(ZQ_RenderContext*)
{
    return processMode ? &runListCallback : &plainCallback;
}

void ZQ_MainLoopCircuit::getModSourceInfo(int32_t outputIndex, ZQ_ModSourceInfo* info)
{
    if (outputIndex >= 0 && outputIndex < numLevels)
    {
        std::snprintf(info->name, sizeof info->name, "%s", sources[outputIndex].name);
        info->kind = sources[outputIndex].kind;
    }
    else
    {
        char text[nameSize + 16];
        std::snprintf(text, sizeof text, "%s %d", getName(), outputIndex);
        std::memcpy(info->name, text, sizeof info->name - 1);
        info->name[sizeof info->name - 1] = 0;
        info->kind = 0xa0000;
    }
    info->enabled = 1;
}

void ZQ_MainLoopCircuit::initialize(ZQ_RenderContext* renderContext)
{
    ZQ_CircuitObject::initialize(renderContext);
    if (Area* area = getArea()) area->firstLevelRow = firstModRow;
}

void ZQ_MainLoopCircuit::handleMidiEvent(int32_t type, int32_t, float, float value, int32_t)
{
    int32_t j;
    switch (type)
    {
    case 3:
        j = 0;
        break;
    case 2:
        j = 1;
        break;
    case 16:
        j = 2;
        break;
    case 17:
        j = 3;
        break;
    default:
        return;
    }
    if (!getState()) return;
    auto* levels = static_cast<Levels*>(getState()->extension);
    levels->target[j] = value;
    levels->increment[j] = 0.0f;
}

int32_t ZQ_MainLoopCircuit::getNumCircuitParameters()
{
    return numOwnParameters;
}

void ZQ_MainLoopCircuit::setProcessMode(int32_t mode)
{
    processMode = mode;
}

float ZQ_MainLoopCircuit::getOutputLevel()
{
    return outputLevelFixed ? 100.0f : outputLevel;
}

void ZQ_MainLoopCircuit::setOutputLevelFixed(bool on)
{
    outputLevelFixed = on;
}

const ZQ_MainLoopCircuit::Levels* ZQ_MainLoopCircuit::getLevels() const
{
    return getState() ? static_cast<const Levels*>(getState()->extension) : nullptr;
}

ZQ_MainLoopCircuit::Area* ZQ_MainLoopCircuit::getArea() const
{
    return getHeader() ? static_cast<Area*>(getHeader()->subclassArea) : nullptr;
}

void ZQ_MainLoopCircuit::storeCall(int32_t start, int32_t count)
{
    if (State* state = getState())
    {
        state->blockCount = count;
        state->startBlock = start;
    }
}

float* ZQ_MainLoopCircuit::levelRow(int32_t j, ZQ_RenderContext* renderContext) const
{
    Area* area = getArea();
    return contextRow(area ? area->firstLevelRow + j : -1, renderContext);
}

// Whether every level rests on its target with the rows already repeating it up to the run's end:
// then a pass would write what is there.
bool ZQ_MainLoopCircuit::levelsHeld(const Levels& levels, int32_t start, int32_t count)
{
    static_assert(numLevels == 4);
    if (levels.heldValues < 4 * (start + count)) return false;
    const __m128 target = _mm_loadu_ps(levels.target), current = _mm_loadu_ps(levels.current);
    // Equal bits, a difference of exactly 0 (no infinity, no NaN) and no increment, on every level.
    const __m128i same =
        _mm_and_si128(_mm_cmpeq_epi32(_mm_castps_si128(target), _mm_castps_si128(current)),
                      _mm_cmpeq_epi32(_mm_castps_si128(_mm_loadu_ps(levels.increment)), _mm_setzero_si128()));
    const __m128 resting =
        _mm_and_ps(_mm_castsi128_ps(same), _mm_cmpeq_ps(_mm_sub_ps(target, current), _mm_setzero_ps()));
    return _mm_movemask_ps(resting) == 0xf;
}

void ZQ_MainLoopCircuit::smoothLevels(int32_t start, int32_t count, ZQ_RenderContext* renderContext)
{
    auto* levels = static_cast<Levels*>(getState()->extension);
    if (levelsHeld(*levels, start, count)) return;
    int32_t values = 4 * count;
    const int32_t firstRow = getArea()->firstLevelRow;
    bool held = start == 0;
    for (int32_t j = 0; j < numLevels; ++j)
    {
        float t = levels->target[j];
        float u = levels->current[j];
        float o = levels->increment[j];
        float d = t - u;
        if (d == 0.0f || std::fabs(d) < arrivedDistance)
        {
            u = t;
            o = 0.0f;
        }
        else if (renderContext->midiControlSmoothing == 2)
        {
            float step = smoothStep(d, renderContext->sampleRate);
            if (std::fabs(o) < std::fabs(step)) o = step;
            if (passes(u + float(values) * o, t, d))
            {
                o = 0.0f;
                u = t;
            }
        }
        else if (renderContext->midiControlSmoothing == 1)
            o = 0.3f * d / float(values);
        else
            o = d / float(values);

        const int32_t rowIndex = firstRow + j;
        float* row = contextRow(rowIndex, renderContext);
        if (row) row += 4 * start;
        held = held && o == 0.0f && row && rowIndex < ZQ_RenderContext::maxModulationRows;
        if (o != 0.0f)
        {
            for (int32_t i = 0; i < values; ++i)
            {
                u += o;
                if (row) row[i] = u;
            }
            if (std::fabs(t - u) < arrivedDistance)
            {
                u = t;
                o = 0.0f;
            }
        }
        else if (row)
            fillGroups(row, count, u);

        if (rowIndex >= 0 && rowIndex < ZQ_RenderContext::maxModulationRows)
            renderContext->modulationValues[rowIndex] = u;
        levels->current[j] = u;
        levels->increment[j] = o;
    }
    levels->heldValues = held ? values : 0;
}

void ZQ_MainLoopCircuit::smoothLevelsPlain(int32_t start, int32_t count, ZQ_RenderContext* renderContext)
{
    auto* levels = static_cast<Levels*>(getState()->extension);
    int32_t values = 4 * count;
    for (int32_t j = 0; j < numLevels; ++j)
    {
        float t = levels->target[j];
        float u = levels->current[j];
        float o = levels->increment[j];
        float d = t - u;
        if (d == 0.0f) continue;
        if (o == 0.0f) o = smoothStep(d, renderContext->sampleRate);
        float* row = levelRow(j, renderContext);
        if (passes(u + float(values) * o, t, d))
        {
            o = 0.0f;
            u = t;
            for (int32_t i = 0; row && i < values; ++i)
                row[4 * start + i] = u;
        }
        else
            for (int32_t i = 0; i < values; ++i)
            {
                u += o;
                if (row) row[4 * start + i] = u;
            }
        levels->current[j] = u;
        levels->increment[j] = o;
    }
}

void ZQ_MainLoopCircuit::runListCallback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                         ZQ_RenderContext* context)
{
    auto* loop = static_cast<ZQ_MainLoopCircuit*>(entry->module);
    Header* header = loop->getHeader();
    if (!header || !loop->getState()) return;
    loop->storeCall(start, count);
    loop->smoothLevels(start, count, context);
    loop->applyModulation(context, start, count);
    for (int32_t pos = 0;
         pos < header->activeCount && pos < runListSize && header->runList[pos] != runListEnd; ++pos)
    {
        int32_t index = header->runList[pos];
        if (index >= loop->runCount) continue;
        ZQ_ModuleRunEntry* child = &header->runEntries[index];
        if (!(child->flags & ZQ_ModuleRunEntry::flagActive) && !child->fadePending) continue;
        child->passThrough = entry->passThrough;
        if (header->runFlags[pos] == 1)
        {
            runModule(loop, start, count, child, context);
            continue;
        }
        callEntry(loop, start, count, child, context);
        if (hasModulationOutputs(child->module))
            copyModulationOutputs(child->module, loop, start, count, context);
    }
    loop->removeModulation(context);
}

void ZQ_MainLoopCircuit::plainCallback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                       ZQ_RenderContext* context)
{
    auto* loop = static_cast<ZQ_MainLoopCircuit*>(entry->module);
    Header* header = loop->getHeader();
    if (!header || !loop->getState()) return;
    loop->traceProcess("in");
    loop->storeCall(start, count);
    loop->smoothLevelsPlain(start, count, context);
    loop->applyModulation(context, start, count);
    for (int32_t j = 0; j < header->activeCount; ++j)
        runModule(loop, start, count, &header->runEntries[header->indexList[j]], context);
    loop->removeModulation(context);
    loop->traceProcess("out");
}
