/*
 * Prepares and runs the one effect chosen for a pair of delay lines. At the start of a run,
 * setUpEffectSlot turns the parameters and modulation into the chosen effect's state; the routine
 * from effectRoutine then works on the pair in place from that state. The set-up has to come
 * first, because the granular and diffusor routines reach their buffers through the memory pointer
 * it stores.
 */
#include "effect/ZOFEffectSlot.h"

#include "effect/ZOFmainParameters.h"
#include "effect/ZOFmainState.h"
#include "engine/ZQ_ModulationRoutes.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"

namespace
{
// The source's first value of the chunk, read whatever its index.
float modulated(const ZQ_RenderContext& context, float value, int32_t source, float depth)
{
    // The sum is not clamped here: value 0.5 with a source at -1 and depth 0.8 gives -0.3.
    return value + modulationSourceValue(&context, source) * depth;
}

bool rampsRest(const ZOFfxDiffusor& diffusor)
{
    for (const ZOF_RunRamp& ramp : diffusor.size)
        if (ramp.increment != 0.0f) return false;
    return true;
}

// Every run, whatever the slot's type, so a diffusor switched on starts at its size.
void setUpDiffusorSize(ZOFeffectSlotState& slot, float size, float sampleRate, int32_t samples, bool reset)
{
    // Exact comparisons: the smallest change of size or rate leads to a new set-up.
    if (slot.diffusorResting && size == slot.restingDiffusorSize && sampleRate == slot.restingDiffusorRate)
        return;
    slot.diffusor.setUp(size, sampleRate, samples, reset);
    // While a ramp still moves this stays false, so the next run calls setUp again even at an
    // unchanged size. Skipping starts only after a set-up that leaves every increment at 0.
    slot.diffusorResting = rampsRest(slot.diffusor);
    slot.restingDiffusorSize = size;
    slot.restingDiffusorRate = sampleRate;
}

// Indexed by ZOFeffectType, so the order must match the enum. A new enumerator without an entry
// here would leave a null pointer at the end.
constexpr ZOFeffectRoutine routines[effectTypeCount] = {
    &processEffectOff, &processSoftClip, &processDecimate, &processPhaser,
    &processSideBand,  &processFilterFx, &processGranular, &processDiffusor,
};
} // namespace

void processEffectOff(float*, const ZOFeffectSlotParameters&, ZOFeffectSlotState&) {}

void processSoftClip(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot)
{
    slot.softClip.process(pair);
}

void processDecimate(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot)
{
    slot.decimate.process(pair);
}

void processPhaser(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot)
{
    slot.phaser.process(pair);
}

void processSideBand(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot)
{
    slot.sideBand.process(pair);
}

void processFilterFx(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot)
{
    slot.filter.process(pair);
}

void processGranular(float* pair, const ZOFeffectSlotParameters& p, ZOFeffectSlotState& slot)
{
    const ZOFgrainSettings settings{p.grainSize, p.grainTranspose, p.grainDirection, p.grainTimeBase};
    // The diffusor sets the same flag, so it does not tell which of the two effects used the
    // memory.
    slot.memory->written = 1;
    slot.granular.process(pair, settings, slot.memory->granulator);
}

void processDiffusor(float* pair, const ZOFeffectSlotParameters& p, ZOFeffectSlotState& slot)
{
    slot.memory->written = 1;
    slot.diffusor.process(pair, p.diffusorStages, p.diffusion, slot.memory->stageDelay);
}

ZOFeffectRoutine effectRoutine(int32_t type)
{
    // Never null, so the result can be called without a test.
    return type >= 0 && type < effectTypeCount ? routines[type] : &processEffectOff;
}

void setUpEffectSlot(ZOFeffectSlotState& slot, const ZOFeffectSlotParameters& p, ZOFslotMemory& memory,
                     const ZQ_RenderContext& context, int32_t samples, bool reset)
{
    // Borrowed, not copied: the memory must outlive the slot's use of it.
    slot.memory = &memory;
    const float sampleRate = context.sampleRate;
    switch (p.effect)
    {
    case effectOff:
        break;
    case effectSoftClip:
        slot.softClip.setUp(modulated(context, p.softClip, p.softClipSource, p.softClipDepth));
        break;
    case effectDecimate:
        slot.decimate.setUp(modulated(context, p.decimate, p.decimateSource, p.decimateDepth));
        break;
    case effectPhaser:
        // The factor applies to the base value alone: phase 0.5, source 1 and depth 0.2 give 0.65
        // + 0.2 = 0.85.
        slot.phaser.setUp(modulated(context, 1.3f * p.phase, p.phaseSource, p.phaseDepth), p.phaseFeedback,
                          sampleRate, samples);
        break;
    case effectSideBand:
        slot.sideBand.setUp(
            modulated(context, p.frequencyShift, p.frequencyShiftSource, p.frequencyShiftDepth), sampleRate);
        break;
    case effectFilter:
        slot.filter.setUp(p.highPass, p.lowPass, sampleRate, reset ? 0 : samples);
        break;
    case effectGranular:
        slot.granular.setUp(context.tempo, context.sampleRateD);
        break;
    case effectDiffusor:
        slot.diffusor.sampleRate = context.sampleRateD;
        break;
    default:
        ZQ_STD::logPrintf("WARNING: FxParams type not implemented!");
        break;
    }
    setUpDiffusorSize(slot, p.diffusorSize, sampleRate, samples, reset);
}

// The diffusor's resting record stays too, so a later set-up at the same size and rate still
// returns early.
void resetEffectSlot(ZOFeffectSlotState& slot)
{
    slot.softClip.clearMemory();
    slot.sideBand.clearMemory();
    slot.sideBand.phase = 0.0f;
    slot.sideBand.increment = 0.0f;
    slot.phaser.clear();
    slot.filter.clearMemory();
}
