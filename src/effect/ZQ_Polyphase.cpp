#include "effect/ZQ_Polyphase.h"

#include "effect/ZOF_CpuFeatures.h"
#include "effect/ZOF_ExactSilence.h"
#include "foundation/ZQ_Log.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

// Allpass coefficients of one half-band design, one vector per section pair: {c[2i], c[2i], c[2i+1],
// c[2i+1]}, so that path 0 (even indices) and path 1 (odd indices) advance together for both channels.
struct ZQ_PolyphaseCoefficientSet
{
    int sections;
    alignas(16) float lanes[ZQ_Polyphase::maxSections][4];
};

namespace
{
using StageMemory = ZQ_Polyphase::StageMemory;
using CoefficientSet = ZQ_PolyphaseCoefficientSet;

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

// One section of both paths for one stereo frame: y = (x - y_prev) c + x_prev, the product rounded
// before the sum.
struct Sse2Code
{
    static constexpr bool wide = false;

    static ZQ_Vec4 section(ZQ_Vec4 x, ZQ_Vec4 previousOutput, ZQ_Vec4 c, ZQ_Vec4 previousInput)
    {
        return simdAdd(simdMul(simdSub(x, previousOutput), c), previousInput);
    }
};

// The AVX code's: the product fused into the sum, as the wavefronts take it.
struct AvxCode
{
    static constexpr bool wide = true;

    ZOF_TARGET_AVX static ZQ_Vec4 section(ZQ_Vec4 x, ZQ_Vec4 previousOutput, ZQ_Vec4 c, ZQ_Vec4 previousInput)
    {
        return _mm_fmadd_ps(simdSub(x, previousOutput), c, previousInput);
    }
};

// Both paths of one stage for one stereo frame, section after section.
template <int Sections, class Code> struct AllpassChains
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
            const ZQ_Vec4 y = Code::section(x, previousOutput[s], c[s], previousInput[s]);
            previousInput[s] = x;
            previousOutput[s] = y;
            x = y;
        }
        return x;
    }
};

// The input frames of a stage on the way up: frame i is gain x (left[i * stride], right[i * stride]),
// for both paths.
struct StageInput
{
    const float* left;
    const float* right;
    int stride;
    float gain;

    ZQ_Vec4 frame(int i) const
    {
        const float l = left[i * stride];
        const float r = right[i * stride];
        return simdMul(simdSet4(l, r, l, r), simdSplat(gain));
    }
};

// The two output frames of each input frame (path 0 first) go to out[4i .. 4i + 3]. Input lying in the
// tail of out is read before the writes reach it.
template <int Sections, class Code>
void upStage(StageMemory& memory, const CoefficientSet& set, float* out, StageInput in, int frames)
{
    AllpassChains<Sections, Code> chains(set, memory);
    for (int i = 0; i < frames; ++i)
        simdStore(out + 4 * i, chains.run(in.frame(i)));
    chains.storeInto(memory);
}

// Pairs of frames from in[4j .. 4j + 3] (aligned): path 0 takes the first, path 1 the second; output
// frame j is path 0's output plus path 1's of the previous pair, times scale. Writing in place at the
// head of in stays behind the reads.
template <int Sections, class Code>
void downStage(StageMemory& memory, const CoefficientSet& set, const float* in, float* left, float* right,
               int stride, int frames, float scale)
{
    AllpassChains<Sections, Code> chains(set, memory);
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

// Sections [from, to) of both paths on one frame, kept in the stage's memory: the operations of
// AllpassChains::run.
template <class Code>
ZQ_Vec4 runSections(StageMemory& memory, const CoefficientSet& set, int from, int to, ZQ_Vec4 x)
{
    for (int s = from; s < to; ++s)
    {
        const ZQ_Vec4 y =
            Code::section(x, memory.previousOutput[s], _mm_load_ps(set.lanes[s]), memory.previousInput[s]);
        memory.previousInput[s] = x;
        memory.previousOutput[s] = y;
        x = y;
    }
    return x;
}

// The six sections of both paths of one stage as a wavefront in three eight-float registers: register
// j holds section j in its low half and section j + 3 in its high half, and at step i section s works
// on frame i - s. Every section then takes its input from the step before, so the three registers
// advance independently, each lane doing the operations of AllpassChains<6, AvxCode>: the same bits.
// Frame i leaves the last section at step i + lag.
constexpr int lag = 5;

ZOF_TARGET_AVX inline __m256 pairOf(ZQ_Vec4 low, ZQ_Vec4 high)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
}

struct WideCoefficients
{
    __m256 c[3];

    ZOF_TARGET_AVX inline explicit WideCoefficients(const CoefficientSet& set)
    {
        for (int j = 0; j < 3; ++j)
            c[j] = pairOf(_mm_load_ps(set.lanes[j]), _mm_load_ps(set.lanes[j + 3]));
    }
};

struct Wavefront
{
    __m256 previousInput[3];
    __m256 previousOutput[3];

    ZOF_TARGET_AVX inline void load(const StageMemory& memory)
    {
        for (int j = 0; j < 3; ++j)
        {
            previousInput[j] = pairOf(memory.previousInput[j], memory.previousInput[j + 3]);
            previousOutput[j] = pairOf(memory.previousOutput[j], memory.previousOutput[j + 3]);
        }
    }

    ZOF_TARGET_AVX inline void storeInto(StageMemory& memory) const
    {
        for (int j = 0; j < 3; ++j)
        {
            memory.previousInput[j] = _mm256_castps256_ps128(previousInput[j]);
            memory.previousInput[j + 3] = _mm256_extractf128_ps(previousInput[j], 1);
            memory.previousOutput[j] = _mm256_castps256_ps128(previousOutput[j]);
            memory.previousOutput[j + 3] = _mm256_extractf128_ps(previousOutput[j], 1);
        }
    }

    // Section 0 takes x, section 3 what section 2 gave, the others what the register before gave.
    // Returns the last section's output, of frame i - lag.
    ZOF_TARGET_AVX inline ZQ_Vec4 step(ZQ_Vec4 x, const WideCoefficients& set)
    {
        const __m256 in[3] = {pairOf(x, _mm256_castps256_ps128(previousOutput[2])), previousOutput[0],
                              previousOutput[1]};
        for (int j = 0; j < 3; ++j)
        {
            previousOutput[j] =
                _mm256_fmadd_ps(_mm256_sub_ps(in[j], previousOutput[j]), set.c[j], previousInput[j]);
            previousInput[j] = in[j];
        }
        return _mm256_extractf128_ps(previousOutput[2], 1);
    }
};

// Sections s and up take the frames that a wavefront memory still owes them: the memory then holds
// every section after the same frames.
template <class Code> void alignWavefront(StageMemory& memory, const CoefficientSet*& wavefront)
{
    if (!wavefront) return;
    for (int s = lag; s > 0; --s)
        runSections<Code>(memory, *wavefront, s, lag + 1, memory.previousOutput[s - 1]);
    wavefront = nullptr;
}

// One stage fed a frame at a time, handing the last section's output of each frame to
// out.output(i, y) in order. From a memory that every section has taken, the first `lag` frames fill
// the wavefront through the memories; a wavefront memory goes on at once, the outputs of the frames it
// owes passed over, since the pass before gave them. finish() leaves the memory a wavefront and gives
// the last frames' outputs from a copy stepped on: the sections below the last one take frames that
// are not there, which reach the last one only later.
template <class Output> struct StageStream
{
    StageMemory& memory;
    const CoefficientSet*& wavefront;
    const CoefficientSet& set;
    const WideCoefficients& wide;
    Output& out;
    Wavefront wave;  // loaded once filled: a pass takes 2 lag frames or more, so finish() finds it so
    int fed = 0;     // frames in the wavefront, owed ones included
    int owed = 0;    // outputs still to pass over
    int emitted = 0; // outputs given

    ZOF_TARGET_AVX inline StageStream(StageMemory& memory, const CoefficientSet*& wavefront,
                                      const CoefficientSet& set, const WideCoefficients& wide, Output& out)
        : memory(memory), wavefront(wavefront), set(set), wide(wide), out(out)
    {
        if (wavefront != &set) alignWavefront<AvxCode>(memory, wavefront);
        if (!wavefront) return;
        wave.load(memory);
        fed = owed = lag;
    }

    ZOF_TARGET_AVX inline bool filled() const { return fed >= lag; }
    // Filled and nothing owed: every step gives an output.
    ZOF_TARGET_AVX inline bool settled() const { return fed >= lag && owed == 0; }
    // Going on from a wavefront, before the first step.
    ZOF_TARGET_AVX inline bool resumed() const { return owed == lag; }

    // Passes over one owed output.
    ZOF_TARGET_AVX inline void skip(ZQ_Vec4 x)
    {
        wave.step(x, wide);
        --owed;
    }

    ZOF_TARGET_AVX inline void feed(ZQ_Vec4 x)
    {
        if (!filled())
        {
            runSections<AvxCode>(memory, set, 0, lag - fed, x);
            if (++fed == lag) wave.load(memory);
            return;
        }
        if (owed > 0)
        {
            wave.step(x, wide);
            --owed;
            ++fed;
            return;
        }
        step(x);
    }

    // Once settled.
    ZOF_TARGET_AVX inline void step(ZQ_Vec4 x)
    {
        out.output(emitted++, wave.step(x, wide));
        ++fed;
    }

    ZOF_TARGET_AVX inline void finish()
    {
        wave.storeInto(memory);
        wavefront = &set;
        Wavefront rest = wave;
        for (int s = 0; s < lag; ++s)
            out.output(emitted++, rest.step(_mm_setzero_ps(), wide));
    }
};

// Interleaved 2x frames from the stage's two outputs per frame.
struct UpOutput
{
    float* out;

    ZOF_TARGET_AVX inline void output(int i, ZQ_Vec4 y) const { simdStore(out + 4 * i, y); }
};

// Frame j of the stage below: path 0's output plus path 1's of the frame before, times gain.
struct DownOutput
{
    float* left;
    float* right;
    int stride;
    ZQ_Vec4 gain;
    ZQ_Vec4 delayed;

    ZOF_TARGET_AVX inline void output(int j, ZQ_Vec4 y)
    {
        const ZQ_Vec4 sum = simdMul(simdAdd(y, _mm_movehl_ps(delayed, delayed)), gain);
        left[j * stride] = simdFirstLane(sum);
        right[j * stride] = simdFirstLane(simdSplatLane1(sum));
        delayed = y;
    }
};

// Upsampling into the next stage: the two output frames of each frame go on as its input frames.
template <class Next> struct UpIntoNext
{
    Next& next;

    ZOF_TARGET_AVX inline void output(int, ZQ_Vec4 y)
    {
        next.feed(_mm_movelh_ps(y, y));
        next.feed(_mm_movehl_ps(y, y));
    }
};

// Downsampling into the next stage: its frames go on in pairs. (The stages between take no gain: the
// scaling by 1 would change no bit of a sum, which is never a denormal or a signalling NaN.)
template <class Next> struct DownIntoNext
{
    Next& next;
    ZQ_Vec4 delayed;
    ZQ_Vec4 first = _mm_setzero_ps();

    ZOF_TARGET_AVX inline void output(int j, ZQ_Vec4 y)
    {
        const ZQ_Vec4 sum = simdAdd(y, _mm_movehl_ps(delayed, delayed));
        delayed = y;
        if (j % 2 == 0)
            first = sum;
        else
            next.feed(_mm_movelh_ps(first, sum));
    }
};

// Shorter runs than this take the four-float stages.
constexpr int minimumWideFrames = 2 * lag;

ZOF_TARGET_AVX inline void upStageWide(StageMemory& memory, const CoefficientSet*& wavefront,
                                       const CoefficientSet& set, float* out, StageInput in, int frames)
{
    const WideCoefficients wide(set);
    UpOutput output{out};
    StageStream<UpOutput> stage{memory, wavefront, set, wide, output};
    int i = 0;
    for (; i < frames && !stage.settled(); ++i)
        stage.feed(in.frame(i));
    for (; i < frames; ++i)
        stage.step(in.frame(i));
    stage.finish();
}

ZOF_TARGET_AVX inline void downStageWide(StageMemory& memory, const CoefficientSet*& wavefront,
                                         const CoefficientSet& set, const float* in, float* left,
                                         float* right, int stride, int frames, float scale)
{
    const WideCoefficients wide(set);
    DownOutput output{left, right, stride, simdSplat(scale), memory.delayedPath1};
    StageStream<DownOutput> stage{memory, wavefront, set, wide, output};
    int j = 0;
    for (; j < frames && !stage.settled(); ++j)
        stage.feed(_mm_load_ps(in + 4 * j));
    for (; j < frames; ++j)
        stage.step(_mm_load_ps(in + 4 * j));
    stage.finish();
    memory.delayedPath1 = output.delayed;
}

// Two stages in one pass, the first's output going straight into the second, so that their recursions
// run side by side: frames of left and right up to 4 frames each in out. Flattened, as the one-stage
// passes are (below), for the four-float code they reach.
ZOF_TARGET_AVX __attribute__((flatten)) void
upTwoStagesWide(StageMemory& first, StageMemory& second, const CoefficientSet*& firstWavefront,
                const CoefficientSet*& secondWavefront, const CoefficientSet& set, float* out,
                const float* left, const float* right, float gain, int frames)
{
    const StageInput in{left, right, 1, gain};
    const WideCoefficients wide(set);
    UpOutput output{out};
    StageStream<UpOutput> last{second, secondWavefront, set, wide, output};
    UpIntoNext<StageStream<UpOutput>> into{last};
    StageStream<UpIntoNext<StageStream<UpOutput>>> stage{first, firstWavefront, set, wide, into};
    int i = 0;
    if (stage.resumed() && last.resumed())
    {
        // The first passes over what it owes; its next frames give the second what that owes.
        for (; i < lag; ++i)
            stage.skip(in.frame(i));
        for (; last.owed > 0; ++i, ++stage.emitted)
        {
            const ZQ_Vec4 y = stage.wave.step(in.frame(i), wide);
            last.skip(_mm_movelh_ps(y, y));
            if (last.owed > 0)
                last.skip(_mm_movehl_ps(y, y));
            else
                last.step(_mm_movehl_ps(y, y));
        }
    }
    for (; i < frames && !(stage.settled() && last.settled()); ++i)
        stage.feed(in.frame(i));
    stage.emitted += frames - i;
#pragma GCC unroll 2
    for (; i < frames; ++i, ++stage.fed)
    {
        const ZQ_Vec4 y = stage.wave.step(in.frame(i), wide);
        last.step(_mm_movelh_ps(y, y));
        last.step(_mm_movehl_ps(y, y));
    }
    stage.finish();
    last.finish();
}

// Two steps of a stage from in[0..7], summed with the step before into the pair the next stage takes.
ZOF_TARGET_AVX inline ZQ_Vec4 pairFrom(Wavefront& wave, const WideCoefficients& wide, ZQ_Vec4& delayed,
                                       const float* in)
{
    const ZQ_Vec4 y0 = wave.step(_mm_load_ps(in), wide);
    const ZQ_Vec4 y1 = wave.step(_mm_load_ps(in + 4), wide);
    const ZQ_Vec4 sum0 = simdAdd(y0, _mm_movehl_ps(delayed, delayed));
    const ZQ_Vec4 sum1 = simdAdd(y1, _mm_movehl_ps(y0, y0));
    delayed = y1;
    return _mm_movelh_ps(sum0, sum1);
}

// Two stages in one pass: pairs of in (4 frames each) to frames of left and right.
ZOF_TARGET_AVX __attribute__((flatten)) void
downTwoStagesWide(StageMemory& first, StageMemory& second, const CoefficientSet*& firstWavefront,
                  const CoefficientSet*& secondWavefront, const CoefficientSet& set, const float* in,
                  float* left, float* right, int frames, float scale)
{
    const WideCoefficients wide(set);
    DownOutput output{left, right, 1, simdSplat(scale), second.delayedPath1};
    StageStream<DownOutput> last{second, secondWavefront, set, wide, output};
    DownIntoNext<StageStream<DownOutput>> into{last, first.delayedPath1};
    StageStream<DownIntoNext<StageStream<DownOutput>>> stage{first, firstWavefront, set, wide, into};
    // Once both are settled and the next output of the first is the first of a pair, the steps go two
    // at a time.
    int j = 0;
    if (stage.resumed() && last.resumed())
    {
        // The first passes over what it owes; its next pairs give the second what that owes.
        for (; j < lag; ++j)
            stage.skip(_mm_load_ps(in + 4 * j));
        for (; last.owed > 0; j += 2, stage.emitted += 2)
            last.skip(pairFrom(stage.wave, wide, into.delayed, in + 4 * j));
    }
    for (; j < 2 * frames && !(stage.settled() && last.settled() && stage.emitted % 2 == 0); ++j)
        stage.feed(_mm_load_ps(in + 4 * j));
    const int paired = j;
#pragma GCC unroll 2
    for (; j + 1 < 2 * frames; j += 2, stage.fed += 2)
        last.step(pairFrom(stage.wave, wide, into.delayed, in + 4 * j));
    stage.emitted += j - paired;
    for (; j < 2 * frames; ++j)
        stage.feed(_mm_load_ps(in + 4 * j));
    stage.finish();
    last.finish();
    first.delayedPath1 = into.delayed;
    second.delayedPath1 = output.delayed;
}

// The two stages at the base rate run in one pass where both are wide.
bool takesTwoStagesInOnePass(const CoefficientSet& set, int frames, int stages)
{
    return stages >= 2 && set.sections == 6 && frames >= minimumWideFrames;
}

template <class Code>
void runUpStage(StageMemory& memory, const CoefficientSet*& wavefront, const CoefficientSet& set, float* out,
                const StageInput& in, int frames)
{
    if constexpr (Code::wide)
        if (set.sections == 6 && frames >= minimumWideFrames)
            return upStageWide(memory, wavefront, set, out, in, frames);
    alignWavefront<Code>(memory, wavefront);
    if (set.sections == 2)
        upStage<2, Code>(memory, set, out, in, frames);
    else
        upStage<6, Code>(memory, set, out, in, frames);
}

template <class Code>
void runDownStage(StageMemory& memory, const CoefficientSet*& wavefront, const CoefficientSet& set,
                  const float* in, float* left, float* right, int stride, int frames, float scale)
{
    if constexpr (Code::wide)
        if (set.sections == 6 && frames >= minimumWideFrames)
            return downStageWide(memory, wavefront, set, in, left, right, stride, frames, scale);
    alignWavefront<Code>(memory, wavefront);
    if (set.sections == 2)
        downStage<2, Code>(memory, set, in, left, right, stride, frames, scale);
    else
        downStage<6, Code>(memory, set, in, left, right, stride, frames, scale);
}

// A stage of the AVX code, the four-float code it reaches compiled into it for AVX and FMA.
ZOF_TARGET_AVX __attribute__((flatten)) void runUpStageAvx(StageMemory& memory,
                                                           const CoefficientSet*& wavefront,
                                                           const CoefficientSet& set, float* out,
                                                           const StageInput& in, int frames)
{
    runUpStage<AvxCode>(memory, wavefront, set, out, in, frames);
}

ZOF_TARGET_AVX __attribute__((flatten)) void
runDownStageAvx(StageMemory& memory, const CoefficientSet*& wavefront, const CoefficientSet& set,
                const float* in, float* left, float* right, int stride, int frames, float scale)
{
    runDownStage<AvxCode>(memory, wavefront, set, in, left, right, stride, frames, scale);
}

// One direction's stages of one call, in the code of one instruction set.
struct Stages
{
    StageMemory* memories;
    const CoefficientSet** wavefronts;
    const CoefficientSet& set;
    int count;
};

// Stage s turns m = 2^s n frames into 2m, written at the start of the last 2m frames of out, so the
// final stage fills out from its start.
template <class Code>
void upsampleStages(const Stages& stages, float* out, const StageInput& in, int n, int factor)
{
    constexpr auto runStage = Code::wide ? runUpStageAvx : runUpStage<Sse2Code>;
    const float* input = nullptr;
    int s = 0;
    if (Code::wide && takesTwoStagesInOnePass(stages.set, n, stages.count))
    {
        float* output = out + 2 * (factor * n - 4 * n);
        upTwoStagesWide(stages.memories[0], stages.memories[1], stages.wavefronts[0], stages.wavefronts[1],
                        stages.set, output, in.left, in.right, in.gain, n);
        input = output;
        s = 2;
    }
    for (; s < stages.count; ++s)
    {
        const int frames = n << s;
        float* output = out + 2 * (factor * n - 2 * frames);
        runStage(stages.memories[s], stages.wavefronts[s], stages.set, output,
                 s == 0 ? in : StageInput{input, input + 1, 2, 1.0f}, frames);
        input = output;
    }
}

template <class Code>
void downsampleStages(const Stages& stages, float* left, float* right, float* in, int n, float scale)
{
    constexpr auto runStage = Code::wide ? runDownStageAvx : runDownStage<Sse2Code>;
    const bool onePass = Code::wide && takesTwoStagesInOnePass(stages.set, n, stages.count);
    for (int s = stages.count - 1; s > (onePass ? 1 : 0); --s)
        runStage(stages.memories[s], stages.wavefronts[s], stages.set, in, in, in + 1, 2, n << s, 1.0f);
    if (onePass)
        downTwoStagesWide(stages.memories[1], stages.memories[0], stages.wavefronts[1], stages.wavefronts[0],
                          stages.set, in, left, right, n, scale);
    else
        runStage(stages.memories[0], stages.wavefronts[0], stages.set, in, left, right, 1, n, scale);
}

void interleave(float* out, const float* left, const float* right, int n, float gain)
{
    for (int i = 0; i < n; ++i)
    {
        out[2 * i] = left[i] * gain;
        out[2 * i + 1] = right[i] * gain;
    }
}

void deinterleave(float* left, float* right, const float* in, int n, float gain)
{
    for (int i = 0; i < n; ++i)
    {
        left[i] = in[2 * i] * gain;
        right[i] = in[2 * i + 1] * gain;
    }
}
} // namespace

void ZQ_Polyphase::upsample_Interleave(float* out, const float* left, const float* right, int n, int factor,
                                       float gain)
{
    const int stages = stagesForFactor(factor);
    if (stages < 0)
        ZQ_STD::logPrintf(
            "The given oversampling factor %d has not been implemented for upsample_Interleave()", factor);
    if (stages <= 0)
    {
        interleave(out, left, right, n, gain);
        return;
    }

    const Stages chain{up, upWavefront, fullQuality || factor >= 16 ? primarySet : lightSet, stages};
    const StageInput in{left, right, 1, gain};
    if (wideStages)
        upsampleStages<AvxCode>(chain, out, in, n, factor);
    else
        upsampleStages<Sse2Code>(chain, out, in, n, factor);
}

void ZQ_Polyphase::downsample_DeInterleave(float* left, float* right, float* in, int n, int factor,
                                           float gain)
{
    const int stages = stagesForFactor(factor);
    if (stages < 0)
        ZQ_STD::logPrintf(
            "The given oversampling factor %d has not been implemented for downsample_DeInterleave()",
            factor);
    if (stages <= 0)
    {
        deinterleave(left, right, in, n, gain);
        return;
    }
    if (std::bit_cast<std::uintptr_t>(in) % 16 != 0)
    {
        ZQ_STD::logPrintf("Assert failed at %s line %d: %s", __FILE__, __LINE__, "bad memory alignment");
        return;
    }

    const Stages chain{down, downWavefront, fullQuality || factor >= 16 ? primarySet : alternativeSet,
                       stages};
    // The last stage's 1 / factor and the gain in one product: for a gain that is a power of two, the
    // bits of the two in turn.
    const float scale = gain / float(factor);
    if (wideStages)
        downsampleStages<AvxCode>(chain, left, right, in, n, scale);
    else
        downsampleStages<Sse2Code>(chain, left, right, in, n, scale);
}

bool ZQ_Polyphase::hasFiniteState(int factor) const
{
    // x * 0 is 0 for every finite x and NaN otherwise, so one sum tells for all lanes of all sections.
    // The outputs tell for the inputs as well: a section takes its input and gives (x - y_prev) c +
    // x_prev from it in the same step, and with every c positive and finite a non-finite x, or x_prev,
    // or y_prev gives a non-finite output, so that no section holds a non-finite input without a
    // non-finite output.
    const ZQ_Vec4 zero = simdSplat(0.0f);
    ZQ_Vec4 sum = zero;
    const auto add = [&](const StageMemory& memory)
    {
        for (int s = 0; s < maxSections; ++s)
            sum = simdAdd(sum, simdMul(memory.previousOutput[s], zero));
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
    {
        up[s] = down[s] = StageMemory{};
        upWavefront[s] = downWavefront[s] = nullptr;
    }
}
