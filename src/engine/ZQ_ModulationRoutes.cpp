/*
 * Modulates parameters in place for one module's run and takes the modulation out afterwards.
 * Apply saves each target's base in its entry before writing the new value; restore uses that
 * base, the written value and the applied mark, so it has to come second.
 */
#include "engine/ZQ_ModulationRoutes.h"

#include "engine/ZQ_RenderContext.h"

#include <algorithm>

void applyListedModulationRoutes(ZQ_RenderContext* context, int32_t moduleIndex, int32_t start, int32_t count)
{
    // Index of the run's last source value, at four values per 16-sample unit: start 1 and count 2
    // give 11.
    int32_t v = 4 * (start + count) - 1;
    int32_t entries = context->numModulationEntries;
    const int32_t* list = context->applyLists + moduleIndex * entries;
    int32_t listed = std::min(context->applyCounts[moduleIndex], entries);
    for (int32_t i = 0; i < listed; ++i)
    {
        if (list[i] < 0 || list[i] >= entries) continue;
        ZQ_ModulationEntry& entry = context->modulationEntries[list[i]];
        int32_t sourceRow = context->rowOfSource(entry.source);
        if (!entry.target || sourceRow < 0) continue;
        int32_t viaRow = entry.viaSource > 0 ? context->rowOfSource(entry.viaSource) : -1;
        // A percentage: viaAmount 50 with a via value of 0.5 scales the route by 1 - 0.5 + 0.25 =
        // 0.75. Without a via row the factor is 1.
        float via = viaRow >= 0 ? entry.viaAmount * 0.01f : 0.0f;
        float viaValue = viaRow >= 0 ? context->modulationRow(viaRow)[v] : 0.0f;
        entry.savedValue = *entry.target;
        float value =
            entry.scale * entry.depth * (1.0f - via + via * viaValue) * context->modulationRow(sourceRow)[v] +
            entry.savedValue;
        value = std::clamp(value, entry.minimum, entry.maximum);
        *entry.target = value;
        entry.writtenValue = value;
        entry.applied = 1;
    }
}

void restoreListedModulationRoutes(ZQ_RenderContext* context, int32_t moduleIndex)
{
    int32_t entries = context->numModulationEntries;
    const int32_t* list = context->restoreLists + moduleIndex * entries;
    int32_t listed = std::min(context->restoreCounts[moduleIndex], entries);
    // Where routes share a target, a later one saved the earlier one's result, so it must be
    // undone first.
    for (int32_t i = listed - 1; i >= 0; --i)
    {
        if (list[i] < 0 || list[i] >= entries) continue;
        ZQ_ModulationEntry& entry = context->modulationEntries[list[i]];
        // A target the module changed during its run keeps the module's value.
        if (entry.applied && entry.target && *entry.target == entry.writtenValue)
            *entry.target = entry.savedValue;
        entry.applied = 0;
    }
}
