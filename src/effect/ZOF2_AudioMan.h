#pragma once
// The product's audio manager, the one object every plug-in adapter creates per instance. One class
// serves two identifiers: 'ZOF2', the four-line delay with its modulators and the output clipper, and
// 'ZOFc', the stereo compressor alone (which has no plug-in definition).
#include "audioman/ZQ_AudioMan.h"

#include <atomic>
#include <cstdint>

class ZOFmain;

class ZOF2_AudioMan : public ZQ_AudioMan
{
  public:
    static constexpr int32_t audioChannels = 10;
    static constexpr int32_t versionMajor = 2, versionMinor = 5, versionPatch = 0;
    static constexpr int32_t versionCode = versionMajor << 16 | versionMinor << 8 | versionPatch;
    static constexpr int32_t matrixSlots = 4;

    // "2.5.0": the product version as every plug-in format reports it.
    static const char* versionText();

    // The neutral state of loadInitState and the initial sound of setInitialState.
    static const char* const initStateText;
    static const char* const initialStateText;

    explicit ZOF2_AudioMan(int32_t pluginID);
    ~ZOF2_AudioMan() override;

    void loadInitState(const char* author) override;
    void createModules() override;
    void setupParameterAttributes() override;
    void setInitialState() override;
    // The base reset, then the output follower's coefficients for the sample rate.
    void reset() override;
    // The base load, then Panic released: a momentary control that no state holds, which a host
    // comparing or recording parameters must not see held after a load.
    void setStateInfo(const char* text, int32_t length, int32_t mode) override;
    // The base measurement; for the output (kind 1) the meter then shows the follower's level.
    void measureLevels(int32_t kind, int32_t channels, int32_t numSamples) override;

    // The output follower: its linear level and whether its last step rose or held.
    float getOutputLevel() const { return outputLevel; }
    bool isOutputRising() const { return outputRising != 0.0f; }

    // The tail the adapters report, in samples; infiniteTail while the echoes sustain themselves.
    // It is the engine's estimate of its last run with a quarter more room, and it moves only when
    // the estimate leaves that room or falls below half of it, so that modulated delay times do not
    // make hosts ask again on every block.
    static constexpr uint32_t infiniteTail = UINT32_MAX;
    uint32_t getReportedTail() const { return reportedTail.load(std::memory_order_relaxed); }
    // Audio thread, after a block: true when the reported tail moved.
    bool updateReportedTail();

  private:
    void createDelayTree();
    uint32_t estimatedTail();
    void setClipperParameter(const ZQ_ParameterInfo* info, float value);

    float outputLevel = 0.0f;
    float outputAttack = 1.0f;
    float outputRelease = 1.0f;
    float outputRising = 1.0f;
    ZOFmain* delayEngine = nullptr;
    std::atomic<uint32_t> reportedTail{0};
};
