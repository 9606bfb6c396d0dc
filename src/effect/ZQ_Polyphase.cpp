#include "effect/ZQ_Polyphase.h"

#include "effect/ZOF_ExactSilence.h"
#include "foundation/ZQ_Log.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace
{
using StageMemory = ZQ_Polyphase::StageMemory;

// Allpass coefficients of one half-band design, one vector per section pair: {c[2i], c[2i], c[2i+1],
// c[2i+1]}, so that path 0 (even indices) and path 1 (odd indices) advance together for both channels.
struct CoefficientSet
{
    int sections;
    alignas(16) float lanes[ZQ_Polyphase::maxSections][4];
};

template <std::size_t N> constexpr CoefficientSet makeSet(const float (&c)[N])
{
    static_assert(N % 2 == 0 && N / 2 <= ZQ_Polyphase::maxSections);
    CoefficientSet set{static_cast<int>(N / 2), {}};
    for (std::size_t i = 0; i < N / 2; ++i)
    {
        set.lanes[i][0] = set.lanes[i][1] = c[2 * i];
        set.lanes[i][2] = set.lanes[i][3] = c[2 * i + 1];
    }
    return set;
}

constexpr float primaryCoefficients[] = {0.016774667f, 0.06501319f, 0.13902149f, 0.2309413f,
                                         0.3325011f,   0.43649423f, 0.5376611f,  0.632961f,
                                         0.7214184f,   0.80378085f, 0.8821858f,  0.95996875f};
constexpr float lightCoefficients[] = {0.12073212f, 0.39036217f, 0.66320205f, 0.8907868f};
constexpr float alternativeCoefficients[] = {0.036681503f, 0.13654763f, 0.27463177f, 0.42313862f,
                                             0.561099f,    0.67754006f, 0.76974183f, 0.83988965f,
                                             0.8922608f,   0.931542f,   0.96209455f, 0.9878164f};

constexpr CoefficientSet primarySet = makeSet(primaryCoefficients);
constexpr CoefficientSet lightSet = makeSet(lightCoefficients);
constexpr CoefficientSet alternativeSet = makeSet(alternativeCoefficients);

int stagesForFactor(int factor)
{
    switch (factor)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    case 16:
        return 4;
    case 32:
        return 5;
    default:
        return -1;
    }
}

// Both paths of one stage for one stereo frame: per section t = x - y_prev, y = t c + x_prev.
template <int Sections> struct AllpassChains
{
    ZQ_Vec4 c[Sections];
    ZQ_Vec4 previousInput[Sections];
    ZQ_Vec4 previousOutput[Sections];

    AllpassChains(const CoefficientSet& set, const StageMemory& memory)
    {
        for (int s = 0; s < Sections; ++s)
        {
            c[s] = _mm_load_ps(set.lanes[s]);
            previousInput[s] = memory.previousInput[s];
            previousOutput[s] = memory.previousOutput[s];
        }
    }

    void storeInto(StageMemory& memory) const
    {
        for (int s = 0; s < Sections; ++s)
        {
            memory.previousInput[s] = previousInput[s];
            memory.previousOutput[s] = previousOutput[s];
        }
    }

    ZQ_Vec4 run(ZQ_Vec4 x)
    {
        for (int s = 0; s < Sections; ++s)
        {
            const ZQ_Vec4 y = simdAdd(simdMul(simdSub(x, previousOutput[s]), c[s]), previousInput[s]);
            previousInput[s] = x;
            previousOutput[s] = y;
            x = y;
        }
        return x;
    }
};

// Frames i of the input are read at left[i * stride] and right[i * stride]; the two output frames of
// each input frame (path 0 first) go to out[4i .. 4i + 3]. Input lying in the tail of out is read
// before the writes reach it.
template <int Sections>
void upStage(StageMemory& memory, const CoefficientSet& set, float* out, const float* left,
             const float* right, int stride, int frames)
{
    AllpassChains<Sections> chains(set, memory);
    for (int i = 0; i < frames; ++i)
    {
        const float l = left[i * stride];
        const float r = right[i * stride];
        simdStore(out + 4 * i, chains.run(simdSet4(l, r, l, r)));
    }
    chains.storeInto(memory);
}

// Pairs of frames from in[4j .. 4j + 3] (aligned): path 0 takes the first, path 1 the second; output
// frame j is path 0's output plus path 1's of the previous pair, times scale. Writing in place at the
// head of in stays behind the reads.
template <int Sections>
void downStage(StageMemory& memory, const CoefficientSet& set, const float* in, float* left, float* right,
               int stride, int frames, float scale)
{
    AllpassChains<Sections> chains(set, memory);
    ZQ_Vec4 delayed = memory.delayedPath1;
    const ZQ_Vec4 gain = simdSplat(scale);
    for (int j = 0; j < frames; ++j)
    {
        const ZQ_Vec4 y = chains.run(_mm_load_ps(in + 4 * j));
        const ZQ_Vec4 sum = simdMul(simdAdd(y, _mm_movehl_ps(delayed, delayed)), gain);
        left[j * stride] = simdFirstLane(sum);
        right[j * stride] = simdFirstLane(simdSplatLane1(sum));
        delayed = y;
    }
    memory.delayedPath1 = delayed;
    chains.storeInto(memory);
}

void runUpStage(StageMemory& memory, const CoefficientSet& set, float* out, const float* left,
                const float* right, int stride, int frames)
{
    if (set.sections == 6)
        upStage<6>(memory, set, out, left, right, stride, frames);
    else
        upStage<2>(memory, set, out, left, right, stride, frames);
}

void runDownStage(StageMemory& memory, const CoefficientSet& set, const float* in, float* left, float* right,
                  int stride, int frames, float scale)
{
    if (set.sections == 6)
        downStage<6>(memory, set, in, left, right, stride, frames, scale);
    else
        downStage<2>(memory, set, in, left, right, stride, frames, scale);
}

void interleave(float* out, const float* left, const float* right, int n)
{
    for (int i = 0; i < n; ++i)
    {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}

void deinterleave(float* left, float* right, const float* in, int n)
{
    for (int i = 0; i < n; ++i)
    {
        left[i] = in[2 * i];
        right[i] = in[2 * i + 1];
    }
}
} // namespace

void ZQ_Polyphase::upsample_Interleave(float* out, const float* left, const float* right, int n, int factor)
{
    const int stages = stagesForFactor(factor);
    if (stages < 0)
        ZQ_STD::logPrintf(
            "The given oversampling factor %d has not been implemented for upsample_Interleave()", factor);
    if (stages <= 0)
    {
        interleave(out, left, right, n);
        return;
    }

    const CoefficientSet& set = fullQuality || factor >= 16 ? primarySet : lightSet;
    // Stage s turns m = 2^s n frames into 2m, written at the start of the last 2m frames of out, so
    // the final stage fills out from its start.
    const float* input = nullptr;
    for (int s = 0; s < stages; ++s)
    {
        const int frames = n << s;
        float* output = out + 2 * (factor * n - 2 * frames);
        if (s == 0)
            runUpStage(up[0], set, output, left, right, 1, frames);
        else
            runUpStage(up[s], set, output, input, input + 1, 2, frames);
        input = output;
    }
}

void ZQ_Polyphase::downsample_DeInterleave(float* left, float* right, float* in, int n, int factor)
{
    const int stages = stagesForFactor(factor);
    if (stages < 0)
        ZQ_STD::logPrintf(
            "The given oversampling factor %d has not been implemented for downsample_DeInterleave()",
            factor);
    if (stages <= 0)
    {
        deinterleave(left, right, in, n);
        return;
    }
    if (std::bit_cast<std::uintptr_t>(in) % 16 != 0)
    {
        ZQ_STD::logPrintf("Assert failed at %s line %d: %s", __FILE__, __LINE__, "bad memory alignment");
        return;
    }

    const CoefficientSet& set = fullQuality || factor >= 16 ? primarySet : alternativeSet;
    for (int s = stages - 1; s > 0; --s)
        runDownStage(down[s], set, in, in, in + 1, 2, n << s, 1.0f);
    runDownStage(down[0], set, in, left, right, 1, n, 1.0f / factor);
}

bool ZQ_Polyphase::hasFiniteState(int factor) const
{
    // x * 0 is 0 for every finite x and NaN otherwise, so one sum tells for all lanes of all sections.
    const ZQ_Vec4 zero = simdSplat(0.0f);
    ZQ_Vec4 sum = zero;
    const auto add = [&](const StageMemory& memory)
    {
        for (int s = 0; s < maxSections; ++s)
            sum = simdAdd(sum, simdAdd(simdMul(memory.previousInput[s], zero),
                                       simdMul(memory.previousOutput[s], zero)));
        sum = simdAdd(sum, simdMul(memory.delayedPath1, zero));
    };
    for (int s = 0; s < stagesForFactor(factor); ++s)
    {
        add(up[s]);
        add(down[s]);
    }
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, sum);
    return lanes[0] + lanes[1] + lanes[2] + lanes[3] == 0.0f;
}

bool ZQ_Polyphase::isAtRest(int factor) const
{
    for (int s = 0; s < stagesForFactor(factor); ++s)
        if (!hasOnlyZeroBits(up[s]) || !hasOnlyZeroBits(down[s])) return false;
    return true;
}

void ZQ_Polyphase::reset()
{
    for (int s = 0; s < maxStages; ++s)
        up[s] = down[s] = StageMemory{};
}
