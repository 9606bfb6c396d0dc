#pragma once
// The root module of every instance, "main: Main Output": runs the tree once per chunk, provides four
// modulation sources fed by MIDI controllers (mod wheel, pitch bend, controllers A and B), smoothed
// per block, the output level and the "Randomize" button.
#include "engine/ZQ_CircuitObject.h"

class ZQ_MainLoopCircuit : public ZQ_CircuitObject
{
  public:
    static constexpr int numLevels = 4;
    static constexpr int numOwnParameters = 3;
    // Below this a level counts as arrived (16385 x 2^-28).
    static constexpr float arrivedDistance = 16385.0f / 268435456.0f;

    struct Levels
    {
        float target[numLevels];
        float current[numLevels];
        float increment[numLevels];
        // Leading values of every level row that repeat the resting levels (0: none known).
        int32_t heldValues;
    };

    struct Area
    {
        float random;
        int32_t randomize;
        int32_t firstLevelRow;
    };

    ZQ_MainLoopCircuit(ZQ_AudioManServices* audioMan, int32_t channels);

    int32_t getDataSize() override;
    int32_t getParamBlockSize() override;
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override;
    int32_t getValueStrings(int32_t localIndex, const ZQ_ValueName** list) override;
    void* getParameterPointer(int32_t localIndex) override;
    void parameterChanged(int32_t* localIndex, float* value, float* aux) override;
    ZQ_ProcessFunction getProcessFunction(ZQ_RenderContext* context) override;
    void getModSourceInfo(int32_t outputIndex, ZQ_ModSourceInfo* info) override;
    void initialize(ZQ_RenderContext* context) override;
    void handleMidiEvent(int32_t type, int32_t channel, float number, float value, int32_t time) override;

    virtual int32_t getNumCircuitParameters();
    virtual void setProcessMode(int32_t mode);
    virtual float getOutputLevel();
    virtual void setOutputLevelFixed(bool on);

    const Levels* getLevels() const;

    // Process mode 1: runs the run list built by runModules.
    static void runListCallback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                ZQ_RenderContext* context);
    // Process mode 0: runs every index-list entry.
    static void plainCallback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                              ZQ_RenderContext* context);

  private:
    Area* getArea() const;
    void storeCall(int32_t start, int32_t count);
    static bool levelsHeld(const Levels& levels, int32_t start, int32_t count);
    void smoothLevels(int32_t start, int32_t count, ZQ_RenderContext* context);
    void smoothLevelsPlain(int32_t start, int32_t count, ZQ_RenderContext* context);
    float* levelRow(int32_t j, ZQ_RenderContext* context) const;

    float outputLevel = 0.0f;
    int32_t processMode = 1;
    uint8_t outputLevelFixed = 0;
};
