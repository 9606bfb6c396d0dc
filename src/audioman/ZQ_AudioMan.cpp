#include "audioman/ZQ_AudioMan.h"

#include "audioman/ZQ_InstanceRecs.h"
#include "audioman/ZQ_InterComObject.h"
#include "audioman/ZQ_PluginDefinition.h"
#include "engine/ZQ_MainLoopCircuit.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "engine/ZQ_SampleDelay.h"
#include "engine/ZQ_StopWatch.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_MessageSenders.h"
#include "foundation/ZQ_Numeric.h"
#include "foundation/ZQ_ObjectHost.h"
#include "foundation/ZQ_SharedWords.h"
#include "params/ZQ_ParaMan.h"
#include "params/ZQ_StandAloneParams.h"
#include "platform/ZQ_Timer.h"
#include "platform/ZQ_UnloadStatic.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace
{
// Timer identifier -> the manager it ticks; main thread only. Instances deleted from a host's static
// objects leave it here (see ZQ_UnloadStatic).
std::map<uintptr_t, ZQ_AudioMan*>& timerMap()
{
    static ZQ_UnloadStatic<std::map<uintptr_t, ZQ_AudioMan*>> map;
    return *map;
}

// One alert per process, however many instances hang.
std::atomic<bool> watchdogArmed{true};

// Copies at most capacity - 1 characters and terminates.
void copyBounded(char* target, size_t capacity, const char* source)
{
    size_t length = source ? strnlen(source, capacity - 1) : 0;
    std::memcpy(target, source ? source : "", length);
    target[length] = 0;
}

size_t align16(size_t offset)
{
    return (offset + 15) & ~size_t(15);
}

// A module record's section identifier, or with its alias flag any name of its list.
bool moduleInfoMatches(const ZQ_ModuleInfo& info, const char* name)
{
    if (!info.aliasFlag) return std::strncmp(info.shortID, name, sizeof info.shortID) == 0;
    for (size_t at = 0; at < sizeof info.shortID && info.shortID[at];)
    {
        size_t length = strnlen(info.shortID + at, sizeof info.shortID - at);
        if (std::strlen(name) == length && std::strncmp(info.shortID + at, name, length) == 0) return true;
        at += length + 1;
    }
    return false;
}

// Legacy modulation-source names, either way round.
const char* const legacySourceNames[][2] = {
    {"ArpModulator", "ArpMod"}, {"Pressure", "ATouch"}, {"KeyFollow", "KeyFol"}, {"Voice", "StackVoice"},
    {"ADSR1", "Env1"},          {"ADSR2", "Env2"},      {"ADSR3", "Env3"},       {"ADSR4", "Env4"},
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and identity

ZQ_AudioMan::ZQ_AudioMan(ZQ_ObjectHost* objectHost, int32_t channels) : numAudioChannels(channels)
{
    messageMask = 1; // type "AudioMan" of masked broadcasts
    ZQ_STD::logPrintf("Win64");
    lastTimeStamp = timeStamp();
    if (!objectHost)
    {
        objectHost = new ZQ_ObjectHost(256);
        objectHost->setName("AudioHost");
        ownsHost = true;
    }
    setHost(objectHost);

    copyBounded(description.displayName, sizeof description.displayName, "ZQ_Plugin");
    copyBounded(description.makerWord, sizeof description.makerWord, "q-vo");
    copyBounded(description.folderName, sizeof description.folderName, "ZQ_PluginComponent");
    copyBounded(description.productName, sizeof description.productName, "ZQ_Plugin");
    description.inputBusses = 1;
    description.outputBusses = 1;
    description.channelsPerBus = 2;
    description.latencySamples = 16;
    description.hasEditor = 1;
    // The base-latency buffer starts on, as the preference "BaseLatencyBuffer16" does.
    overrides[1] = 1;

    std::memset(workBuffers[0], 0, workBufferBytes);
    workBuffers[0][0] = 1.0f;
}

ZQ_AudioMan::~ZQ_AudioMan()
{
    stopTimer();
    logRing.drain();
    for (ZQ_SampleDelay*& delay : bypassDelays)
    {
        delete delay;
        delay = nullptr;
    }
    delete stopWatch;
    delete root;
    if (moduleInfos) ZQ_FREE(moduleInfos);
    if (moduleTable) ZQ_FREE(moduleTable);
    if (engineBlock) ZQ_FREE(engineBlock);
    ZQ_InstanceRecs::unregisterInstance(pluginID);
    ZQ_ObjectHost* objectHost = host;
    setHost(nullptr);
    if (ownsHost) delete objectHost;
}

void ZQ_AudioMan::beforeDelete()
{
    beingDeleted = 1;
    stopTimer();
    logRing.drain();
}

void ZQ_AudioMan::stopTimer()
{
    std::lock_guard guard(timerLock);
    if (timerID == 0) return;
    ZQ_Timer::stop(timerID);
    timerMap().erase(timerID);
    timerID = 0;
}

int32_t ZQ_AudioMan::setPluginID(int32_t id)
{
    pluginID = id;
    ZQ_InstanceRecs::registerInstance(id);
    if (const ZQ_PluginDefinition* definition = ZQ_PluginDefinition::findByID(id))
    {
        description.inputBusses = definition->inputBusses;
        description.channelsPerBus = definition->channelsPerBus;
        description.outputBusses = definition->outputBusses;
        return 0;
    }
    ZQ_STD::logPrintf("ALERT! No plug-in definition for Plug-In ID %X", uint32_t(id));
    return 0;
}

ZQ_InstanceRec* ZQ_AudioMan::getInstanceRec()
{
    return ZQ_InstanceRecs::find(pluginID);
}

int32_t ZQ_AudioMan::getInstanceCount()
{
    ZQ_InstanceRec* rec = getInstanceRec();
    return rec ? rec->instanceCount : 0;
}

void ZQ_AudioMan::setHostName(const char* name)
{
    ZQ_STD::logPrintf("Hostname: '%s'", name ? name : "");
    copyBounded(hostName, sizeof hostName, name);
    if (std::strncmp(hostName, "Cuba", 4) == 0 || std::strncmp(hostName, "Nuen", 4) == 0)
    {
        ZQ_STD::logPrintf("Cubase/Nuendo safe reporting activated");
        notificationMode = NotifyOnEvent1 | NotifyOnEvent2;
    }
    if (std::strcmp(hostName, "Bitwig Studio") == 0) channelLayoutFlag = 0;
}

void ZQ_AudioMan::setPluginAPI(const char* name)
{
    ZQ_STD::logPrintf("Plugin API: '%s'", name ? name : "");
    copyBounded(pluginAPI, sizeof pluginAPI, name);
}

void ZQ_AudioMan::setMetaTargetLayout(int32_t rows, int32_t targetsPerRow)
{
    metaRows = rows;
    metaTargetsPerRow = targetsPerRow;
}

void ZQ_AudioMan::setParaMan(ZQ_ParameterInterface* parameterInterface)
{
    paraInterface = parameterInterface;
}

void ZQ_AudioMan::setHostCallback(HostCallback callback, void* context)
{
    hostCallback = callback;
    hostCallbackContext = context;
}

int32_t ZQ_AudioMan::callHostCallback(int32_t code, int32_t value)
{
    if (!hostCallback || engageState != Engaged) return 0;
    return hostCallback(code, value, hostCallbackContext);
}

void ZQ_AudioMan::setLatency(int32_t samples)
{
    // Called by the idle tick and, through the base-latency switch, by the render call.
    storeWord(baseLatency, samples);
    int32_t effective = loadWord(overrides[1]) != 0 ? samples + 16 : samples;
    if (effective == loadWord(description.latencySamples)) return;
    storeWord(description.latencySamples, effective);
    storeWord(latencyChanged, uint8_t(1));
}

void ZQ_AudioMan::setOverride(int32_t number, int32_t value)
{
    if (number < 0 || number >= numOverrides)
    {
        ZQ_STD::logPrintf("ALERT! ZQ_AudioMan::setOverride unknown override %d", number);
        return;
    }
    storeWord(overrides[number], value);
    switch (number)
    {
    case 0:
        if (value == 1) description.hasEditor = 1;
        break;
    case 1:
        setLatency(loadWord(baseLatency));
        break;
    case 2:
        printPublishedParameters();
        break;
    case 4:
        if (renderContext) renderContext->midiControlSmoothing = value;
        break;
    default:
        break;
    }
}

int32_t ZQ_AudioMan::getOverride(int32_t number)
{
    return number >= 0 && number < numOverrides ? loadWord(overrides[number]) : 0;
}

void ZQ_AudioMan::printPublishedParameters()
{
    int32_t published = getNumParameters(true);
    for (int32_t i = 0; i < published; ++i)
    {
        const ZQ_ParameterInfo* info = getParamInfo(i, true);
        if (!info) continue;
        if (info->publishedIndex != i) ZQ_STD::logPrintf("WRONG! %d != %d", info->publishedIndex, i);
        const ZQ_ModuleInfo* module = getModuleInfo(info->moduleID);
        const char* section = module ? module->shortID : "";
        const char* moduleName = getModuleNameByID(info->moduleID);
        std::printf("%d: %s:%s:\"%s\"\t\t//%s->%s\n", i, section, info->key, info->name,
                    moduleName ? moduleName : "", info->name);
    }
}

void ZQ_AudioMan::circuitParameterChanged(ZQ_CircuitObject*, int32_t, int32_t) {}

// ---------------------------------------------------------------------------------------------
// Engage

int32_t ZQ_AudioMan::addModule(ZQ_AudioObject* module)
{
    if (!root)
    {
        root = new ZQ_MainLoopCircuit(this, numAudioChannels);
        root->setHost(host);
    }
    root->add(module);
    return 0;
}

void ZQ_AudioMan::createModules()
{
    ZQ_STD::logPrintf("void ZQ_AudioMan::createModules()");
}

void ZQ_AudioMan::setupParameterAttributes() {}

void ZQ_AudioMan::afterModulesPrepared() {}

void ZQ_AudioMan::onIdle(float) {}

void ZQ_AudioMan::engage()
{
    engageState = Engaging;
    if (const ZQ_PluginDefinition* definition = findPluginDefinition(description.productName))
    {
        description.isInstrument = definition->kind == 0;
        if (definition->kind == 0) description.hasModSources = 1;
    }

    paraMan = new ZQ_ParaMan(this, metaRows, metaTargetsPerRow, numMatrixSlots);
    addModule(paraMan);
    if (!paraInterface) paraInterface = paraMan;
    interCom = new ZQ_InterComObject(this);
    paraMan->add(interCom);
    if (standAloneSource) paraMan->add(new ZQ_StandAloneParams(this, standAloneSource));
    createModules();

    numberModules();
    allocateEngineBlock();
    describeModules();
    attachPreferences();

    paraMan->buildParameterTable(renderContext);
    root->resetStateInTree();
    root->prepareTree();
    afterModulesPrepared();
    loadPreferences();
    paraMan->setDefaultPresetName();
    std::memset(renderContext->applyCounts, 0, sizeof(int32_t) * size_t(numCircuits));
    std::memset(renderContext->restoreCounts, 0, sizeof(int32_t) * size_t(numCircuits));

    createBypassDelays();
    stopWatch = new ZQ_StopWatch(this);
    {
        std::lock_guard guard(timerLock);
        timerID = ZQ_Timer::start(idleIntervalMs, timerProc);
        timerMap()[timerID] = this;
    }
    lastTimeStamp = timeStamp();
    engageState = Engaged;
    checkModuleTree();
}

void ZQ_AudioMan::numberModules()
{
    numModRows = 1;
    numModSources = 1;
    numCircuits = 0;
    broadcastCount(*this, ZQ_Message_NumberRows, numModRows);
    broadcastCount(*this, ZQ_Message_NumberSources, numModSources);
    broadcastCount(*this, ZQ_Message_NumberCircuits, numCircuits);
}

// All engine memory of the instance in one zeroed block, so rendering never allocates.
void ZQ_AudioMan::allocateEngineBlock()
{
    const size_t G = size_t(numModRows), C = size_t(numCircuits), P = size_t(numMatrixSlots);
    const size_t B = size_t(description.channelsPerBus), N = size_t(numAudioChannels);
    const size_t Q = size_t(root->computeParamBlockSize());
    const size_t D = size_t(root->computeStateSize());

    size_t offset = 0;
    auto area = [&offset](size_t bytes)
    {
        offset = align16(offset);
        size_t at = offset;
        offset += bytes;
        return at;
    };
    size_t contextAt = area(sizeof(ZQ_RenderContext));
    size_t modAt = area(G * 16 * sizeof(float));
    size_t latencyAt = area(B * 192 * sizeof(float));
    size_t channelAt = area((B + N) * 64 * sizeof(float));
    size_t auxAt = area(B * 256 * sizeof(float));
    size_t entriesAt = area(P * sizeof(ZQ_ModulationEntry));
    size_t modulatedAt = area(C * sizeof(int32_t));
    size_t applyCountsAt = area(C * sizeof(int32_t));
    size_t applyListsAt = area(C * P * sizeof(int32_t));
    size_t restoreCountsAt = area(C * sizeof(int32_t));
    size_t restoreListsAt = area(C * P * sizeof(int32_t));
    size_t paramAt = area(Q);
    size_t stateAt = offset;
    size_t total = stateAt + D + 16;

    engineBlock = static_cast<char*>(ZQ_ALLOC(total));
    std::memset(engineBlock, 0, total);
    char* base = reinterpret_cast<char*>(align16(reinterpret_cast<uintptr_t>(engineBlock)));
    renderContext = reinterpret_cast<ZQ_RenderContext*>(base + contextAt);
    ZQ_RenderContext& c = *renderContext;
    c.modulationSourceBuffers = reinterpret_cast<float*>(base + modAt);
    latencyBuffers = reinterpret_cast<float*>(base + latencyAt);
    c.channelBuffers = reinterpret_cast<float*>(base + channelAt);
    c.auxiliaryBuffers = reinterpret_cast<float*>(base + auxAt);
    c.auxiliaryChannels = int32_t(B * 4);
    c.modulationEntries = reinterpret_cast<ZQ_ModulationEntry*>(base + entriesAt);
    c.numModulationEntries = int32_t(P);
    c.modulatedModules = reinterpret_cast<int32_t*>(base + modulatedAt);
    c.numModulatedModules = int32_t(C);
    c.applyCounts = reinterpret_cast<int32_t*>(base + applyCountsAt);
    c.applyLists = reinterpret_cast<int32_t*>(base + applyListsAt);
    c.restoreCounts = reinterpret_cast<int32_t*>(base + restoreCountsAt);
    c.restoreLists = reinterpret_cast<int32_t*>(base + restoreListsAt);
    c.versionWord = uint32_t(description.versionCode);
    c.numModulationRows = numModRows;
    c.numModulationSources = numModSources;
    c.numAudioChannels = numAudioChannels;
    c.midiControlSmoothing = 2;

    char* paramCursor = base + paramAt;
    char* stateCursor = base + stateAt;
    root->assignMemory(stateCursor, paramCursor, renderContext);
    ZQ_STD::declareSharedWords(base + paramAt, Q, "module parameter blocks");
}

void ZQ_AudioMan::describeModules()
{
    ZQ_RenderContext& c = *renderContext;
    numModules = 0;
    broadcastCount(*this, ZQ_Message_NumberModules, numModules);
    c.numModules = numModules;
    moduleTable = static_cast<ZQ_AudioObject**>(ZQ_ALLOC(sizeof(ZQ_AudioObject*) * size_t(numModules)));
    std::memset(moduleTable, 0, sizeof(ZQ_AudioObject*) * size_t(numModules));
    broadcast(0, ZQ_Message_ModuleTable, 0, moduleTable);
    c.moduleTable = moduleTable;

    root->linkMidiChain(static_cast<ZQ_MidiEventChain*>(this));
    root->linkGateChain(static_cast<ZQ_GateEventChain*>(this));
    c.midiChainHead = static_cast<ZQ_MidiEventChain*>(this);
    c.gateChainHead = static_cast<ZQ_GateEventChain*>(this);

    answeringModules = 0;
    broadcast(ZQ_TYPE_AudioObject, ZQ_Message_CallBack, ZQ_Message_ModuleCount, nullptr);
    // Records are indexed by module ID, so the table must cover every ID handed out above.
    numModuleInfos = answeringModules > numModules ? answeringModules : numModules;
    size_t infoBytes = sizeof(ZQ_ModuleInfo) * size_t(numModuleInfos);
    moduleInfos = static_cast<ZQ_ModuleInfo*>(ZQ_ALLOC(infoBytes));
    std::memset(moduleInfos, 0, infoBytes);
    broadcast(ZQ_TYPE_AudioObject, ZQ_Message_ModuleInfo, 0, moduleInfos);

    c.tempo = 120.0;
    c.QuartersPerBar = 4.0f;
    broadcast(ZQ_TYPE_AudioObject, ZQ_Message_CircuitTable, 0, c.modulatedModules);
}

void ZQ_AudioMan::checkModuleTree()
{
    if (!root) return;
    checkModule(root);
    checkSubtree(root->childModule());
}

void ZQ_AudioMan::checkSubtree(ZQ_AudioObject* module)
{
    for (; module; module = module->nextModule())
    {
        checkModule(module);
        checkSubtree(module->childModule());
    }
}

void ZQ_AudioMan::checkModule(ZQ_AudioObject* module)
{
    // Copies: a module may format every generated record into one scratch record.
    int32_t count = module->getNumParameters(false);
    std::vector<ZQ_ParameterInfo> records;
    records.reserve(size_t(count > 0 ? count : 0));
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = module->getParameterInfo(i);
        records.push_back(info ? *info : ZQ_ParameterInfo{});
    }
    for (size_t i = 0; i < records.size(); ++i)
    {
        const ZQ_ParameterInfo& a = records[i];
        if (!a.name[0] && !a.key[0]) continue;
        bool nameTaken = false, keyTaken = false;
        for (size_t j = 0; j < i; ++j)
        {
            nameTaken = nameTaken || std::strncmp(a.name, records[j].name, sizeof a.name) == 0;
            keyTaken = keyTaken || std::strncmp(a.key, records[j].key, sizeof a.key) == 0;
        }
        if (nameTaken)
            ZQ_STD::logPrintf("ERROR! parameter name %s in module %s is not unique ", a.name,
                              module->getName());
        if (keyTaken)
            ZQ_STD::logPrintf("ERROR! parameter short name %s in module %s is not unique", a.key,
                              module->getName());
    }
    if (module->hasFlag(ZQ_TYPE_Circuit)) return;

    ZQ_AudioObject* parent = module->parentModule();
    if (!parent)
    {
        ZQ_STD::logPrintf("ALERT! Object %s is not a circuit and has no parent", module->getName());
        return;
    }
    ZQ_AudioObject* owner = module;
    while (owner->parentModule() && !owner->parentModule()->hasFlag(ZQ_TYPE_Circuit))
        owner = owner->parentModule();
    if (owner != module && !module->hasFlag(ZQ_TYPE_AudioProxy))
        ZQ_STD::logPrintf("ALERT! Object %s has parameter struct in %s but isn't a ZQ_TYPE_AudioProxy",
                          module->getName(), owner->getName());
    const char* block = static_cast<const char*>(owner->getParamBlock());
    const char* blockEnd = block + owner->getParamBlockSize() - 4;
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo& info = records[size_t(i)];
        if (info.type != ZQ_PARAM_FLOAT || !(info.flags & ZQ_PF_CONTROLLER_TARGET)) continue;
        const char* value = static_cast<const char*>(module->getParameterPointer(i));
        if (!value) continue;
        if (value < block)
            ZQ_STD::logPrintf("ALERT! Parameter %s:%s points below Param Struct", module->getName(),
                              info.key);
        else if (value > blockEnd)
            ZQ_STD::logPrintf("ALERT! Parameter %s:%s points beyond Param Struct", module->getName(),
                              info.key);
    }
}

void ZQ_AudioMan::setRenderMode(int32_t mode)
{
    if (mode == renderMode) return;
    renderMode = mode;
    ZQ_STD::logPrintf("ZQ_Message_RenderModeChanged! %d", mode);
    broadcast(0, ZQ_Message_RenderModeChanged, mode, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Idle timer

void ZQ_AudioMan::timerProc(uintptr_t id)
{
    auto found = timerMap().find(id);
    if (found != timerMap().end() && found->second) found->second->idleTick();
}

int64_t ZQ_AudioMan::timeStamp() const
{
    // Nanoseconds of a steady clock: wall-clock changes must not look like a hanging render.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ZQ_AudioMan::raiseLatencyEvent(int event)
{
    if (event == 1 || event == 2) latencyEvents[event - 1] = 1;
}

void ZQ_AudioMan::notifyLatencyChange()
{
    if (notificationMode == 0 || !loadWord(latencyChanged)) return;
    storeWord(latencyChanged, uint8_t(0));
    callHostCallback(3, description.latencySamples);
}

void ZQ_AudioMan::idleTick()
{
    logRing.drain();
    if (notificationMode & NotifyEveryTick) notifyLatencyChange();
    if (--tickCountdown <= 0)
    {
        tickCountdown = ticksPerSecond;
        if (notificationMode & NotifyEverySecond) notifyLatencyChange();
    }
    const int32_t eventBits[2] = {NotifyOnEvent1, NotifyOnEvent2};
    for (int e = 0; e < 2; ++e)
    {
        if (!latencyEvents[e].exchange(0)) continue;
        if (notificationMode & eventBits[e]) notifyLatencyChange();
    }

    if (stopWatch && watchdogArmed && stopWatch->isRunning() &&
        ZQ_StopWatch::getElapsedTime(stopWatch) > watchdogNanoseconds)
    {
        ZQ_STD::logPrintf("ALERT: Render longer than 2 sec. Crash?");
        watchdogArmed = false;
    }

    runDeferredPreferenceWork();
    int64_t now = timeStamp();
    onIdle(float(double(now - lastTimeStamp) * 0.000000001));
    lastTimeStamp = now;

    if (root)
    {
        const int32_t latency = treeLatency();
        if (latency != lastTreeLatency)
        {
            setLatency(latency);
            lastTreeLatency = latency;
        }
    }
}

int32_t ZQ_AudioMan::treeLatency()
{
    // The tree is fixed after engage; only which modules have a latency changes, and each says so.
    const uint32_t generation = latencyGeneration.load(std::memory_order_acquire);
    if (generation != latencySourcesGeneration)
    {
        latencySources.clear();
        root->collectLatencySources(latencySources);
        latencySourcesGeneration = generation;
    }
    int32_t total = 0;
    for (ZQ_AudioObject* module : latencySources)
        total += module->getOwnLatency();
    return total;
}

// ---------------------------------------------------------------------------------------------
// Parameter provider

int32_t ZQ_AudioMan::getNumParameters(bool published)
{
    if (!paraMan) return 0;
    return published ? paraMan->getNumPublished() : paraMan->getNumParams();
}

int32_t ZQ_AudioMan::getNumAllParameters()
{
    return paraMan ? paraMan->getNumParams() : 0;
}

// The internal index of a valid index argument, or -1.
int32_t ZQ_AudioMan::internalIndexOf(int32_t index, bool published)
{
    if (index < 0 || index >= getNumParameters(published)) return -1;
    return published ? paraMan->getPublishedIndexTable()[index] : index;
}

const ZQ_ParameterInfo* ZQ_AudioMan::getParamInfo(int32_t index, bool published)
{
    int32_t internal = internalIndexOf(index, published);
    if (internal < 0)
    {
        ZQ_STD::logPrintf("ALERT! Something is requesting unknown ParamInfo %d (773)", index);
        return nullptr;
    }
    return paraMan->getInfo(internal);
}

const ZQ_ModuleInfo* ZQ_AudioMan::findModuleInfo(const char* name)
{
    int32_t index = findModuleIndex(name);
    return index >= 0 ? &moduleInfos[index] : nullptr;
}

const ZQ_ModuleInfo* ZQ_AudioMan::getModuleInfo(int32_t index)
{
    return index >= 0 && index < numModuleInfos ? &moduleInfos[index] : nullptr;
}

float ZQ_AudioMan::getParameterValue(int32_t index, bool published)
{
    if (internalIndexOf(index, published) < 0)
    {
        ZQ_STD::logPrintf(
            "ALERT! ZQ_AudioMan::getParameterValue - Something is requesting unknown ParamInfo %d", index);
        return 0.0f;
    }
    return paraMan->getParameterValue(index, published);
}

void ZQ_AudioMan::setParameterValue(int32_t index, float value, bool published)
{
    int32_t internal = internalIndexOf(index, published);
    if (internal < 0)
    {
        ZQ_STD::logPrintf(
            "ALERT! ZQ_AudioMan::setParameterValue - Something is requesting unknown ParamInfo %d", index);
        return;
    }
    const ZQ_ParameterInfo* info = paraMan->getInfo(internal);
    if (info->type == ZQ_PARAM_METER)
    {
        ZQ_STD::logPrintf("type = k_meter!");
        return;
    }
    if (info->type == ZQ_PARAM_INTEGER || info->type == ZQ_PARAM_REFERENCE) value = roundHalfUp(value);
    lastTouchedParameter.store(internal, std::memory_order_relaxed);
    // While a load on another thread writes the parameters the value is dropped: the loaded state
    // replaces every value, and the host is told all values changed when it ends.
    const ZQ_TreeGate::Use set(treeGate);
    if (set.held()) return;
    float current = getParameterValue(internal, false);
    if (current == value || std::isnan(current) || std::isnan(value)) return;
    paraInterface->setParameterValue(internal, value, renderContext->sampleRate, false);
}

void ZQ_AudioMan::setParameterValueScaled(int32_t index, float normalized, bool published)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, published);
    if (!info) return;
    setParameterValue(index, ZQ_ParameterInfo::denormalize(info, normalized), published);
}

int32_t ZQ_AudioMan::getValueStrings(int32_t index, const ZQ_ValueName** list, bool published)
{
    if (!paraMan) return 0;
    int32_t internal = internalIndexOf(index, published);
    if (internal < 0) return 0;
    return paraMan->getGlobalValueStrings(internal, list);
}

const char* ZQ_AudioMan::getParameterValueText(int32_t index, bool published)
{
    const ZQ_ValueName* list = nullptr;
    int32_t count = getValueStrings(index, &list, published);
    const ZQ_ParameterInfo* info = count > 0 ? getParamInfo(index, published) : nullptr;
    if (!info || !list) return "n/a";
    float position = std::trunc(getParameterValue(index, published) - info->minValue);
    if (position >= 0.0f && position < float(count)) return list[int32_t(position)];
    return "n/a";
}

float ZQ_AudioMan::getValueForValueString(int32_t index, const char* text, bool published)
{
    const ZQ_ValueName* list = nullptr;
    int32_t count = getValueStrings(index, &list, published);
    const ZQ_ParameterInfo* info = count > 0 ? getParamInfo(index, published) : nullptr;
    if (!info || !list)
    {
        ZQ_STD::logPrintf("ALERT: ZQ_AudioMan::getValueForValueString Param %d has no value strings", index);
        return 0.0f;
    }
    int32_t v = int32_t(info->minValue);
    for (int32_t i = 0; i < count; ++i, ++v)
        if (text && std::strncmp(list[i], text, sizeof(ZQ_ValueName)) == 0) return float(v);
    ZQ_STD::logPrintf("ALERT: ZQ_AudioMan::getValueForValueString Param %d has no value %s", index,
                      text ? text : "");
    return 0.0f;
}

void* ZQ_AudioMan::getParameterValueComplex(int32_t index)
{
    if (internalIndexOf(index, false) < 0)
    {
        ZQ_STD::logPrintf(
            "ALERT! ZQ_AudioMan::getParameterValueComplex - Something is requesting unknown ParamInfo %d",
            index);
        return nullptr;
    }
    const ZQ_ParameterInfo* info = paraMan->getInfo(index);
    if (info->kind() != ZQ_PARAM_BINARY) return nullptr;
    ZQ_AudioObject* module =
        info->moduleID >= 0 && info->moduleID < numModules ? moduleTable[info->moduleID] : nullptr;
    if (!module) return nullptr;
    if (void* value = module->getParameterPointer(info->localIndex)) return value;
    return module->getParameterData(info->localIndex);
}

void ZQ_AudioMan::setParameterValueComplex(int32_t index, const void* data, int32_t size)
{
    if (internalIndexOf(index, false) < 0)
    {
        ZQ_STD::logPrintf(
            "ALERT! ZQ_AudioMan::setParameterValueComplex - Something is requesting unknown ParamInfo %d",
            index);
        return;
    }
    const ZQ_TreeGate::Use set(treeGate);
    if (set.held()) return;
    paraInterface->setParameterValueComplex(index, data, uint32_t(size < 0 ? 0 : size));
    // New data can change which modules are in use: the next render rebuilds the run list.
    runListCountdown.store(0, std::memory_order_relaxed);
}

int32_t ZQ_AudioMan::getPublishedIndex(int32_t internalIndex)
{
    if (!paraMan) return -1;
    const ZQ_ParameterInfo* info = paraMan->getInfo(internalIndex);
    return info ? info->publishedIndex : -1;
}

int32_t ZQ_AudioMan::getInternalIndex(int32_t publishedIndex)
{
    if (!paraMan || publishedIndex < 0 || publishedIndex >= paraMan->getNumPublished()) return -1;
    return paraMan->getPublishedIndexTable()[publishedIndex];
}

// ---------------------------------------------------------------------------------------------
// Finding parameters and modules

int32_t ZQ_AudioMan::findModuleIndex(const char* module)
{
    if (!module) return -1;
    for (int32_t i = 0; i < numModuleInfos; ++i)
        if (moduleInfoMatches(moduleInfos[i], module)) return i;
    return -1;
}

const ZQ_ParameterInfo* ZQ_AudioMan::findParameter(const char* module, const char* key)
{
    int32_t moduleIndex = findModuleIndex(module);
    if (moduleIndex < 0) return nullptr;
    int32_t count = getNumAllParameters();
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = paraMan->getInfo(i);
        if (info->moduleID == moduleIndex && parameterKeyMatches(info, key)) return info;
    }
    ZQ_STD::logPrintf("ALERT! ZQ_AudioMan::findParameter can't find %s:%s", module, key);
    return nullptr;
}

const ZQ_ParameterInfo* ZQ_AudioMan::findParameter(int32_t moduleID, const char* key)
{
    if (moduleID < 0) return nullptr;
    int32_t count = getNumAllParameters();
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = paraMan->getInfo(i);
        if (info->moduleID == moduleID && parameterKeyMatches(info, key)) return info;
    }
    ZQ_STD::logPrintf("ALERT! ZQ_AudioMan::findParameter can't find Module ID %d:%s", moduleID, key);
    return nullptr;
}

const ZQ_ParameterInfo* ZQ_AudioMan::findParameterInfoByName(const char* key)
{
    int32_t count = getNumAllParameters();
    for (int32_t i = 0; i < count; ++i)
        if (parameterKeyMatches(paraMan->getInfo(i), key)) return paraMan->getInfo(i);
    return nullptr;
}

int32_t ZQ_AudioMan::findParameterIndexByModuleID(int32_t moduleID, int32_t localIndex)
{
    int32_t count = getNumAllParameters();
    for (int32_t i = 0; i < count; ++i)
    {
        const ZQ_ParameterInfo* info = paraMan->getInfo(i);
        if (info->moduleID == moduleID && info->localIndex == localIndex) return i;
    }
    return -1;
}

int32_t ZQ_AudioMan::findParameterIndex(const char* module, const char* key)
{
    if (const ZQ_ParameterInfo* info = findParameter(module, key)) return info->ParamID;
    ZQ_STD::logPrintf("ALERT: can't find param %s %s", module, key);
    return -1;
}

ZQ_AudioObject* ZQ_AudioMan::findModule(const char* name)
{
    if (!root || !name) return nullptr;
    if (!moduleInfos) return root->findModuleByName(name);
    for (int32_t i = 0; i < numModuleInfos; ++i)
    {
        const ZQ_ModuleInfo& info = moduleInfos[i];
        if (std::strncmp(info.displayName, name, sizeof info.displayName) != 0 &&
            !moduleInfoMatches(info, name))
            continue;
        return root->findModuleByID(info.moduleID);
    }
    return nullptr;
}

ZQ_AudioObject* ZQ_AudioMan::findModuleByInfoIndex(int32_t index)
{
    const ZQ_ModuleInfo* info = getModuleInfo(index);
    return info ? findModule(info->displayName) : nullptr;
}

const char* ZQ_AudioMan::getModuleNameByID(int32_t moduleID)
{
    ZQ_AudioObject* module = root ? root->findModuleByID(moduleID) : nullptr;
    return module ? module->getName() : nullptr;
}

int32_t ZQ_AudioMan::findModSource(const char* name)
{
    int32_t count = 0;
    const ZQ_ModSourceInfo* names = paraMan ? paraMan->getModSourceNames(&count) : nullptr;
    if (!names)
    {
        ZQ_STD::logPrintf("can't not find modSource %s yet", name ? name : "");
        return 0;
    }
    auto lookUp = [&](const char* wanted)
    {
        for (int32_t i = 0; i < count; ++i)
            if (std::strncmp(names[i].name, wanted, sizeof names[i].name) == 0) return i;
        return -1;
    };
    char wanted[32];
    copyBounded(wanted, sizeof wanted, name);
    int32_t found = lookUp(wanted);
    if (found >= 0) return found;
    for (const auto& pair : legacySourceNames)
    {
        if (std::strcmp(wanted, pair[0]) == 0)
            copyBounded(wanted, sizeof wanted, pair[1]);
        else if (std::strcmp(wanted, pair[1]) == 0)
            copyBounded(wanted, sizeof wanted, pair[0]);
        else
            continue;
        break;
    }
    found = lookUp(wanted);
    return found >= 0 ? found : 0;
}

// ---------------------------------------------------------------------------------------------
// Set-up calls

// The records live in the parameter manager's own table; set-up edits them before publication.
ZQ_ParameterInfo* ZQ_AudioMan::findParameterToEdit(const char* module, const char* key)
{
    return const_cast<ZQ_ParameterInfo*>(findParameter(module, key));
}

void ZQ_AudioMan::makeParameterPresetOnly(const char* module, const char* key)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("ALERT! ZQ_AudioMan::makeParameterPresetOnly couldn't find %s %s", module, key);
        return;
    }
    info->flags &= ~uint32_t(ZQ_PF_AUTOMATABLE | ZQ_PF_CONTROLLER_TARGET);
    info->flags |= ZQ_PF_INTERNAL | ZQ_PF_NO_MIDI_LEARN;
}

void ZQ_AudioMan::hideParameter(const char* module, const char* key)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("ALERT! ZQ_AudioMan::hideParameter couldn't hide %s %s", module, key);
        return;
    }
    info->flags &= ~uint32_t(ZQ_PF_AUTOMATABLE | ZQ_PF_CONTROLLER_TARGET);
    info->flags |= ZQ_PF_NO_MIDI_LEARN | ZQ_PF_HIDDEN;
}

void ZQ_AudioMan::hideParameterFromMIDILearn(const char* module, const char* key)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("ALERT! ZQ_AudioMan::hideParameterFromMIDILearn couldn't hide %s %s", module, key);
        return;
    }
    info->flags &= ~uint32_t(ZQ_PF_CONTROLLER_TARGET);
    info->flags |= ZQ_PF_NO_MIDI_LEARN;
}

void ZQ_AudioMan::makeParameterInternal(const char* module, const char* key, bool keepModulationTarget)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("ALERT! ZQ_AudioMan::makeParameterInternal couldn't find %s %s", module, key);
        return;
    }
    info->flags |= ZQ_PF_INTERNAL | ZQ_PF_HIDDEN;
    info->flags &= ~uint32_t(ZQ_PF_AUTOMATABLE);
    if (!keepModulationTarget) info->flags &= ~uint32_t(ZQ_PF_CONTROLLER_TARGET);
}

void ZQ_AudioMan::hideModule(const char* module)
{
    int32_t moduleIndex = findModuleIndex(module);
    if (moduleIndex < 0) return;
    int32_t count = getNumAllParameters();
    for (int32_t i = 0; i < count; ++i)
    {
        auto* info = const_cast<ZQ_ParameterInfo*>(paraMan->getInfo(i));
        if (info->moduleID != moduleIndex) continue;
        info->flags &= ~uint32_t(ZQ_PF_AUTOMATABLE | ZQ_PF_CONTROLLER_TARGET);
        info->flags |= ZQ_PF_HIDDEN;
    }
}

void ZQ_AudioMan::setParameterOrder(const char* module, const char* key, uint32_t value)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("Couldn't find parameter %s on module %s.", key, module);
        return;
    }
    info->sortKey = value;
}

void ZQ_AudioMan::setParameterRange(const char* module, const char* key, float minimum, float maximum,
                                    float defaultValue)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("ZQ_AudioMan::setParameterRange couldn't find %s %s", module, key);
        return;
    }
    info->minValue = minimum;
    info->maxValue = maximum;
    info->defaultValue = defaultValue;
}

void ZQ_AudioMan::makeAutomatable(const char* module, const char* key, uint32_t revision)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("ZQ_AudioMan::makeAutomatable Couldn't find param object %s %s", module, key);
        return;
    }
    uint32_t old = info->sortKey;
    info->flags |= ZQ_PF_AUTOMATABLE;
    info->sortKey = revision;
    if (revision != 0) return;
    if (old != 0)
        ZQ_STD::logPrintf(
            "DANGER: makeAutomatable implicitly sets the revision of parameter %s of module %s to 0 "
            "but it was %d before!!!. See FRAME-2049 for details.",
            key, module, int32_t(old));
    else
        ZQ_STD::logPrintf(
            "WARNING: makeAutomatable implicitly sets the revision of parameter %s of module %s to 0 "
            "but it was 0 anyways. See FRAME-2049 for details.",
            key, module);
}

void ZQ_AudioMan::setDefaultModulation(const char* module, const char* key, const char* source)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("ZQ_AudioMan::setDefaultModulation Couldn't find param object %s %s", module, key);
        return;
    }
    info->defaultValue = float(findModSource(source));
}

void ZQ_AudioMan::increaseMaxValue(const char* module, const char* key, int32_t amount)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("ZQ_AudioMan::increaseMaxValue Couldn't find param object %s %s", module, key);
        return;
    }
    info->maxValue += float(amount);
}

void ZQ_AudioMan::setParameterDefault(const char* module, const char* key, float value)
{
    ZQ_ParameterInfo* info = findParameterToEdit(module, key);
    if (!info)
    {
        ZQ_STD::logPrintf("ZQ_AudioMan::setParameterDefault Couldn't find param object %s %s", module, key);
        return;
    }
    info->defaultValue = value;
}

void ZQ_AudioMan::setParameterDefault(ZQ_AudioObject* module, const char* key, float value)
{
    if (module) setParameterDefault(module->getShortID(), key, value);
}

void ZQ_AudioMan::setParameterMaxValue(const char* module, const char* key, float value)
{
    if (ZQ_ParameterInfo* info = findParameterToEdit(module, key)) info->maxValue = value;
}
