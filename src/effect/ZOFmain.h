#pragma once
// The four-line delay engine "ZOF2: ZOF2": owns the four lines (ZOFchannel) and runs them with the
// feedback matrix, two effect slots, two compressors, grain and diffusor settings and input shaping in
// one block process. Lines have no process of their own; the engine reaches their parameters through
// pointers in its parameter block and their states through its state record.
#include "engine/ZQ_AudioObject.h"

class ZOFchannel;
struct ZOFchannelState;
struct ZOFmainState;

class ZOFmain : public ZQ_AudioObject
{
  public:
    static constexpr int32_t parameterCount = 80;
    static constexpr int32_t paramSlots = 90;
    static constexpr int32_t lineCount = 4;
    // Slots 0 to 7 hold the four line parameter-block pointers.
    static constexpr int32_t sampleRateSlot = 13;
    static constexpr int32_t modulationRouteSlot = 80;
    static constexpr int32_t defaultSampleRate = 48000;

    ZOFmain(ZQ_AudioManServices* audioMan, const char* name);
    ~ZOFmain() override;

    int32_t getDataSize() override;
    int32_t getParamBlockSize() override;
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override;
    void* getParameterPointer(int32_t localIndex) override;
    // Prepares first, so the process never meets memory of an older sample rate.
    ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext* context) override;
    // Main thread, audio stopped: builds or keeps the granulators and diffusor stages, refreshes the
    // line filter references and meter coefficients and requests a reset.
    void prepare() override;
    void makeResident() override;
    void initialize(ZQ_RenderContext* context) override;

    // Creates the lines "ZOFc1: DelayLine1" to "ZOFc4: DelayLine4" as children, in line order.
    void createLines();
    ZOFchannel* getLine(int32_t index) const;
    // A line's prepare announces its parameter block and the state of its first copy.
    void attachLine(int32_t index, void* lineParameters, ZOFchannelState* lineState);

    ZOFmainState* getEngineState(int32_t copy);
    void* getLineParameters(int32_t index);

    static void processBlock(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                             ZQ_RenderContext* context);

  private:
    void releaseSlotMemory();
    void buildSlotMemory(ZOFmainState* state, uint64_t granulatorLength, int32_t stageLength);
    void setMeterCoefficients(ZOFmainState* state, float sampleRate);

    ZOFchannel* lines[lineCount] = {};
};
