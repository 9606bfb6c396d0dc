#pragma once
// The modulation matrix around one module's run, and the modulation sources a module reads itself.
// Circuits apply the routes of their number around their children; a module that runs its own
// sub-stages (the delay engine) applies its own.
#include "engine/ZQ_RenderContext.h"

#include <cstdint>

// Whether the context has its modulation lists and the module's list in `counts` holds a route.
// Checked inline: most modules have no routes, and each run asks twice.
inline bool holdsModulationRoutes(const ZQ_RenderContext* context, int32_t moduleIndex, const int32_t* counts)
{
    return context->modulationEntries && context->modulationSourceBuffers && context->applyCounts && counts &&
           moduleIndex >= 0 && moduleIndex < context->numModulatedModules && counts[moduleIndex] > 0;
}

// The two below for a module whose list holds routes.
void applyListedModulationRoutes(ZQ_RenderContext* context, int32_t moduleIndex, int32_t start,
                                 int32_t count);
void restoreListedModulationRoutes(ZQ_RenderContext* context, int32_t moduleIndex);

// For each route of the module's apply list: target = clamp(base + scale * amount * via * source), with
// the sources' last values of the run (index 4 * (start + count) - 1); the base is kept for the restore.
inline void applyModulationRoutes(ZQ_RenderContext* context, int32_t moduleIndex, int32_t start,
                                  int32_t count)
{
    if (context && holdsModulationRoutes(context, moduleIndex, context->applyCounts))
        applyListedModulationRoutes(context, moduleIndex, start, count);
}
// Puts the bases back, last route first, where the target still holds the modulated value.
inline void restoreModulationRoutes(ZQ_RenderContext* context, int32_t moduleIndex)
{
    if (context && holdsModulationRoutes(context, moduleIndex, context->restoreCounts))
        restoreListedModulationRoutes(context, moduleIndex);
}

// The source's value at `index` of the chunk (0 to 15, one per 4 samples); 0 for a missing source.
inline float modulationSourceValue(const ZQ_RenderContext* context, int32_t source, int32_t index = 0)
{
    if (!context->modulationSourceBuffers) return 0.0f;
    const int32_t row = context->rowOfSource(source);
    return row >= 0 ? context->modulationRow(row)[index & 15] : 0.0f;
}
