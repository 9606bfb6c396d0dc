#pragma once
// A stand-in audio manager for parameter manager tests: builds a main-loop circuit with the parameter
// manager as its first module and a test module behind it, engages the tree the way the audio
// manager does and answers the parameter provider through the parameter manager.
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_ObjectHost.h"
#include "params/ZQ_ParaMan.h"

#include <cstring>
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
        add(Gain, "Gain", "Gain", ZQ_PARAM_FLOAT, 0, 1, 0, ZQ_PF_SMOOTHED | ZQ_PF_AUTOMATABLE);
        add(Mode, "Mode", "Mode", ZQ_PARAM_INTEGER, 0, 10, 0, ZQ_PF_AUTOMATABLE | ZQ_PF_NOTIFY_CHANGE);
        add(Phase, "Phase", "Phase", ZQ_PARAM_FLOAT, 0, 360, 350, ZQ_PF_SMOOTHED | ZQ_PF_CYCLIC);
        add(Source, "Src", "Mod Source", ZQ_PARAM_INTEGER, 0, 0, 0, ZQ_PF_MOD_SOURCE);
        add(Amount, "Amt", "Amount", ZQ_PARAM_FLOAT, 0, 10, 5, ZQ_PF_AUTOMATABLE);
        add(Label, "Label", "Label", ZQ_PARAM_TEXT, 0, 16, 0, 0);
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
    void add(int32_t index, const char* key, const char* name, int32_t type, float min, float max, float def,
             uint32_t flags)
    {
        makeParameterInfo(&records[index], key, name, type, min, max, def)->flags = flags;
    }

    ZQ_ParameterInfo records[Count];
};

class ParaManTestHost : public ZQ_AudioManServices
{
  public:
    ParaManTestHost(int32_t metaRows = 2, int32_t targets = 3, int32_t slots = 4, const char* hostName = "")
        : hostName(hostName)
    {
        host.setName("AudioHost");
        context.setSampleRate(48000.0);
        root = new ZQ_MainLoopCircuit(this, 2);
        root->setHost(&host);
        paraMan = new ZQ_ParaMan(this, metaRows, targets, slots);
        root->add(paraMan);
        module = new TestModule(this);
        root->add(module);
        matrixSlots = slots;
    }

    ~ParaManTestHost() override
    {
        delete root;
        if (engineBlock) ZQ_FREE(engineBlock);
    }

    void engage()
    {
        int32_t rows = 1, circuits = 0;
        sources = 1;
        host.broadcast(nullptr, 0, ZQ_MSG_NUMBER_ROWS, 0, &rows);
        host.broadcast(nullptr, 0, ZQ_MSG_NUMBER_SOURCES, 0, &sources);
        host.broadcast(nullptr, 0, ZQ_MSG_NUMBER_CIRCUITS, 0, &circuits);
        int32_t paramBytes = root->computeParamBlockSize();
        int32_t stateBytes = root->computeStateSize();
        size_t floats = size_t(rows) * 16 + 4 * 64 + 2 * 256;
        size_t bytes = floats * 4 + size_t(matrixSlots) * sizeof(ZQ_ModulationEntry) + size_t(circuits) * 4 +
                       size_t(paramBytes + stateBytes) + 128;
        engineBlock = static_cast<char*>(ZQ_ALLOC(bytes));
        std::memset(engineBlock, 0, bytes);
        char* cursor = engineBlock;
        context.modulationSourceBuffers = take<float>(cursor, size_t(rows) * 16);
        context.channelBuffers = take<float>(cursor, 4 * 64);
        context.auxiliaryBuffers = take<float>(cursor, 2 * 256);
        context.auxiliaryChannels = 8;
        context.modulationEntries = take<ZQ_ModulationEntry>(cursor, size_t(matrixSlots));
        context.numModulationEntries = matrixSlots;
        context.modulatedModules = take<int32_t>(cursor, size_t(circuits));
        context.numModulatedModules = circuits;
        context.numModulationRows = rows;
        context.numModulationSources = sources;
        context.numAudioChannels = 2;
        char* paramCursor = take<char>(cursor, 0);
        char* stateCursor = paramCursor + paramBytes;
        root->assignMemory(stateCursor, paramCursor, &context);

        int32_t modules = 0;
        host.broadcast(nullptr, 0, ZQ_MSG_NUMBER_MODULES, 0, &modules);
        moduleTable.assign(size_t(modules), nullptr);
        host.broadcast(nullptr, 0, ZQ_MSG_MODULE_TABLE, 0, moduleTable.data());
        context.moduleTable = moduleTable.data();
        context.numModules = modules;
        moduleInfos.assign(size_t(modules), ZQ_ModuleInfo{});
        host.broadcast(nullptr, 2, ZQ_MSG_MODULE_INFO, 0, moduleInfos.data());
        paraMan->buildParameterTable(&context);
        root->resetStateInTree();
        root->prepareTree();
        rootEntry = {};
        rootEntry.module = root;
        rootEntry.parameters = root->getParamBlock();
        rootEntry.channelState = root->getChannelData(0);
        rootEntry.callback = root->getProcessFunction(&context);
        rootEntry.flags = 3;
    }

    // One chunk of four 16-sample units: the parameter manager's smoother runs once.
    void renderChunk()
    {
        root->runModules(&rootEntry, 0);
        rootEntry.callback(0, 4, &rootEntry, &context);
        context.unitsRendered += 4;
    }

    int32_t index(const char* shortID, const char* key)
    {
        for (int32_t i = 0; i < paraMan->getNumParams(); ++i)
        {
            const ZQ_ParameterInfo* info = paraMan->getInfo(i);
            if (std::strcmp(moduleInfos[size_t(info->moduleID)].shortID, shortID) == 0 &&
                parameterKeyMatches(info, key))
                return i;
        }
        return -1;
    }
    float tableValue(int32_t i) { return paraMan->getTable()->values[i]; }

    // ZQ_IParameterProvider
    const ZQ_ParameterInfo* getParamInfo(int32_t i, bool) override { return paraMan->getInfo(i); }
    int32_t getNumParameters(bool) override { return paraMan->getNumParams(); }
    int32_t getNumAllParameters() override { return paraMan->getNumParams(); }
    int32_t getNumModules() override { return int32_t(moduleInfos.size()); }
    const ZQ_ModuleInfo* findModuleInfo(const char* name) override
    {
        for (const ZQ_ModuleInfo& info : moduleInfos)
            if (std::strcmp(info.shortID, name) == 0) return &info;
        return nullptr;
    }
    const ZQ_ModuleInfo* getModuleInfo(int32_t i) override
    {
        return i >= 0 && size_t(i) < moduleInfos.size() ? &moduleInfos[size_t(i)] : nullptr;
    }
    bool hasBypassParameter() override { return false; }
    float getParameterValue(int32_t i, bool published) override
    {
        return paraMan->getParameterValue(i, published);
    }
    void setParameterValue(int32_t i, float value, bool) override
    {
        paraMan->setParam(i, value, 0.0f, false);
    }

    // ZQ_AudioManServices
    void callHostCallback(int32_t code, int32_t value) override { hostCallbacks.emplace_back(code, value); }
    int32_t findParameterIndexByModuleID(int32_t id, int32_t local) override
    {
        for (int32_t i = 0; i < paraMan->getNumParams(); ++i)
            if (paraMan->getInfo(i)->moduleID == id && paraMan->getInfo(i)->localIndex == local) return i;
        return -1;
    }
    ZQ_RenderContext* getRenderContext() override { return &context; }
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

    ZQ_ObjectHost host{256};
    ZQ_RenderContext context{};
    ZQ_MainLoopCircuit* root;
    ZQ_ParaMan* paraMan;
    TestModule* module;
    ZQ_ModuleRunEntry rootEntry{};
    std::vector<ZQ_ModuleInfo> moduleInfos;
    std::vector<ZQ_AudioObject*> moduleTable;
    std::vector<std::pair<int32_t, int32_t>> hostCallbacks;
    std::vector<std::pair<int32_t, int32_t>> learnCommands;
    std::string hostName;
    int32_t channelsPerBus = 2;
    int32_t sources = 1;
    float managerValues[6] = {};
    float inputRms[16] = {};
    float outputRms[16] = {};

  private:
    template <typename T> static T* take(char*& cursor, size_t count)
    {
        cursor = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(cursor) + 15) & ~uintptr_t(15));
        T* area = reinterpret_cast<T*>(cursor);
        cursor += count * sizeof(T);
        return area;
    }

    int32_t matrixSlots;
    char* engineBlock = nullptr;
};
