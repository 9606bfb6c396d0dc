#pragma once
// What the test hosts standing in for the audio manager share: the object host, a main-loop circuit,
// the render context and one engine allocation, engaged the way the audio manager does (numbering
// messages, memory assignment, the module table and module infos) and rendered in chunks.
#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_ObjectHost.h"

#include <cstring>
#include <utility>
#include <vector>

class EngineTestHost : public ZQ_AudioManServices
{
  public:
    static constexpr int busChannels = 2;

    ~EngineTestHost() override
    {
        delete root;
        if (engineBlock) ZQ_FREE(engineBlock);
    }
    EngineTestHost(const EngineTestHost&) = delete;
    EngineTestHost& operator=(const EngineTestHost&) = delete;

    // Renders one chunk of `count` 16-sample units (at most 4; four run the parameter manager's smoother
    // once). The audio manager rebuilds the run list only now and then; a test that needs the list of an
    // earlier chunk passes false.
    void renderChunk(int32_t count = 4, bool refreshRunList = true)
    {
        if (refreshRunList) root->runModules(&rootEntry, 0);
        rootEntry.callback(0, count, &rootEntry, &context);
        context.unitsRendered += count;
    }

    // The index of parameter `key` of the module whose short ID is `shortID`, -1 when there is none.
    int32_t findParameterIndex(const char* shortID, const char* key)
    {
        for (int32_t i = 0; i < getNumParameters(false); ++i)
        {
            const ZQ_ParameterInfo* info = getParamInfo(i, false);
            if (std::strcmp(moduleInfos[size_t(info->moduleID)].shortID, shortID) == 0 &&
                parameterKeyMatches(info, key))
                return i;
        }
        return -1;
    }

    // ZQ_IParameterProvider: the modules as the engage numbered them.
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

    // ZQ_AudioManServices
    int32_t callHostCallback(int32_t code, int32_t value) override
    {
        hostCallbacks.emplace_back(code, value);
        return 0;
    }
    int32_t findParameterIndexByModuleID(int32_t moduleID, int32_t localIndex) override
    {
        for (int32_t i = 0; i < getNumParameters(false); ++i)
        {
            const ZQ_ParameterInfo* info = getParamInfo(i, false);
            if (info->moduleID == moduleID && info->localIndex == localIndex) return i;
        }
        return -1;
    }
    ZQ_RenderContext* getRenderContext() override { return &context; }

    ZQ_ObjectHost host{256};
    ZQ_RenderContext context{};
    ZQ_MainLoopCircuit* root = nullptr;
    ZQ_ModuleRunEntry rootEntry{};
    std::vector<ZQ_ModuleInfo> moduleInfos;
    std::vector<ZQ_AudioObject*> moduleTable;
    std::vector<std::pair<int32_t, int32_t>> hostCallbacks;
    int32_t sources = 1;

  protected:
    explicit EngineTestHost(int channels) : channels(channels)
    {
        host.setName("AudioHost");
        context.setSampleRate(48000.0);
    }

    void makeRoot()
    {
        root = new ZQ_MainLoopCircuit(this, channels);
        root->setHost(&host);
    }

    // The engage up to the module infos: counts, one allocation with room for `modulationEntries`
    // matrix entries, the tree's memory, the module table. Answers the number of circuits.
    int32_t layOutTree(int32_t modulationEntries)
    {
        int32_t rows = 1, circuits = 0;
        sources = 1;
        host.broadcast(nullptr, 0, ZQ_Message_NumberRows, 0, &rows);
        host.broadcast(nullptr, 0, ZQ_Message_NumberSources, 0, &sources);
        host.broadcast(nullptr, 0, ZQ_Message_NumberCircuits, 0, &circuits);
        const int32_t paramBytes = root->computeParamBlockSize();
        const int32_t stateBytes = root->computeStateSize();

        const size_t modFloats = size_t(rows) * 16;
        const size_t channelFloats = size_t(busChannels + channels) * 64;
        const size_t auxFloats = size_t(busChannels) * 256;
        const size_t bytes = (modFloats + channelFloats + auxFloats) * sizeof(float) +
                             size_t(modulationEntries) * sizeof(ZQ_ModulationEntry) +
                             size_t(circuits) * 8 * sizeof(int32_t) + size_t(paramBytes + stateBytes) + 128;
        engineBlock = static_cast<char*>(ZQ_ALLOC(bytes));
        std::memset(engineBlock, 0, bytes);
        char* cursor = engineBlock;
        context.modulationSourceBuffers = take<float>(cursor, modFloats);
        context.channelBuffers = take<float>(cursor, channelFloats);
        context.auxiliaryBuffers = take<float>(cursor, auxFloats);
        context.auxiliaryChannels = int32_t(auxFloats / 64);
        if (modulationEntries > 0)
        {
            context.modulationEntries = take<ZQ_ModulationEntry>(cursor, size_t(modulationEntries));
            context.numModulationEntries = modulationEntries;
        }
        context.modulatedModules = take<int32_t>(cursor, size_t(circuits));
        context.numModulatedModules = circuits;
        context.numModulationRows = rows;
        context.numModulationSources = sources;
        context.numAudioChannels = channels;
        char* paramCursor = take<char>(cursor, 0);
        char* stateCursor = paramCursor + paramBytes;
        root->assignMemory(stateCursor, paramCursor, &context);

        int32_t modules = 0;
        host.broadcast(nullptr, 0, ZQ_Message_NumberModules, 0, &modules);
        moduleTable.assign(size_t(modules), nullptr);
        host.broadcast(nullptr, 0, ZQ_Message_ModuleTable, 0, moduleTable.data());
        context.moduleTable = moduleTable.data();
        context.numModules = modules;
        moduleInfos.assign(size_t(modules), ZQ_ModuleInfo{});
        host.broadcast(nullptr, 2, ZQ_Message_ModuleInfo, 0, moduleInfos.data());
        return circuits;
    }

    // The engage after the parameter table: states reset, the tree prepared, the root's run entry.
    void finishEngage()
    {
        root->resetStateInTree();
        root->prepareTree();
        rootEntry = {};
        rootEntry.module = root;
        rootEntry.parameters = root->getParamBlock();
        rootEntry.channelState = root->getChannelData(0);
        rootEntry.callback = root->getProcessFunction(&context);
        rootEntry.flags = 3;
    }

    const int channels;

  private:
    template <typename T> static T* take(char*& cursor, size_t count)
    {
        cursor = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(cursor) + 15) & ~uintptr_t(15));
        T* area = reinterpret_cast<T*>(cursor);
        cursor += count * sizeof(T);
        return area;
    }

    char* engineBlock = nullptr;
};
