#pragma once
// zof2_effect: the product audio manager ZOF2_AudioMan with its module tree and built-in states; the
// delay effect's modules and DSP kernels: the delay engine and its lines with their
// state records and four-lane arithmetic; the modulators: the MIDI and tuning module, LFOs and
// multi-stage envelopes; anti-aliased clipping curves, polyphase oversampling,
// window functions, the power-of-two sample delay and the granulator; the output clipper "CLIP" and
// the stereo compressor ZOFc.
#include "effect/ADAA1.h"
#include "effect/ADAA2.h"
#include "effect/BaseNL.h"
#include "effect/CheatClip.h"
#include "effect/ClipCurve.h"
#include "effect/HardClip.h"
#include "effect/SoftClip.h"
#include "effect/StandardNL.h"
#include "effect/ZOF2_AudioMan.h"
#include "effect/ZOF_Midi.h"
#include "effect/ZOF_Vec4.h"
#include "effect/ZOFc.h"
#include "effect/ZOFchannel.h"
#include "effect/ZOFchannelState.h"
#include "effect/ZOFmain.h"
#include "effect/ZOFmainState.h"
#include "effect/ZQ_Clipper.h"
#include "effect/ZQ_ClipperImpl.h"
#include "effect/ZQ_ClipperMath.h"
#include "effect/ZQ_Dilogarithm.h"
#include "effect/ZQ_Granulator.h"
#include "effect/ZQ_MultiStage.h"
#include "effect/ZQ_MultiStageMethod.h"
#include "effect/ZQ_PendraLFO.h"
#include "effect/ZQ_Polyphase.h"
#include "effect/ZQ_StereoBiquad.h"
#include "effect/ZQ_WindowFunctions.h"
