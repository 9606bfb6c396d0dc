#pragma once
// zof2_effect: the delay effect's DSP kernels: anti-aliased clipping curves, polyphase oversampling,
// window functions and fast level conversion, state-variable filter coefficients, the power-of-two
// sample delay and the granulator; the output clipper module and the compressor module ZOFc.
#include "effect/ADAA1.h"
#include "effect/ADAA2.h"
#include "effect/BaseNL.h"
#include "effect/CheatClip.h"
#include "effect/ClipCurve.h"
#include "effect/HardClip.h"
#include "effect/SoftClip.h"
#include "effect/StandardNL.h"
#include "effect/ZOFc.h"
#include "effect/ZQ_Clipper.h"
#include "effect/ZQ_ClipperImpl.h"
#include "effect/ZQ_ClipperMath.h"
#include "effect/ZQ_Dilogarithm.h"
#include "effect/ZQ_FastMath.h"
#include "effect/ZQ_Granulator.h"
#include "effect/ZQ_Polyphase.h"
#include "effect/ZQ_SampleDelay.h"
#include "effect/ZQ_StereoBiquad.h"
#include "effect/ZQ_SvfCoefficients.h"
#include "effect/ZQ_WindowFunctions.h"
