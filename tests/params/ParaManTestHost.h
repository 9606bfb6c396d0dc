#pragma once
// A stand-in audio manager for parameter manager tests: the main-loop circuit with the parameter
// manager as its first module and a test module behind it, answering the parameter provider through
// the parameter manager.
#include "../engine/EngineTestHost.h"

#include "params/ZQ_ParaMan.h"

#include <string>
#include <utility>
#include <vector>

// A module with one parameter of each kind the set path treats differently.
class TestModule : public ZQ_AudioObject
{
  public:
    enum Local : int32_t
    {
        Gain,
        Mode,
        Phase,
        Source,
        Amount,
        Label,
        Count
    };

    struct Block
    {
        float gain;
        int32_t mode;
        float phase;
        int32_t source;
        float amount;
        char label[16];
    };

    explicit TestModule(ZQ_AudioManServices* audioMan, const char* name = "Test: Test Module")
        : ZQ_AudioObject(audioMan, name)
    {
        numParameters = Count;
        describe(Gain, "Gain", "Gain", ZQ_PARAM_FLOAT, 0, 1, 0, ZQ_PF_SMOOTHED | ZQ_PF_AUTOMATABLE);
        describe(Mode, "Mode", "Mode", ZQ_PARAM_INTEGER, 0, 10, 0, ZQ_PF_AUTOMATABLE | ZQ_PF_NOTIFY_CHANGE);
        describe(Phase, "Phase", "Phase", ZQ_PARAM_FLOAT, 0, 360, 350, ZQ_PF_SMOOTHED | ZQ_PF_CYCLIC);
        describe(Source, "Src", "Mod Source", ZQ_PARAM_INTEGER, 0, 0, 0, ZQ_PF_MOD_SOURCE);
        describe(Amount, "Amt", "Amount", ZQ_PARAM_FLOAT, 0, 10, 5, ZQ_PF_AUTOMATABLE);
        describe(Label, "Label", "Label", ZQ_PARAM_TEXT, 0, 16, 0, 0);
    }

    int32_t getDataSize() override { return 16; }
    int32_t getParamBlockSize() override { return int32_t(sizeof(Block)); }
    const ZQ_ParameterInfo* getParameterInfo(int32_t localIndex) override
    {
        return localIndex >= 0 && localIndex < Count ? &records[localIndex] : nullptr;
    }
    void* getParameterPointer(int32_t localIndex) override
    {
        Block* b = block();
        if (!b) return nullptr;
        switch (localIndex)
        {
        case Gain:
            return &b->gain;
        case Mode:
            return &b->mode;
        case Phase:
            return &b->phase;
        case Source:
            return &b->source;
        case Amount:
            return &b->amount;
        case Label:
            return b->label;
        default:
            return nullptr;
        }
    }
    void parameterChanged(int32_t* localIndex, float* value, float*) override
    {
        changes.emplace_back(*localIndex, *value);
    }

    Block* block() const { return reinterpret_cast<Block*>(paramBlock); }

    std::vector<std::pair<int32_t, float>> changes;

  private:
    void describe(int32_t index, const char* key, const char* name, int32_t type, float min, float max,
                  float def, uint32_t flags)
    {
        records[index] = parameterRecord(key, name, type, min, max, def, flags);
    }

    ZQ_ParameterInfo records[Count];
};

class ParaManTestHost : public EngineTestHost
{
  public:
    ParaManTestHost(int32_t metaRows = 2, int32_t targets = 3, int32_t slots = 4, const char* hostName = "")
        : EngineTestHost(2), hostName(hostName), matrixSlots(slots)
    {
        makeRoot();
        paraMan = new ZQ_ParaMan(this, metaRows, targets, slots);
        root->add(paraMan);
        module = new TestModule(this);
        root->add(module);
    }

    void engage()
    {
        layOutTree(matrixSlots);
        paraMan->buildParameterTable(&context);
        finishEngage();
    }

    float tableValue(int32_t i) { return paraMan->getTable()->values[i]; }

    // ZQ_IParameterProvider
    const ZQ_ParameterInfo* getParamInfo(int32_t i, bool) override { return paraMan->getInfo(i); }
    int32_t getNumParameters(bool) override { return paraMan->getNumParams(); }
    int32_t getNumAllParameters() override { return paraMan->getNumParams(); }
    float getParameterValue(int32_t i, bool published) override
    {
        return paraMan->getParameterValue(i, published);
    }
    void setParameterValue(int32_t i, float value, bool) override
    {
        paraMan->setParam(i, value, 0.0f, false);
    }

    // ZQ_AudioManServices
    float nextRandom() override { return 0.5f; }
    void circuitParameterChanged(ZQ_CircuitObject*, int32_t, int32_t) override {}
    const char* getPluginAPI() override { return "CLAP"; }
    const char* getHostName() override { return hostName.c_str(); }
    int32_t getNumModSources() override { return sources; }
    int32_t getChannelsPerBus() override { return channelsPerBus; }
    void midiLearnCommand(ZQ_MidiLearnCommand command, int32_t argument) override
    {
        learnCommands.emplace_back(int32_t(command), argument);
    }
    float* getManagerValue(ZQ_ManagerValue which) override { return &managerValues[int32_t(which)]; }
    float getChannelRms(bool output, int32_t channel) override
    {
        return output ? outputRms[channel] : inputRms[channel];
    }

    ZQ_ParaMan* paraMan;
    TestModule* module;
    std::vector<std::pair<int32_t, int32_t>> learnCommands;
    std::string hostName;
    int32_t channelsPerBus = 2;
    float managerValues[6] = {};
    float inputRms[16] = {};
    float outputRms[16] = {};

  private:
    int32_t matrixSlots;
};
