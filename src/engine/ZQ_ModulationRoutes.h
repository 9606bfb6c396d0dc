#pragma once
// The modulation matrix around one module's run, and the modulation sources a module reads itself.
// Circuits apply the routes of their number around their children; a module that runs its own
// sub-stages (the delay engine) applies its own.
#include "engine/ZQ_RenderContext.h"

#include <cstdint>

// For each route of the module's apply list: target = clamp(base + scale * amount * via * source), with
// the sources' last values of the run (index 4 * (start + count) - 1); the base is kept for the restore.
void applyModulationRoutes(ZQ_RenderContext* context, int32_t moduleIndex, int32_t start, int32_t count);
// Puts the bases back, last route first, where the target still holds the modulated value.
void restoreModulationRoutes(ZQ_RenderContext* context, int32_t moduleIndex);

// The source's value at `index` of the chunk (0 to 15, one per 4 samples); 0 for a missing source.
inline float modulationSourceValue(const ZQ_RenderContext* context, int32_t source, int32_t index = 0)
{
    if (!context->modulationSourceBuffers) return 0.0f;
    const int32_t row = context->rowOfSource(source);
    return row >= 0 ? context->modulationRow(row)[index & 15] : 0.0f;
}
