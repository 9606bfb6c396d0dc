#pragma once
// One effect slot of the feedback paths (lines 1+2 or 3+4): the states of all its effect types, the
// per-run set-up of the chosen type and the routine that the block process runs on the pair every
// unit, after the lines are read and before the feedback matrix.
#include "effect/ZOFfxDecimate.h"
#include "effect/ZOFfxDiffusor.h"
#include "effect/ZOFfxFilter.h"
#include "effect/ZOFfxGranular.h"
#include "effect/ZOFfxPhaser.h"
#include "effect/ZOFfxSideBand.h"
#include "effect/ZOFfxSoftClip.h"

#include <cstdint>

struct ZOFeffectSlotParameters;
struct ZOFslotMemory;
struct ZQ_RenderContext;

enum ZOFeffectType : int32_t
{
    effectOff,
    effectSoftClip,
    effectDecimate,
    effectPhaser,
    effectSideBand,
    effectFilter,
    effectGranular,
    effectDiffusor,
    effectTypeCount
};

struct ZOFeffectSlotState
{
    ZOFfxSoftClip softClip;
    ZOFfxDecimate decimate;
    ZOFfxPhaser phaser;
    ZOFfxSideBand sideBand;
    ZOFfxFilter filter;
    ZOFfxGranular granular;
    ZOFfxDiffusor diffusor;
    ZOFslotMemory* memory; // the slot's granulators and diffusor stages
    // The diffusor's size ramps rest on the lengths of this size and rate: setting them up again
    // would leave them as they are.
    bool diffusorResting;
    float restingDiffusorSize;
    float restingDiffusorRate;
};

// pair: the slot's first line's 16 samples, the second line's 16 following.
using ZOFeffectRoutine = void (*)(float* pair, const ZOFeffectSlotParameters& parameters,
                                  ZOFeffectSlotState& slot);

void processEffectOff(float*, const ZOFeffectSlotParameters&, ZOFeffectSlotState&);
void processSoftClip(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot);
void processDecimate(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot);
void processPhaser(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot);
void processSideBand(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot);
void processFilterFx(float* pair, const ZOFeffectSlotParameters&, ZOFeffectSlotState& slot);
void processGranular(float* pair, const ZOFeffectSlotParameters& parameters, ZOFeffectSlotState& slot);
void processDiffusor(float* pair, const ZOFeffectSlotParameters& parameters, ZOFeffectSlotState& slot);

// By "Mfx1" / "Mfx2"; a value outside 0..7 passes the lines unchanged.
ZOFeffectRoutine effectRoutine(int32_t type);

// Once per run of `samples`: the chosen type's values from its parameters and the modulation sources'
// first values of the chunk, and the diffusor sizes whatever the type. An unknown type logs
// "WARNING: FxParams type not implemented!" and sets nothing up but the diffusor sizes.
void setUpEffectSlot(ZOFeffectSlotState& slot, const ZOFeffectSlotParameters& parameters,
                     ZOFslotMemory& memory, const ZQ_RenderContext& context, int32_t samples, bool reset);

// The engine reset: filter memories, oscillator and phaser glides; the amounts stay. The granulators
// and stage rings are the engine's to reset.
void resetEffectSlot(ZOFeffectSlotState& slot);
