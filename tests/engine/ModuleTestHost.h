#pragma once
// A stand-in audio manager for module tests and benchmarks: owns the object host, a main-loop circuit,
// a parameter table and the render context, and engages and renders a hand-built tree the way the
// audio manager does (numbering messages, one engine allocation, memory assignment, chains).
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_InstanceRandom.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_ObjectHost.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

class ModuleTestHost : public ZQ_AudioManServices
{
  public:
    static constexpr int busChannels = 2;

    explicit ModuleTestHost(int channels = 2) : channels(channels)
    {
        host.setName("AudioHost");
        context.setSampleRate(48000.0);
        context.midiControlSmoothing = 2;
    }

    ~ModuleTestHost() override
    {
        delete root;
        if (engineBlock) ZQ_FREE(engineBlock);
    }

    // Adds a top module under the main-loop circuit, creating it with the first module.
    void addModule(ZQ_AudioObject* module)
    {
        if (!root)
        {
            root = new ZQ_MainLoopCircuit(this, channels);
            root->setHost(&host);
        }
        root->add(module);
    }

    void engage()
    {
        int32_t rows = 1, sources = 1, circuits = 0;
        host.broadcast(nullptr, 0, ZQ_MSG_NUMBER_ROWS, 0, &rows);
        host.broadcast(nullptr, 0, ZQ_MSG_NUMBER_SOURCES, 0, &sources);
        host.broadcast(nullptr, 0, ZQ_MSG_NUMBER_CIRCUITS, 0, &circuits);
        int32_t paramBytes = root->computeParamBlockSize();
        int32_t stateBytes = root->computeStateSize();

        size_t modFloats = size_t(rows) * 16;
        size_t channelFloats = size_t(busChannels + channels) * 64;
        size_t auxFloats = size_t(busChannels) * 256;
        size_t bytes = (modFloats + channelFloats + auxFloats) * sizeof(float) +
                       size_t(circuits) * 8 * sizeof(int32_t) + size_t(paramBytes + stateBytes) + 64;
        engineBlock = static_cast<char*>(ZQ_ALLOC(bytes));
        std::memset(engineBlock, 0, bytes);
        char* cursor = engineBlock;
        context.modulationSourceBuffers = take<float>(cursor, modFloats);
        context.channelBuffers = take<float>(cursor, channelFloats);
        context.auxiliaryBuffers = take<float>(cursor, auxFloats);
        context.auxiliaryChannels = int32_t(auxFloats / 64);
        context.modulatedModules = take<int32_t>(cursor, size_t(circuits));
        context.numModulationRows = rows;
        context.numModulationSources = sources;
        context.numAudioChannels = channels;
        context.numModulatedModules = circuits;
        char* paramCursor = align16(cursor);
        char* stateCursor = paramCursor + paramBytes;
        root->assignMemory(stateCursor, paramCursor, &context);

        int32_t modules = 0;
        host.broadcast(nullptr, 0, ZQ_MSG_NUMBER_MODULES, 0, &modules);
        moduleTable.assign(size_t(modules), nullptr);
        host.broadcast(nullptr, 0, ZQ_MSG_MODULE_TABLE, 0, moduleTable.data());
        context.moduleTable = moduleTable.data();
        context.numModules = modules;
        root->linkMidiChain(&midiHead);
        root->linkGateChain(&gateHead);
        context.midiChainHead = &midiHead;
        context.gateChainHead = &gateHead;
        moduleInfos.assign(size_t(modules), ZQ_ModuleInfo{});
        host.broadcast(nullptr, 2, ZQ_MSG_MODULE_INFO, 0, moduleInfos.data());
        host.broadcast(nullptr, 2, ZQ_MSG_CIRCUIT_TABLE, 0, context.modulatedModules);
        buildParameterTable();
        root->resetStateInTree();
        root->prepareTree();

        rootEntry = {};
        rootEntry.module = root;
        rootEntry.parameters = root->getParamBlock();
        rootEntry.channelState = root->getChannelData(0);
        rootEntry.callback = root->getProcessFunction(&context);
        rootEntry.flags = 3;
    }

    // Renders one chunk of `count` 16-sample units (at most 4). The audio manager rebuilds the run list
    // only now and then; a test that needs the list of an earlier chunk passes false.
    void renderChunk(int32_t count, bool refreshRunList = true)
    {
        if (refreshRunList) root->runModules(&rootEntry, 0);
        rootEntry.callback(0, count, &rootEntry, &context);
        context.unitsRendered += count;
    }

    // Renders `units` 16-sample units in chunks of at most 64 samples.
    void render(int32_t units)
    {
        for (; units > 0; units -= 4)
            renderChunk(units < 4 ? units : 4);
    }

    int32_t findParameterIndex(const char* shortID, const char* key)
    {
        for (size_t i = 0; i < infos.size(); ++i)
            if (std::strcmp(moduleInfos[size_t(infos[i].moduleID)].shortID, shortID) == 0 &&
                parameterKeyMatches(&infos[i], key))
                return int32_t(i);
        return -1;
    }

    // ZQ_IParameterProvider
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool) override
    {
        return index >= 0 && size_t(index) < infos.size() ? &infos[size_t(index)] : nullptr;
    }
    int32_t getNumParameters(bool) override { return int32_t(infos.size()); }
    int32_t getNumAllParameters() override { return int32_t(infos.size()); }
    int32_t getNumModules() override { return int32_t(moduleInfos.size()); }
    const ZQ_ModuleInfo* findModuleInfo(const char* name) override
    {
        for (const ZQ_ModuleInfo& info : moduleInfos)
            if (std::strcmp(info.shortID, name) == 0) return &info;
        return nullptr;
    }
    const ZQ_ModuleInfo* getModuleInfo(int32_t index) override
    {
        return index >= 0 && size_t(index) < moduleInfos.size() ? &moduleInfos[size_t(index)] : nullptr;
    }
    bool hasBypassParameter() override { return false; }
    float getParameterValue(int32_t index, bool) override
    {
        return index >= 0 && size_t(index) < values.size() ? values[size_t(index)] : 0.0f;
    }
    void setParameterValue(int32_t index, float value, bool) override
    {
        if (index < 0 || size_t(index) >= values.size()) return;
        const ZQ_ParameterInfo& info = infos[size_t(index)];
        if (info.type == ZQ_PARAM_INTEGER) value = std::floor(value + 0.5f);
        value = std::fmin(std::fmax(value, info.minValue), info.maxValue);
        values[size_t(index)] = value;
        ZQ_AudioObject* module = moduleTable[size_t(info.moduleID)];
        int32_t local = info.localIndex;
        void* pointer = module->getParameterPointer(local);
        if (pointer && info.type == ZQ_PARAM_INTEGER)
            *static_cast<int32_t*>(pointer) = int32_t(value);
        else if (pointer)
            *static_cast<float*>(pointer) = value;
        if (!pointer || (info.flags & ZQ_PF_NOTIFY_CHANGE))
        {
            float aux = 0.0f;
            module->parameterChanged(&local, &value, &aux);
        }
    }

    // ZQ_AudioManServices
    void callHostCallback(int32_t code, int32_t value) override { hostCallbacks.emplace_back(code, value); }
    int32_t findParameterIndexByModuleID(int32_t moduleID, int32_t localIndex) override
    {
        for (size_t i = 0; i < infos.size(); ++i)
            if (infos[i].moduleID == moduleID && infos[i].localIndex == localIndex) return int32_t(i);
        return -1;
    }
    ZQ_RenderContext* getRenderContext() override { return &context; }
    float nextRandom() override { return random.next(); }
    void circuitParameterChanged(ZQ_CircuitObject*, int32_t index, int32_t value) override
    {
        circuitChanges.emplace_back(index, value);
    }

    ZQ_ObjectHost host{256};
    ZQ_RenderContext context{};
    ZQ_MainLoopCircuit* root = nullptr;
    ZQ_ModuleRunEntry rootEntry{};
    ZQ_MidiEventChain midiHead;
    ZQ_GateEventChain gateHead;
    std::vector<ZQ_ParameterInfo> infos;
    std::vector<float> values;
    std::vector<ZQ_ModuleInfo> moduleInfos;
    std::vector<ZQ_AudioObject*> moduleTable;
    std::vector<std::pair<int32_t, int32_t>> hostCallbacks;
    std::vector<std::pair<int32_t, int32_t>> circuitChanges;

  private:
    template <typename T> static T* take(char*& cursor, size_t count)
    {
        cursor = align16(cursor);
        T* area = reinterpret_cast<T*>(cursor);
        cursor += count * sizeof(T);
        return area;
    }
    static char* align16(char* cursor)
    {
        return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(cursor) + 15) & ~uintptr_t(15));
    }

    void setOffsets(ZQ_AudioObject* module, int32_t& offset)
    {
        for (; module; module = module->nextModule())
        {
            module->setParameterOffset(offset);
            offset += module->getNumParameters(false);
            setOffsets(module->childModule(), offset);
        }
    }

    void buildParameterTable()
    {
        int32_t offset = 0;
        setOffsets(root, offset);
        int32_t count = root->getNumParameters(true);
        infos.assign(size_t(count), ZQ_ParameterInfo{});
        values.assign(size_t(count), 0.0f);
        for (int32_t i = 0; i < count; ++i)
        {
            root->copyParameterInfo(i, &infos[size_t(i)]);
            infos[size_t(i)].ParamID = i;
            values[size_t(i)] = infos[size_t(i)].defaultValue;
            if (void* pointer = root->findParameterPointer(i))
            {
                if (infos[size_t(i)].type == ZQ_PARAM_INTEGER)
                    *static_cast<int32_t*>(pointer) = int32_t(values[size_t(i)]);
                else
                    *static_cast<float*>(pointer) = values[size_t(i)];
            }
        }
    }

    int channels;
    char* engineBlock = nullptr;
    ZQ_InstanceRandom random;
};

// A module of N channels that copies its input channels to its output channels, optionally scaled.
class PassThroughModule : public ZQ_AudioObject
{
  public:
    PassThroughModule(ZQ_AudioManServices* audioMan, const char* name, int32_t channels = 2,
                      float gain = 1.0f)
        : ZQ_AudioObject(audioMan, name), gain(gain)
    {
        numChannels = channels;
    }

    int32_t getDataSize() override { return 16; }
    int32_t getParamBlockSize() override { return 16; }
    void process(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context) override
    {
        ++calls;
        for (int32_t c = 0; c < numChannels; ++c)
        {
            const float* in = context->channel(entry->inputChannel + c) + 16 * start;
            float* out = context->channel(entry->outputChannel + c) + 16 * start;
            for (int32_t i = 0; i < 16 * count; ++i)
                out[i] = in[i] * gain;
        }
    }

    float gain;
    int32_t calls = 0;
};
