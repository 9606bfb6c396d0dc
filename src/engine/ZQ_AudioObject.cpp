#include "engine/ZQ_AudioObject.h"

#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_InterComSender.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
int32_t roundUp16(int32_t bytes)
{
    return (bytes + 15) & ~15;
}

// Copies at most capacity - 1 characters and terminates.
void copyCut(char* target, size_t capacity, const char* source)
{
    size_t length = strnlen(source, capacity - 1);
    std::memcpy(target, source, length);
    target[length] = 0;
}
} // namespace

ZQ_AudioObject::ZQ_AudioObject(ZQ_AudioManServices* audioMan, const char* moduleName) : audioMan(audioMan)
{
    copyCut(name, sizeof name, moduleName ? moduleName : "untitled");
    const char* colon = std::strchr(name, ':');
    size_t length = colon ? size_t(colon - name) : std::strlen(name);
    if (length > 7) length = 7;
    while (length > 0 && name[length - 1] == ' ')
        --length;
    std::memset(shortID, 0, sizeof shortID);
    std::memcpy(shortID, name, length);
    messageMask = ZQ_TYPE_AudioObject;
}

ZQ_AudioObject::~ZQ_AudioObject()
{
    releaseSharedMemory();
}

void ZQ_AudioObject::releaseSharedMemory()
{
    if (!sharedMemoryRec) return;
    if (--sharedMemoryRec->useCount == 0)
    {
        ZQ_STD::logPrintf("%s deletes sharedMemoryRec of size %d", name, sharedMemoryRec->size);
        if (sharedMemoryRec->data) ZQ_FREE(sharedMemoryRec->data);
        ZQ_FREE(sharedMemoryRec);
    }
    sharedMemoryRec = nullptr;
}

void ZQ_AudioObject::add(ZQ_Tree* node)
{
    auto* module = dynamic_cast<ZQ_AudioObject*>(node);
    if (!module)
    {
        ZQ_STD::logPrintf("ZQ_AudioObject::add: %s is not an audio module",
                          node ? node->getName() : "(null)");
        return;
    }
    auto* root = dynamic_cast<ZQ_AudioObject*>(getRoot());
    ZQ_AudioObject* conflict = root ? root->findModuleByShortID(module->shortID) : nullptr;
    if (conflict)
        ZQ_STD::logPrintf("ZQ_AudioObject::add: new item \"%s\" is conflicting with module \"%s",
                          module->getName(), conflict->getName());
    ZQ_Tree::add(module);
    module->setCircuitID(circuitID, true, false);
    if (audioMan) audioMan->latencySourcesChanged();
}

void ZQ_AudioObject::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    auto* counter = static_cast<int32_t*>(data);
    switch (message)
    {
    case ZQ_Message_InterCom:
        if (auto* interCom = dynamic_cast<ZQ_InterComSender*>(sender))
            receiveCom(interCom->getMessageSubject(), interCom->getMessageText());
        return;
    case ZQ_Message_ModuleInfo:
        if (data) fillModuleInfo(static_cast<ZQ_ModuleInfo*>(data) + moduleID);
        return;
    case ZQ_Message_NumberSources:
        if (data) numberModSources(counter);
        return;
    case ZQ_Message_NumberRows:
        if (data && numModRows > 0)
        {
            firstModRow = *counter;
            *counter += numModRows;
        }
        return;
    case ZQ_Message_SourceInfo:
        for (int32_t i = 0; data && i < numModSources; ++i)
            getModSourceInfo(i, static_cast<ZQ_ModSourceInfo*>(data) + firstModSource + i);
        return;
    case ZQ_Message_NumberModules:
        if (data) moduleID = (*counter)++;
        return;
    case ZQ_Message_ModuleTable:
        if (data) static_cast<ZQ_AudioObject**>(data)[moduleID] = this;
        return;
    case ZQ_Message_NumberCircuits:
        if (data && hasFlag(ZQ_TYPE_Circuit)) circuitNumber = (*counter)++;
        return;
    case ZQ_Message_CircuitTable:
        if (data && circuitNumber >= 0) counter[circuitNumber] = moduleID;
        return;
    case ZQ_Message_Diagnostics:
        printDataDiagnostics(data);
        return;
    default:
        ZQ_Tree::receiveMessage(sender, message, param, data);
    }
}

void ZQ_AudioObject::numberModSources(int32_t* counter)
{
    if (numModSources <= 0) return;
    firstModSource = *counter;
    *counter += numModSources;
    for (int32_t s = firstModSource; s < firstModSource + numModSources; ++s)
    {
        ZQ_ASSERT(s <= maxModSources, "Modulators exceed 46, need to increse ModUsageBits");
        if (s == 0)
            ModUsageBits[0] |= 0x80000000u;
        else if (s < 24)
            ModUsageBits[0] |= 1u << (s - 1);
        else
            ModUsageBits[1] |= 1u << (s - 24);
    }
}

void ZQ_AudioObject::fillModuleInfo(ZQ_ModuleInfo* info) const
{
    std::memcpy(info->shortID, shortID, sizeof info->shortID);
    int32_t length = int32_t(std::strlen(name));
    const char* display = name;
    for (int32_t i = 0; i < length - 2; ++i)
    {
        if (name[i] != ':') continue;
        display = name + i + 1;
        if (*display == ' ') ++display;
        break;
    }
    copyCut(info->displayName, sizeof info->displayName, display);
    info->moduleID = moduleID;
    info->circuitID = circuitID;
    info->aliasFlag = aliasFlag;
}

const char* ZQ_AudioObject::sourceNameBase() const
{
    const char* colon = std::strchr(name, ':');
    if (!colon) return name;
    return colon[1] ? colon + 2 : colon + 1;
}

void ZQ_AudioObject::getModSourceInfo(int32_t outputIndex, ZQ_ModSourceInfo* info)
{
    char text[nameSize + 16];
    if (numModSources <= 1)
        copyCut(text, sizeof text, sourceNameBase());
    else
        std::snprintf(text, sizeof text, "%s %d", sourceNameBase(), outputIndex);
    copyCut(info->name, sizeof info->name, text);
    info->kind = 0xa0000;
    info->enabled = 1;
}

void ZQ_AudioObject::traceProcess(const char*) {}

int32_t ZQ_AudioObject::getLatency()
{
    int32_t total = getOwnLatency();
    if (nextModule()) total += nextModule()->getLatency();
    if (hasFlag(ZQ_TYPE_Circuit) && childModule()) total += childModule()->getLatency();
    return total;
}

int32_t ZQ_AudioObject::getOwnLatency()
{
    // A module may change its latency on the audio thread while the idle tick asks.
    return isActive() ? std::atomic_ref(latency).load(std::memory_order_relaxed) : 0;
}

void ZQ_AudioObject::collectLatencySources(std::vector<ZQ_AudioObject*>& sources)
{
    if (std::atomic_ref(latency).load(std::memory_order_relaxed) != 0) sources.push_back(this);
    if (nextModule()) nextModule()->collectLatencySources(sources);
    if (hasFlag(ZQ_TYPE_Circuit) && childModule()) childModule()->collectLatencySources(sources);
}

void ZQ_AudioObject::setOwnLatency(int32_t frames)
{
    if (std::atomic_ref(latency).exchange(frames, std::memory_order_relaxed) == frames) return;
    if (audioMan) audioMan->latencySourcesChanged();
}

bool ZQ_AudioObject::acceptsModulation()
{
    return true;
}

void ZQ_AudioObject::resetState() {}

void ZQ_AudioObject::setSortOrder(int32_t key)
{
    sortOrder = key;
    if (childModule()) childModule()->setSortOrder(key);
}

int32_t ZQ_AudioObject::getSortOrder()
{
    return sortOrder;
}

void ZQ_AudioObject::channelCopiesChanged() {}

void* ZQ_AudioObject::getSharedMemory(int32_t bytes)
{
    if (!sharedMemoryRec)
    {
        sharedMemoryRec = static_cast<ZQ_SharedMemoryRecord*>(ZQ_ALLOC(sizeof(ZQ_SharedMemoryRecord)));
        *sharedMemoryRec = {nullptr, 0, this, 1};
    }
    if (sharedMemoryRec->size < bytes)
    {
        if (sharedMemoryRec->data) ZQ_FREE(sharedMemoryRec->data);
        sharedMemoryRec->data = ZQ_ALLOC(size_t(bytes));
        std::memset(sharedMemoryRec->data, 0, size_t(bytes));
        sharedMemoryRec->size = bytes;
    }
    return sharedMemoryRec->data;
}

void ZQ_AudioObject::setSharedMemory(ZQ_SharedMemoryRecord* record)
{
    if (sharedMemoryRec)
    {
        if (record) ZQ_STD::logPrintf("Duplicate Shared Memory Pointer ERROR in %s", getName());
        return;
    }
    sharedMemoryRec = record;
    if (record) ++record->useCount;
}

bool ZQ_AudioObject::matchesID(const char* text)
{
    return text && (std::strcmp(text, shortID) == 0 || std::strcmp(text, name) == 0);
}

const ZQ_ParameterInfo* ZQ_AudioObject::getParameterInfo(int32_t)
{
    return nullptr;
}

int32_t ZQ_AudioObject::getValueStrings(int32_t, const ZQ_ValueName**)
{
    return 0;
}

void* ZQ_AudioObject::getParameterPointer(int32_t)
{
    return nullptr;
}

float ZQ_AudioObject::getLocalParameterValue(int32_t localIndex)
{
    void* pointer = getParameterPointer(localIndex);
    if (!pointer) return 0.0f;
    const ZQ_ParameterInfo* info = getParameterInfo(localIndex);
    // Integers and references are stored as int32, everything else as float.
    if (info && (info->type == ZQ_PARAM_INTEGER || info->type == ZQ_PARAM_REFERENCE))
        return float(*static_cast<int32_t*>(pointer));
    return *static_cast<float*>(pointer);
}

void* ZQ_AudioObject::getParameterData(int32_t)
{
    return nullptr;
}

void ZQ_AudioObject::parameterChanged(int32_t*, float*, float*) {}

void ZQ_AudioObject::setParameterComplex(int32_t*, const void*, int32_t) {}

bool ZQ_AudioObject::resetComplexParameter(int32_t)
{
    return false;
}

void ZQ_AudioObject::setParameter(int32_t localIndex, float value, bool notifyHost)
{
    if (!audioMan) return;
    int32_t global = parameterOffset + localIndex;
    audioMan->setParameterValue(global, value, false);
    if (notifyHost) audioMan->callHostCallback(1, global);
}

float ZQ_AudioObject::getParameter(int32_t localIndex)
{
    return audioMan ? audioMan->getParameterValue(parameterOffset + localIndex, false) : 0.0f;
}

ZQ_AudioObjectMethod* ZQ_AudioObject::getObjectMethod(const char*, int32_t)
{
    return nullptr;
}

bool ZQ_AudioObject::setComplexParameterField(int32_t, const char* const*, int32_t, float)
{
    return false;
}

int32_t ZQ_AudioObject::getParameterOffset()
{
    return parameterOffset;
}

void ZQ_AudioObject::processCallback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                     ZQ_RenderContext* context)
{
    entry->module->process(start, count, entry, context);
}

ZQ_ProcessFunction ZQ_AudioObject::getProcessFunction(ZQ_RenderContext*)
{
    return &processCallback;
}

void ZQ_AudioObject::process(int32_t, int32_t, ZQ_ModuleRunEntry*, ZQ_RenderContext*) {}

bool ZQ_AudioObject::hasModSources()
{
    return numModSources > 0;
}

void ZQ_AudioObject::prepare() {}

void ZQ_AudioObject::setCircuitID(int32_t id, bool withChildren, bool withSiblings)
{
    circuitID = id;
    if (withChildren && childModule()) childModule()->setCircuitID(id, true, true);
    if (withSiblings && nextModule()) nextModule()->setCircuitID(id, withChildren, true);
}

int32_t ZQ_AudioObject::getCircuitID()
{
    return circuitID;
}

int32_t ZQ_AudioObject::addUser(bool add)
{
    int32_t step = add ? 1 : -1;
    useCount += step;
    return step;
}

namespace
{
// Out of line, so that a module without children answers without the walk's frame.
[[gnu::noinline]] bool anyChildInUse(const ZQ_AudioObject* circuit)
{
    for (ZQ_AudioObject* child = circuit->childModule(); child; child = child->nextModule())
        if (child->isInUse()) return true;
    return false;
}
} // namespace

bool ZQ_AudioObject::isInUse()
{
    return useCount != 0 || (hasFlag(ZQ_TYPE_Circuit) && anyChildInUse(this));
}

ZQ_InputLink* ZQ_AudioObject::addInputLink(ZQ_InputLink* link, int64_t key)
{
    if (hasFlag(ZQ_TYPE_AudioProxy) && parent) return parentModule()->addInputLink(link, key);
    ZQ_InputLink* previousLink = lastInputLink;
    lastInputLink = link;
    if (key == inputLinkKey) return previousLink;
    inputLinkKey = key;
    firstInputLink = link;
    return nullptr;
}

ZQ_InputLink* ZQ_AudioObject::getFirstInputLink()
{
    return firstInputLink;
}

ZQ_InputLink* ZQ_AudioObject::getLastInputLink()
{
    return lastInputLink;
}

void ZQ_AudioObject::printDataDiagnostics(void*)
{
    static const char dashes[] = "--------------------------------------------------------------------";
    std::printf("\n%s\nDataDiagnostics Object %s:\n%s\n\n", dashes, getName(), dashes);
}

void ZQ_AudioObject::setTestValuePointer(float* value)
{
    testValue = value;
}

void ZQ_AudioObject::printTestValue(const char* label)
{
    if (!testValue)
        std::printf("#TEST# NULL @ %s - (%s)\n", label, name);
    else if (*testValue != 0.0f)
        std::printf("#TEST# %f @ %s - (%s)\n", *testValue, label, name);
}

void ZQ_AudioObject::randomizeParameters(float percent)
{
    if (!audioMan) return;
    for (int32_t i = 0; i < numParameters; ++i)
    {
        int32_t global = audioMan->findParameterIndexByModuleID(moduleID, i);
        if (global < 0) continue;
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(global, false);
        if (!info || (info->flags & (ZQ_PF_HIDDEN | ZQ_PF_VOLATILE))) continue;
        float range = info->maxValue - info->minValue;
        float current = audioMan->getParameterValue(global, false);
        float value;
        if (info->type == ZQ_PARAM_FLOAT)
        {
            float r = audioMan->nextRandom();
            value = current + percent * 0.01f * (range * r + info->minValue - current);
        }
        else if (info->type == ZQ_PARAM_INTEGER)
        {
            float e = 150.0f * audioMan->nextRandom();
            float candidate = e > 100.0f ? info->defaultValue : current;
            value =
                e < percent ? std::floor(range * audioMan->nextRandom() + info->minValue + 0.5f) : candidate;
        }
        else
            continue;
        audioMan->setParameterValue(global, value, false);
    }
}

int32_t ZQ_AudioObject::getLinkedModules(ZQ_AudioObject*** list)
{
    *list = nullptr;
    return 0;
}

ZQ_MidiEventChain* ZQ_AudioObject::linkMidiChain(ZQ_MidiEventChain* tail)
{
    if (hasFlag(ZQ_TYPE_MidiReceiver))
    {
        tail->next = this;
        tail = this;
        tail->next = nullptr;
    }
    if (childModule()) tail = childModule()->linkMidiChain(tail);
    if (nextModule()) tail = nextModule()->linkMidiChain(tail);
    return tail;
}

ZQ_GateEventChain* ZQ_AudioObject::linkGateChain(ZQ_GateEventChain* tail)
{
    if (hasFlag(ZQ_TYPE_GateReceiver))
    {
        tail->next = this;
        tail = this;
        tail->next = nullptr;
    }
    if (childModule()) tail = childModule()->linkGateChain(tail);
    if (nextModule()) tail = nextModule()->linkGateChain(tail);
    return tail;
}

int32_t ZQ_AudioObject::computeStateSize()
{
    int32_t own = roundUp16(getDataSize()) * stateChannels;
    stateWords = own / 4;
    int32_t total = own;
    if (childModule()) total += childModule()->computeStateSize() * childCopies;
    if (nextModule()) total += nextModule()->computeStateSize();
    return total;
}

int32_t ZQ_AudioObject::computeParamBlockSize()
{
    int32_t own = roundUp16(getParamBlockSize());
    paramWords = own / 4;
    int32_t total = own;
    if (childModule()) total += childModule()->computeParamBlockSize();
    if (nextModule()) total += nextModule()->computeParamBlockSize();
    return total;
}

void ZQ_AudioObject::assignMemory(char*& stateCursor, char*& paramCursor, ZQ_RenderContext* context)
{
    stateBlock = stateCursor;
    paramBlock = paramCursor;
    stateCursor += size_t(stateWords) * 4;
    paramCursor += size_t(paramWords) * 4;
    if (ZQ_AudioObject* child = childModule())
    {
        child->assignMemory(stateCursor, paramCursor, context);
        if (childCopies > 1)
        {
            int32_t total = child->computeStateSize();
            child->setChannelCopies(childCopies, total);
            stateCursor += (size_t(total) * size_t(childCopies - 1)) & ~size_t(3);
        }
    }
    if (nextModule()) nextModule()->assignMemory(stateCursor, paramCursor, context);
    initialize(context);
}

void ZQ_AudioObject::initialize(ZQ_RenderContext*) {}

void ZQ_AudioObject::resetStateInTree()
{
    if (childModule()) childModule()->resetStateInTree();
    if (nextModule()) nextModule()->resetStateInTree();
    resetState();
}

void ZQ_AudioObject::setChannelCopies(int32_t copies, int32_t strideBytes)
{
    numCopies = copies;
    copyStride = strideBytes;
    if (stateBlock && stateWords > 0)
    {
        size_t stride = size_t(strideBytes) & ~size_t(3);
        for (int32_t k = 1; k < copies; ++k)
            std::memcpy(stateBlock + k * stride, stateBlock, size_t(stateWords) * 4);
    }
    if (childModule()) childModule()->setChannelCopies(copies, strideBytes);
    if (nextModule()) nextModule()->setChannelCopies(copies, strideBytes);
    channelCopiesChanged();
}

int32_t ZQ_AudioObject::getNumParameters(bool withTree)
{
    int32_t total = numParameters;
    if (withTree && childModule()) total += childModule()->getNumParameters(true);
    if (withTree && nextModule()) total += nextModule()->getNumParameters(true);
    return total;
}

const ZQ_ParameterInfo* ZQ_AudioObject::findParameterInfo(int32_t treeIndex)
{
    if (treeIndex < 0) return nullptr;
    if (treeIndex < numParameters)
    {
        const ZQ_ParameterInfo* info = getParameterInfo(treeIndex);
        if (!info)
        {
            ZQ_STD::logPrintf("getParameterInfo ( %d ) is NULL in %s", treeIndex, getName());
            ZQ_ASSERT(false, "Object does not return ParameterInfo for declared numer of parameters");
        }
        return info;
    }
    int32_t remainder = treeIndex - numParameters;
    const ZQ_ParameterInfo* found = nullptr;
    if (ZQ_AudioObject* child = childModule())
    {
        found = child->findParameterInfo(remainder);
        remainder -= child->getNumParameters(true);
    }
    if (remainder >= 0 && nextModule()) return nextModule()->findParameterInfo(remainder);
    return found;
}

bool ZQ_AudioObject::copyParameterInfo(int32_t treeIndex, ZQ_ParameterInfo* out)
{
    if (treeIndex < 0) return false;
    if (treeIndex < numParameters)
    {
        if (const ZQ_ParameterInfo* info = getParameterInfo(treeIndex)) *out = *info;
        out->moduleID = moduleID;
        out->localIndex = treeIndex;
        return true;
    }
    int32_t remainder = treeIndex - numParameters;
    bool found = false;
    if (ZQ_AudioObject* child = childModule())
    {
        found = child->copyParameterInfo(remainder, out);
        remainder -= child->getNumParameters(true);
    }
    if (remainder >= 0 && nextModule()) return nextModule()->copyParameterInfo(remainder, out);
    return found;
}

void* ZQ_AudioObject::findParameterPointer(int32_t treeIndex)
{
    if (treeIndex < 0) return nullptr;
    if (treeIndex < numParameters) return getParameterPointer(treeIndex);
    int32_t remainder = treeIndex - numParameters;
    if (ZQ_AudioObject* child = childModule())
    {
        if (void* pointer = child->findParameterPointer(remainder)) return pointer;
        remainder -= child->getNumParameters(true);
    }
    if (remainder >= 0 && nextModule()) return nextModule()->findParameterPointer(remainder);
    return nullptr;
}

void ZQ_AudioObject::setParameterOffset(int32_t globalIndex)
{
    parameterOffset = globalIndex;
}

void* ZQ_AudioObject::getChannelData(int32_t channel)
{
    return stateBlock + size_t(channel) * size_t(stateWords / stateChannels) * 4;
}

void* ZQ_AudioObject::getParamBlock()
{
    return paramBlock;
}

void ZQ_AudioObject::prepareTree()
{
    if (childModule() && isChildActive(0)) childModule()->prepareTree();
    if (nextModule()) nextModule()->prepareTree();
    prepare();
}

void ZQ_AudioObject::makeTreeResident()
{
    if (childModule() && isChildActive(0)) childModule()->makeTreeResident();
    if (nextModule()) nextModule()->makeTreeResident();
    makeResident();
}

void ZQ_AudioObject::makeResident() {}

void ZQ_AudioObject::randomizeTree(float percent)
{
    if (childModule()) childModule()->randomizeTree(percent);
    if (nextModule()) nextModule()->randomizeTree(percent);
    randomizeParameters(percent);
}

int32_t ZQ_AudioObject::getModuleID()
{
    return moduleID;
}

bool ZQ_AudioObject::isUsedBy(const ZQ_RenderContext* context)
{
    if (hasFlag(ZQ_TYPE_AlwaysActive) || !hasFlag(ZQ_TYPE_Modulator)) return true;
    if (!context) return false;
    // The usage words change on the parameter thread while modules render.
    const auto usage = [context](int word)
    {
        return std::atomic_ref(const_cast<uint32_t&>(context->modSourceUsage[word]))
            .load(std::memory_order_relaxed);
    };
    return ((ModUsageBits[0] & usage(0)) | (ModUsageBits[1] & usage(1))) != 0;
}

bool ZQ_AudioObject::isChildActive(int32_t)
{
    if (hasFlag(ZQ_TYPE_AlwaysActive)) return true;
    if (parent && !parentModule()->isChildActive(moduleID)) return false;
    return isUsedBy(audioMan ? audioMan->getRenderContext() : nullptr);
}

bool ZQ_AudioObject::isActive()
{
    return isChildActive(getModuleID());
}

int32_t ZQ_AudioObject::setAlwaysActive(bool on)
{
    int32_t previous = messageMask & ~ZQ_TYPE_AlwaysActive;
    if (on)
        messageMask |= ZQ_TYPE_AlwaysActive;
    else
        messageMask &= ~ZQ_TYPE_AlwaysActive;
    return previous;
}

void ZQ_AudioObject::receiveCom(const char*, const char*) {}

int32_t ZQ_AudioObject::getNumChannels()
{
    return numChannels;
}

void ZQ_AudioObject::setChannelOffsets(int32_t input, int32_t output)
{
    inputChannelOffset = input;
    outputChannelOffset = output;
}

int32_t ZQ_AudioObject::getInputChannelOffset()
{
    return inputChannelOffset;
}

int32_t ZQ_AudioObject::getOutputChannelOffset()
{
    return outputChannelOffset;
}

void ZQ_AudioObject::setSideChainBuffer(int32_t sideChain, float*)
{
    ZQ_STD::logPrintf(
        "ALERT! ZQ_AudioObject::setSideChainBuffer called on side chain agnostic module %s SideChain: %d\n",
        name, sideChain);
}

ZQ_AudioObject* ZQ_AudioObject::findModuleByID(int32_t id)
{
    if (moduleID == id) return this;
    if (ZQ_AudioObject* found = childModule() ? childModule()->findModuleByID(id) : nullptr) return found;
    return nextModule() ? nextModule()->findModuleByID(id) : nullptr;
}

ZQ_AudioObject* ZQ_AudioObject::findModuleByName(const char* fullName)
{
    if (std::strcmp(name, fullName) == 0) return this;
    if (ZQ_AudioObject* found = childModule() ? childModule()->findModuleByName(fullName) : nullptr)
        return found;
    return nextModule() ? nextModule()->findModuleByName(fullName) : nullptr;
}

ZQ_AudioObject* ZQ_AudioObject::findModuleByShortID(const char* id)
{
    if (std::strcmp(shortID, id) == 0) return this;
    if (ZQ_AudioObject* found = childModule() ? childModule()->findModuleByShortID(id) : nullptr)
        return found;
    return nextModule() ? nextModule()->findModuleByShortID(id) : nullptr;
}
