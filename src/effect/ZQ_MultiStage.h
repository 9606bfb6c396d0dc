#pragma once
// A multi-stage envelope as a modulation source: up to 33 points joined by curved segments, with a
// loop or sustain between two marked points, restarted by gate events and released when the gate
// closes. One output value per 4 samples; the time axis follows the host tempo or runs in seconds.
#include "engine/ZQ_MultiStageEnvelope.h"
#include "engine/ZQ_SegmentCubic.h"
#include "engine/ZQ_AudioObject.h"

class ZQ_MultiStage : public ZQ_AudioObject
{
  public:
    static constexpr int32_t numOwnParameters = 8;
    enum Parameter : int32_t
    {
        kTimeUnit,
        kEnvelope,
        kPhaseMeter,
        kVelocity,
        kAttack,
        kLoop,
        kRelease,
        kTrigger
    };
    enum TimeUnit : int32_t
    {
        kSixteenth,
        kQuarters,
        kNotes,
        kSeconds
    };
    enum Trigger : int32_t
    {
        kPoly,
        kSingle,
        kMono
    };
    enum KeyNotice : int32_t
    {
        kNoNotice,
        kFirstKeyDown,
        kLastKeyUp
    };

    struct Parameters
    {
        int32_t timeUnit;
        float velocity; // percent
        int32_t sourceIndex;
        float attack, loop, release; // speed exponents, base 2
        int32_t trigger;
        const uint32_t* usageWord;
        uint32_t usageBit;
    };

    struct Voice
    {
        int32_t restart;
        double phase;
        int32_t segment;
        float level; // before the velocity factor
        float velocity;
        int32_t gate; // 1 held, 0 release requested, -1 releasing
        int32_t released;
        ZQ_SegmentCubic cubic;
    };

    ZQ_MultiStage(ZQ_AudioManServices* audioMan, const char* name);

    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override;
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

    virtual void setDefaultEnvelope();
    // Sets point segment - 1's level and curve and makes the segment last `time` units, later segments
    // keeping their lengths. 0 and no change for a segment outside 1..33.
    virtual int32_t setSegment(int32_t segment, float level, float time, float curve, int32_t curveKind);
    // Sets the loop start (1-based, 0 keeps it), loop length (-1 keeps the end) and last point (0 or
    // less keeps it). 0 and no change when out of range.
    virtual int32_t setMarks(int32_t loopStartOneBased, int32_t loopLength, int32_t lastPoint);
    // "setSegment" and "setMarks" for scripts.
    ZQ_AudioObjectMethod* getObjectMethod(const char* name, int32_t parts) override;

    const ZQ_MultiStageEnvelope& getEnvelope() const { return envelope; }
    float getPhaseMeter() const { return phaseMeter; }

    static void processMultiStage(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                  ZQ_RenderContext* context);

  private:
    void restartVoice(int32_t copy, float velocity);
    void releaseVoice(int32_t copy);
    void render(Voice* voice, const Parameters* params, float* out, int32_t count,
                const ZQ_RenderContext* context);

    int64_t lastPosition = -1;
    int32_t lastStart = -1;
    float phaseMeter = 0.0f;
    int32_t keyNotice = kNoNotice;
    ZQ_MultiStageEnvelope envelope;
};
