#pragma once
// Stereo oversampling by 2, 4, 8, 16 or 32 with cascaded polyphase IIR half-band stages (two chains of
// first-order allpass sections per stage). The high-rate signal is one interleaved buffer (L, R, L, R,
// ...). Each section of both paths and both channels runs in one four-float vector. No fixed latency
// is reported; nothing is allocated.
#include "effect/ZOF_CpuFeatures.h"
#include "foundation/ZQ_Simd.h"

struct ZQ_PolyphaseCoefficientSet;

class ZQ_Polyphase
{
  public:
    static constexpr int maxStages = 5;
    static constexpr int maxSections = 6;

    // Every stage uses the steep primary coefficient set; off, factors up to 8 use lighter sets.
    bool fullQuality = false;
    // The AVX code, where the processor has AVX and FMA: six-section stages of ten frames or more as a
    // wavefront in eight-float registers, with the bits of its four-float stages, every multiply-add
    // fused. Off, the SSE2 code, which rounds each product.
    bool wideStages = processorHasAvxFma();

    // Writes factor * n stereo frames into out from n frames of gain x (left, right). Other factors than
    // 1, 2, 4, 8, 16 and 32 are logged and interleave as factor 1.
    void upsample_Interleave(float* out, const float* left, const float* right, int n, int factor,
                             float gain = 1.0f);
    // Writes n frames, times gain, from factor * n interleaved frames; in is scratch and must be 16-byte
    // aligned (a misaligned buffer is logged and the call does nothing).
    void downsample_DeInterleave(float* left, float* right, float* in, int n, int factor, float gain = 1.0f);
    // Clears the memories of all stages in both directions.
    void reset();
    // False once a non-finite sample has reached the memories of the stages that `factor` uses: being
    // recursive, they would never recover by themselves.
    bool hasFiniteState(int factor) const;
    // Every memory of the stages that `factor` uses holds +0: zero input then gives zero output and
    // leaves them so.
    bool isAtRest(int factor) const;

    // For each section, lanes path 0 left, path 0 right, path 1 left, path 1 right.
    struct StageMemory
    {
        ZQ_Vec4 previousInput[maxSections];
        ZQ_Vec4 previousOutput[maxSections];
        // Downsampling only: path 1's output of the previous pair (lanes 2 and 3).
        ZQ_Vec4 delayedPath1;
    };

  private:
    StageMemory up[maxStages] = {};
    StageMemory down[maxStages] = {};
    // Per stage, the coefficients of a memory that a wide pass left as its wavefront: section s has yet
    // to take the last s frames, whose outputs the pass has already given, and the next wide pass takes
    // them up without filling the wavefront anew. None where every section has taken every frame.
    const ZQ_PolyphaseCoefficientSet* upWavefront[maxStages] = {};
    const ZQ_PolyphaseCoefficientSet* downWavefront[maxStages] = {};
};
