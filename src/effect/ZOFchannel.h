#pragma once
// One of the engine's four delay lines, "ZOFc1: DelayLine1" to "ZOFc4: DelayLine4". It has no process
// of its own: its prepare owns the ring and hands its parameter block and state to the engine, whose
// block process runs the line.
#include "engine/ZQ_AudioObject.h"

class ZOFmain;
struct ZOFchannelState;

class ZOFchannel : public ZQ_AudioObject
{
  public:
    static constexpr int32_t parameterCount = 31;
    static constexpr int32_t paramSlots = 30;
    static constexpr int32_t rmsIndex = 30; // the meter lives in the state, not in the block
    static constexpr int32_t baseRingLength = 262144;
    static constexpr float minimumDelay = 17.0f;

    ZOFchannel(ZQ_AudioManServices* audioMan, const char* name, int32_t lineIndex, ZOFmain* engine);
    ~ZOFchannel() override;

    int32_t getDataSize() override;
    int32_t getParamBlockSize() override;
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override;
    void* getParameterPointer(int32_t localIndex) override;
    ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext* context) override;
    // Main thread, audio stopped: keeps a ring long enough for the sample rate, else replaces it.
    void prepare() override;
    void makeResident() override;
    void initialize(ZQ_RenderContext* context) override;

    int32_t getLineIndex() const { return lineIndex; }
    ZOFmain* getEngine() const { return engine; }
    ZOFchannelState* getLineState(int32_t copy);

    // 2^18 samples, doubled for each halving that brings the rate to 65 kHz or below.
    static int32_t ringLengthFor(double sampleRate);

  private:
    void freeRing(ZOFchannelState* state);
    void allocateRing(ZOFchannelState* state, int32_t length);

    int32_t lineIndex;
    ZOFmain* engine;
};
