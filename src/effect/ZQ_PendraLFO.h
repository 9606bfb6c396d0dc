#pragma once
// A low-frequency oscillator as a modulation source: eight fixed waveforms and a user waveform of up
// to 32 steps, free or locked to the host tempo or to fixed periods, restarted by gates or every N bars,
// with fade-in, depth and rate modulation and an output smoother. One value per 4 samples.
#include "engine/ZQ_AudioObject.h"

class ZQ_PendraLFO : public ZQ_AudioObject
{
  public:
    static constexpr int32_t numOwnParameters = 18;
    static constexpr int32_t maxSteps = 32;
    enum Parameter : int32_t
    {
        kSync,
        kTrig,
        kWave,
        kPhase,
        kValueMeter,
        kRate,
        kAmp,
        kSlew,
        kNumSteps,
        kSteps,
        kRunning,
        kUserWaveMode,
        kUseStepEdit,
        kDelay,
        kDepthModSource,
        kDepthModAmount,
        kFreqModSource,
        kFreqModAmount
    };
    enum Wave : int32_t
    {
        kSine,
        kTriangle,
        kSawUp,
        kSawDown,
        kSquareHighLow,
        kSquareLowHigh,
        kRandomHold,
        kRandomGlide,
        kUser
    };
    static constexpr int32_t triggerGate = -1;
    static constexpr int32_t triggerFree = 0;

    struct Parameters
    {
        int32_t sync, trig, wave;
        float phase; // percent
        int32_t sourceBase;
        float rate, amp;
        int32_t slew;
        float fastCoefficient, slowCoefficient;
        int32_t variant;
        float delay, depthModAmount;
        int32_t depthModSource;
        float freqModAmount;
        int32_t freqModSource;
        const uint32_t* usageWord;
        uint32_t usageBit;
        float steps[maxSteps];
        int32_t numSteps, userWaveMode;
        uint8_t recomputeCoefficients;
    };

    struct Voice
    {
        double phase; // cycles, not wrapped
        float fadeIn;
        int32_t barCount;
        float lastOutput;
        float slewBand, slewOut;
        float value0, value1; // random pair, or current and previous step
        int32_t stepIndex;
        int32_t slewReset;
        int64_t lastBarPosition;
    };

    ZQ_PendraLFO(ZQ_AudioManServices* audioMan, const char* name);

    int32_t getDataSize() override;
    int32_t getParamBlockSize() override;
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override;
    void* getParameterPointer(int32_t localIndex) override;
    void parameterChanged(int32_t* localIndex, float* value, float* aux) override;
    bool resetComplexParameter(int32_t localIndex) override;
    ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext* context) override;
    void prepare() override;
    void getModSourceInfo(int32_t outputIndex, ZQ_ModSourceInfo* info) override;
    void initialize(ZQ_RenderContext* context) override;
    void handleGateEvent(int32_t* voice, int32_t* gate, float* value) override;

    virtual void clearSteps();

    float getValueMeter() const { return valueMeter; }
    float getRunningMeter() const { return runningMeter; }

    // Cycles per second of a Sync value at a tempo and rate multiplier of 1 (fixed periods ignore the
    // tempo); values outside the list count as its nearest end.
    static double syncFrequency(int32_t sync, double tempo);

    static void processLfo(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context);

  private:
    void restartVoice(Voice* voice, const Parameters* params);
    // Writes n raw waveform values; h is the start phase in [0, 1), v the phase step per value.
    void renderWave(Voice* voice, const Parameters* params, float* out, int32_t n, double h, double v,
                    float a, bool first);

    float valueMeter = 0.0f;
    float runningMeter = 0.0f;
    float useStepEdit = 0.0f;
    int64_t lastPosition = 0;
};
