#pragma once
// "ZOFc": the stereo compressor that is the whole tree of the plug-in identifier 'ZOFc'. Peak or RMS
// detection, from the compressed signal (feedback) or from the input (feed-forward), with a soft
// knee, a side-chain low cut, automatic make-up gain and asymmetric soft saturation. In place in the
// chunk buffer: two channels in, two out.
#include "effect/ZQ_StereoBiquad.h"
#include "engine/ZQ_AudioObject.h"

#include <cstdint>

// One channel copy's state.
struct ZQ_CompressorVoice
{
    int32_t reset; // the next call starts from cleared filters, envelope and detector
    ZQ_StereoBiquad sideChainFilter;
    ZQ_StereoBiquad coefficientCopy; // mirrors the side chain's coefficients; never filters
    float envelope;
    float detector;
    float meanSquare;
    float spare[3];
    int32_t silence; // 0 sound, 1 silent input seen, 2 stopped
};
static_assert(sizeof(ZQ_CompressorVoice) == 144);

// The parameter block: parameter i at 4 i.
struct ZOFcParams
{
    int32_t type;
    float compression;
    float threshold;
    float attack;
    float release;
    float input;
    float output;
    float inMeter;
    float outMeter;
    float sat;
    float lowCut;
    float window;
    float satRange;
    float knee;
    int32_t autoMakeUp;
};
static_assert(sizeof(ZOFcParams) == 60);

class ZOFc final : public ZQ_AudioObject
{
  public:
    static constexpr int32_t numOwnParameters = 15;
    static constexpr int32_t outMeterIndex = 8;

    enum Type : int32_t
    {
        peakFeedback = 0,
        rmsFeedback = 1,
        peakFeedForward = 2,
        rmsFeedForward = 3,
    };

    ZOFc(ZQ_AudioManServices* audioMan, const char* name);
    ~ZOFc() override;

    // Live ZOFc modules in the process.
    static int32_t getLiveCount();

    int32_t getDataSize() override;
    int32_t getParamBlockSize() override;
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override;
    void* getParameterPointer(int32_t localIndex) override;
    // Also requests a reset of every channel copy: a new detector starts from a clean state.
    ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext* context) override;
    void prepare() override;
    void initialize(ZQ_RenderContext* context) override;
    void handleGateEvent(int32_t* voice, int32_t* gate, float* value) override;

    static void compressPeakFeedback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                     ZQ_RenderContext* context);
    static void compressRmsFeedback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                    ZQ_RenderContext* context);
    static void compressPeakFeedForward(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                        ZQ_RenderContext* context);
    static void compressRmsFeedForward(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                       ZQ_RenderContext* context);

    // 110 * 2^((note - 69) / 12) with the fast power of two: note 69 is 110 Hz.
    static float pitchToFrequencyFast(float note);
    // Sine (returned) and cosine by polynomials without range reduction: for |x| up to about pi.
    static double fastSinCos(double x, double* cosine);

  private:
    void requestReset();
    void setOutMeter(float value);
    template <bool Rms, bool FeedForward>
    static void compress(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context);
};
