#include "engine/ZQ_CircuitObject.h"

#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ModulationRoutes.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int32_t roundedBlockSize(int32_t bytes)
{
    return (bytes + 15) & ~15;
}

const ZQ_ParameterInfo& switchTemplate()
{
    static const ZQ_ParameterInfo record = parameterRecord("#short", "Active %s", ZQ_PARAM_INTEGER, 0, 1, 1,
                                                           ZQ_PF_AUTOMATABLE | ZQ_PF_NOTIFY_CHANGE);
    return record;
}

const ZQ_ParameterInfo& syncTriggerTemplate()
{
    static const ZQ_ParameterInfo record =
        parameterRecord("CiTr", "Sync Trigger", ZQ_PARAM_INTEGER, 0, 1, 1, ZQ_PF_AUTOMATABLE | ZQ_PF_HIDDEN);
    return record;
}

// The switch record of a module: "#" and up to 6 characters of its section id.
void makeSwitchRecord(ZQ_ParameterInfo* record, const ZQ_AudioObject* module, int32_t parameterIndex)
{
    *record = switchTemplate();
    char key[8] = "#";
    const char* name = module->getName();
    for (int i = 0; i < 6 && name[i] && name[i] != ':'; ++i)
        key[i + 1] = name[i];
    char longName[60];
    std::snprintf(longName, sizeof longName, switchTemplate().name, key);
    record->setNames(key, longName);
    record->ParamID = parameterIndex;
    record->localIndex = parameterIndex;
}

// Samples left in a fade; the position sums many float steps, so a remainder a hair below a whole
// sample still counts as that sample.
int32_t wholeSamples(float samples)
{
    return int32_t(std::floor(samples + 0.05f));
}

// -5 or not a number: neither below nor above -5, which one unordered compare tells.
bool isMissingValue(float value)
{
    return !std::islessgreater(value, -5.0f);
}

// Each of the rows from..to that holds no value of the call is logged and then reads 0.
[[gnu::cold, gnu::noinline]] void reportMissingValues(const ZQ_AudioObject* module,
                                                      const ZQ_AudioObject* reporter, int32_t from,
                                                      int32_t to, ZQ_RenderContext* context)
{
    for (int32_t row = from; row < to; ++row)
    {
        if (!isMissingValue(context->modulationValues[row])) continue;
        ZQ_STD::logPrintf("ALERT! ModSource value <-> buffer section mismatch %s %d", reporter->getName(),
                          module->getFirstModSource() + row - module->getFirstModRow());
        context->modulationValues[row] = 0.0f;
    }
}

// The source rows' last values of the call into the context's current values (see copyModulationOutputs);
// inlined into the entry runner, which calls it for every modulator of every run.
[[gnu::always_inline]] inline void copyOutputRows(ZQ_AudioObject* module, const ZQ_AudioObject* reporter,
                                                  int32_t start, int32_t count, ZQ_RenderContext* context)
{
    if (!context || !context->modulationSourceBuffers) return;
    const float* values = context->modulationSourceBuffers + (4 * (start + count) - 1);
    const int32_t rows = std::min(context->numModulationRows, int32_t(ZQ_RenderContext::maxModulationRows));
    if (module->hasFlag(ZQ_TYPE_CopiesAllModRows))
    {
        // All rows are copied as they are.
        for (int32_t row = 0; row < rows; ++row)
            context->modulationValues[row] = values[row * ZQ_RenderContext::modValuesPerRow];
        return;
    }
    // The module's own rows that exist; a missing value among them is reported.
    const int32_t first = module->getFirstModRow();
    const int32_t from = std::max(first, 0);
    const int32_t to = std::min(first + std::min(module->getNumModSources(), module->getNumModRows()), rows);
    bool missing = false;
    for (int32_t row = from; row < to; ++row)
    {
        const float value = values[row * ZQ_RenderContext::modValuesPerRow];
        missing |= isMissingValue(value);
        context->modulationValues[row] = value;
    }
    if (missing) reportMissingValues(module, reporter, from, to, context);
}
} // namespace

ZQ_CircuitObject::ZQ_CircuitObject(ZQ_AudioManServices* audioMan, const char* name, int32_t channels)
    : ZQ_AudioObject(audioMan, name), availableChannels(channels)
{
    messageMask |= ZQ_TYPE_Circuit | ZQ_TYPE_MidiReceiver;
    numChannels = channels;
}

ZQ_CircuitObject::~ZQ_CircuitObject()
{
    if (paramInfos) ZQ_FREE(paramInfos);
}

void ZQ_CircuitObject::receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data)
{
    if (message == ZQ_Message_RefreshCallbacks && getHeader())
    {
        for (int32_t i = 0; i < runCount; ++i)
        {
            ZQ_ModuleRunEntry* entry = getRunEntry(i);
            if (entry->module && (!data || entry->parameters == data))
                entry->callback = entry->module->getProcessFunction(context);
        }
    }
    ZQ_AudioObject::receiveMessage(sender, message, param, data);
}

void ZQ_CircuitObject::add(ZQ_Tree* node)
{
    auto* module = dynamic_cast<ZQ_AudioObject*>(node);
    if (!module)
    {
        ZQ_AudioObject::add(node);
        return;
    }
    if (module->getNumChannels() > availableChannels)
    {
        ZQ_STD::logPrintf("CIRCUIT ERROR: AudioObject %s needs more Channels than available! %d vs %d",
                          module->getName(), module->getNumChannels(), availableChannels);
        return;
    }
    ZQ_AudioObject::add(module);
    if (module->hasFlag(ZQ_TYPE_Replicable) && replicate)
    {
        int32_t groups = availableChannels / std::max(module->getNumChannels(), 1);
        module->setStateChannels(groups);
        runCount += groups;
    }
    else
        runCount += 1;
    if (module->hasFlag(ZQ_TYPE_Switchable))
    {
        ++numParameters;
        ++circuitParamCount;
        ++switchCount;
    }
}

int32_t ZQ_CircuitObject::getDataSize()
{
    return int32_t(sizeof(State));
}

int32_t ZQ_CircuitObject::ownTablesSize() const
{
    return int32_t(sizeof(Header) + sizeof(SwitchPair) * size_t(switchCount) +
                   (sizeof(ZQ_ModuleRunEntry) + sizeof(int32_t)) * size_t(runCount));
}

int32_t ZQ_CircuitObject::getParamBlockSize()
{
    return roundedBlockSize(ownTablesSize());
}

void ZQ_CircuitObject::resetState()
{
    for (int32_t i = 0; getHeader() && i < runCount; ++i)
    {
        ZQ_ModuleRunEntry* entry = getRunEntry(i);
        if (entry->module && !entry->callback) entry->callback = entry->module->getProcessFunction(context);
    }
}

ZQ_ModuleRunEntry* ZQ_CircuitObject::getRunEntry(int32_t index) const
{
    Header* header = getHeader();
    return header && index >= 0 && index < runCount ? &header->runEntries[index] : nullptr;
}

int32_t ZQ_CircuitObject::numOwnParameterRecords() const
{
    return int32_t(circuitParams.size()) + switchCount + (syncTrigger ? 1 : 0);
}

const ZQ_ParameterInfo* ZQ_CircuitObject::getParameterInfo(int32_t localIndex)
{
    if (localIndex < 0 || localIndex >= numOwnParameterRecords()) return nullptr;
    if (paramInfos) return &paramInfos[localIndex];
    int32_t circuitCount = int32_t(circuitParams.size());
    if (localIndex < circuitCount) return &circuitParams[size_t(localIndex)].info;
    if (syncTrigger && localIndex >= circuitCount + switchCount) return &syncTriggerTemplate();
    return &switchTemplate();
}

int32_t ZQ_CircuitObject::getValueStrings(int32_t localIndex, const ZQ_ValueName** list)
{
    int32_t circuitCount = int32_t(circuitParams.size());
    if (localIndex >= 0 && localIndex < circuitCount)
    {
        const ZQ_CircuitParameter& parameter = circuitParams[size_t(localIndex)];
        *list = parameter.valueNames;
        return parameter.valueNames ? parameter.numValues : 0;
    }
    if (localIndex >= circuitCount && localIndex < circuitCount + switchCount)
    {
        *list = ZQ_ValueNames::offOn().names;
        return 2;
    }
    return 0;
}

void* ZQ_CircuitObject::getParameterPointer(int32_t localIndex)
{
    Header* header = getHeader();
    int32_t circuitCount = int32_t(circuitParams.size());
    if (!header || localIndex < 0) return nullptr;
    if (localIndex < circuitCount) return &header->circuitParamValues[localIndex];
    if (localIndex < circuitCount + header->switchCount)
        return &header->switchPairs[localIndex - circuitCount].value;
    return nullptr;
}

void ZQ_CircuitObject::parameterChanged(int32_t* localIndex, float*, float*)
{
    int32_t index = *localIndex;
    int32_t circuitCount = int32_t(circuitParams.size());
    Header* header = getHeader();
    if (header && index >= 0 && index < circuitCount)
    {
        if (audioMan) audioMan->circuitParameterChanged(this, index, header->circuitParamValues[index]);
        return;
    }
    if (header && index >= circuitCount && index < circuitCount + header->switchCount)
    {
        switchModule(header->switchPairs[index - circuitCount]);
        return;
    }
    if (!syncTrigger) ZQ_STD::logPrintf("ALERT: ZQ_CircuitObject got bypass info for non-existing Module\n");
}

void ZQ_CircuitObject::switchModule(const SwitchPair& pair)
{
    ZQ_ModuleRunEntry* entry = getRunEntry(pair.entryIndex);
    if (!entry) return;
    int32_t on = pair.value != 0 ? 1 : 0;
    if (on == (entry->flags & ZQ_ModuleRunEntry::flagActive)) return;
    // A fade that has not left its start end is simply cancelled; otherwise it turns round where it is.
    float startEnd = on ? 0.0f : 1.0f;
    if (entry->fadePending && entry->fadePosition == startEnd)
        entry->fadePending = 0;
    else
    {
        entry->switchStamp = context ? context->unitsRendered : 0;
        if (!entry->fadePending)
        {
            entry->fadePending = 1;
            entry->fadePosition = on ? 1.0f : 0.0f;
        }
    }
    entry->fadeDirection = on ? 0 : 1;
    if (on)
    {
        entry->flags |= ZQ_ModuleRunEntry::flagActive;
        entry->module->prepare();
    }
    else
        entry->flags &= ~ZQ_ModuleRunEntry::flagActive;

    ZQ_AudioObject** linked = nullptr;
    int32_t linkedCount = entry->module->getLinkedModules(&linked);
    for (int32_t i = 0; i < linkedCount; ++i)
    {
        ZQ_ModuleRunEntry* other = getRunEntry(findEntryOf(linked[i], 1));
        if (!other) continue;
        other->fadePending = entry->fadePending;
        other->fadePosition = entry->fadePosition;
        other->switchStamp = entry->switchStamp;
        other->fadeDirection = entry->fadeDirection;
        other->flags =
            (other->flags & ~ZQ_ModuleRunEntry::flagActive) | (entry->flags & ZQ_ModuleRunEntry::flagActive);
    }
}

int32_t ZQ_CircuitObject::findEntryOf(const ZQ_AudioObject* module, int32_t from) const
{
    for (int32_t i = from; i < runCount; ++i)
        if (getRunEntry(i)->module == module) return i;
    return -1;
}

ZQ_ProcessFunction ZQ_CircuitObject::getProcessFunction(ZQ_RenderContext*)
{
    return &circuitCallback;
}

void ZQ_CircuitObject::buildParameterRecords()
{
    if (paramInfos) ZQ_FREE(paramInfos);
    paramInfos = nullptr;
    int32_t total = numOwnParameterRecords();
    if (total == 0) return;
    paramInfos = static_cast<ZQ_ParameterInfo*>(ZQ_ALLOC(sizeof(ZQ_ParameterInfo) * size_t(total)));
    int32_t index = 0;
    for (const ZQ_CircuitParameter& parameter : circuitParams)
        paramInfos[index++] = parameter.info;
    for (int32_t s = 0; s < switchCount; ++s, ++index)
    {
        paramInfos[index] = switchTemplate();
        paramInfos[index].ParamID = index;
    }
    if (syncTrigger) paramInfos[index] = syncTriggerTemplate();
}

void ZQ_CircuitObject::setUpEntry(ZQ_ModuleRunEntry* entry, ZQ_AudioObject* module, int32_t channelState,
                                  int32_t input, int32_t output)
{
    *entry = {};
    entry->channelState = module->getChannelData(channelState);
    entry->parameters = module->getParamBlock();
    entry->module = module;
    entry->callback = module->getProcessFunction(context);
    entry->inputChannel = uint8_t(input);
    entry->outputChannel = uint8_t(output);
    entry->flags = 3;
    entry->fadeTime = ZQ_ModuleRunEntry::defaultFadeTime;
}

int32_t ZQ_CircuitObject::setUpEntries()
{
    Header* header = getHeader();
    int32_t made = 0;
    int32_t switches = 0;
    int32_t circuitCount = int32_t(circuitParams.size());
    for (ZQ_AudioObject* child = childModule(); child && made < runCount; child = child->nextModule(), ++made)
    {
        header->indexList[made] = made;
        setUpEntry(&header->runEntries[made], child, 0, child->getInputChannelOffset() + channelBase,
                   child->getOutputChannelOffset() + channelBase);
        if (!child->hasFlag(ZQ_TYPE_Switchable) || switches >= switchCount) continue;
        header->switchPairs[switches] = {0, made};
        makeSwitchRecord(&paramInfos[circuitCount + switches], child, circuitCount + switches);
        ++switches;
    }
    switchCount = switches;
    return made;
}

int32_t ZQ_CircuitObject::setUpReplicatedEntries()
{
    Header* header = getHeader();
    int32_t made = 0;
    int32_t offset = 0;
    int32_t copy = 0;
    ZQ_AudioObject* child = childModule();
    while (child && made < runCount)
    {
        int32_t step = child->hasFlag(ZQ_TYPE_Replicable) ? child->getNumChannels() : availableChannels;
        if (step <= 0) step = availableChannels;
        header->indexList[made] = made;
        setUpEntry(&header->runEntries[made], child, copy, offset, offset);
        ++made;
        ++copy;
        offset += step;
        if (offset >= availableChannels)
        {
            child = child->nextModule();
            offset = 0;
            copy = 0;
        }
    }
    if (made < runCount) std::printf("ERROR: %d CircuitModules set up, %d expected\n", made, runCount);
    switchCount = 0;
    return made;
}

void ZQ_CircuitObject::initialize(ZQ_RenderContext* renderContext)
{
    context = renderContext;
    Header* header = getHeader();
    if (!header) return;
    buildParameterRecords();

    char* base = paramBlock;
    std::memset(base, 0, size_t(getParamBlockSize()));
    header->runCount = runCount;
    header->activeCount = runCount;
    header->switchPairs = switchCount > 0 ? reinterpret_cast<SwitchPair*>(base + sizeof(Header)) : nullptr;
    header->runEntries = reinterpret_cast<ZQ_ModuleRunEntry*>(base + sizeof(Header) +
                                                              sizeof(SwitchPair) * size_t(switchCount));
    header->indexList = reinterpret_cast<int32_t*>(header->runEntries + runCount);
    header->subclassArea = base + roundedBlockSize(ownTablesSize());
    header->circuitNumber = circuitNumber;
    header->runList[0] = runListEnd;
    if (State* state = getState()) state->extension = state + 1;

    replicate ? setUpReplicatedEntries() : setUpEntries();
    header->switchCount = switchCount;
}

bool ZQ_CircuitObject::isChildActive(int32_t id)
{
    bool own = parent ? parentModule()->isChildActive(moduleID) : true;
    if (id == 0 || id == moduleID || !own) return own;
    Header* header = getHeader();
    for (int32_t j = 0; header && j < header->activeCount; ++j)
    {
        const ZQ_ModuleRunEntry& entry = header->runEntries[header->indexList[j]];
        if (entry.module && entry.module->getModuleID() == id)
            return (entry.flags & ZQ_ModuleRunEntry::flagActive) != 0;
    }
    return false;
}

void ZQ_CircuitObject::setReplicateModules(bool on)
{
    replicate = on ? 1 : 0;
}

void ZQ_CircuitObject::setSyncTriggerParameter(bool on)
{
    if (uint8_t(on) == syncTrigger) return;
    syncTrigger = on;
    numParameters += on ? 1 : -1;
}

int32_t ZQ_CircuitObject::addCircuitParameter(int32_t numValues, const char* name, int32_t defaultValue)
{
    int32_t n = int32_t(circuitParams.size());
    if (n >= maxCircuitParameters)
    {
        ZQ_STD::logPrintf("ZQ_CircuitObject::addCircuitParameter: %s has no room for more than %d", getName(),
                          maxCircuitParameters);
        return -1;
    }
    char key[8] = "CrcR";
    char longName[60] = "Circuit Routing ";
    if (n > 0)
    {
        std::snprintf(key, sizeof key, "CrcR%d", n + 1);
        std::snprintf(longName, sizeof longName, "Circuit Routing %d", n + 1);
    }
    ZQ_CircuitParameter& parameter = circuitParams.emplace_back();
    parameter.numValues = numValues;
    parameter.valueNames = nullptr;
    parameter.info =
        parameterRecord(key, name && *name ? name : longName, ZQ_PARAM_INTEGER, 0, float(numValues - 1),
                        float(defaultValue), ZQ_PF_AUTOMATABLE | ZQ_PF_NOTIFY_CHANGE);
    ++numParameters;
    ++circuitParamCount;
    return n;
}

void ZQ_CircuitObject::setCircuitParameterTarget(int32_t index, const ZQ_ValueName* valueNames)
{
    if (index >= 0 && index < int32_t(circuitParams.size()))
        circuitParams[size_t(index)].valueNames = valueNames;
}

int32_t ZQ_CircuitObject::getCircuitParameterValue(int32_t index)
{
    Header* header = getHeader();
    if (!header || index < 0 || index >= int32_t(circuitParams.size())) return 0;
    return header->circuitParamValues[index];
}

void ZQ_CircuitObject::setActiveCount(int32_t count)
{
    if (Header* header = getHeader()) header->activeCount = std::clamp(count, 0, runCount);
}

void ZQ_CircuitObject::setModule(const char* moduleName, int32_t input, int32_t output)
{
    Header* header = getHeader();
    ZQ_AudioObject* module = childModule() ? childModule()->findModuleByName(moduleName) : nullptr;
    int32_t index = module ? findEntryOf(module, 0) : -1;
    if (!header || index < 0 || header->activeCount >= runCount)
    {
        ZQ_STD::logPrintf("ZQ_CircuitObject::setModule( '%s' ) failed\n", moduleName);
        return;
    }
    ZQ_ModuleRunEntry* entry = getRunEntry(index);
    entry->inputChannel = uint8_t(input);
    entry->outputChannel = uint8_t(output);
    header->indexList[header->activeCount++] = index;
}

int32_t ZQ_CircuitObject::getChannelBase()
{
    return channelBase;
}

void ZQ_CircuitObject::setChannelBase(int32_t base)
{
    channelBase = base;
}

void ZQ_CircuitObject::runModules(ZQ_ModuleRunEntry*, int32_t key)
{
    Header* header = getHeader();
    if (!header) return;
    int32_t listed = 0;
    for (int32_t j = 0; j < header->activeCount && listed < runListSize - 1; ++j)
    {
        int32_t index = header->indexList[j];
        ZQ_ModuleRunEntry* entry = &header->runEntries[index];
        // A switched-off entry stays listed: switched on again before the next rebuild, it must fade
        // in at the next chunk. The walk skips it while it is off and not fading.
        if (!entry->callback) continue;
        bool isCircuit = entry->module->hasFlag(ZQ_TYPE_Circuit);
        header->runList[listed] = uint8_t(index);
        header->runFlags[listed] = entry->module->isInUse() && !isCircuit ? 1 : 0;
        ++listed;
        // A container that runs its children itself (the delay engine) has no run list of its own.
        if (auto* circuit = isCircuit ? dynamic_cast<ZQ_CircuitObject*>(entry->module) : nullptr)
            circuit->runModules(entry, key);
    }
    header->runList[listed] = runListEnd;
}

void ZQ_CircuitObject::circuitCallback(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                       ZQ_RenderContext* context)
{
    auto* circuit = static_cast<ZQ_CircuitObject*>(entry->module);
    Header* header = circuit->getHeader();
    if (State* state = circuit->getState())
    {
        state->blockCount = count;
        state->startBlock = start;
    }
    circuit->applyModulation(context, start, count);
    for (int32_t j = 0; header && j < header->activeCount; ++j)
    {
        ZQ_ModuleRunEntry* child = &header->runEntries[header->indexList[j]];
        child->passThrough = entry->passThrough;
        runModule(circuit, start, count, child, context);
    }
    circuit->removeModulation(context);
}

// The call on a private copy of the parameter block, which the routes of the run may have modulated.
// Out of line: the copy buffer stays off the stack of the usual call.
[[gnu::noinline]] void ZQ_CircuitObject::runOnParameterCopy(ZQ_CircuitObject* circuit, int32_t start,
                                                            int32_t count, ZQ_ModuleRunEntry* entry,
                                                            ZQ_RenderContext* context)
{
    ZQ_AudioObject* module = entry->module;
    alignas(16) char tmpParams[tmpParamsBytes];
    int32_t size = module->getParamBlockSize();
    bool copied = false;
    if (size > tmpParamsBytes)
        ZQ_STD::logPrintf(
            "ALERT! ZQ_CircuitObject::runModule param size of %s larger than sizeof tmpParams: %d",
            module->getName(), size);
    else if (module->getParamBlock() && size > 0)
    {
        std::memcpy(tmpParams, module->getParamBlock(), size_t(size));
        entry->parameters = tmpParams;
        copied = true;
    }
    runWithInputs(circuit, start, count, entry, context, copied);
    entry->parameters = module->getParamBlock();
}

void ZQ_CircuitObject::runWithInputs(ZQ_CircuitObject* circuit, int32_t start, int32_t count,
                                     ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context, bool parametersCopied)
{
    ZQ_AudioObject* module = entry->module;
    ZQ_InputSource* receiver = circuit->renderInputs(module, entry->parameters, entry->inputByte, context);
    callEntry(circuit, start, count, entry, context);
    if (hasModulationOutputs(module)) copyOutputRows(module, module, start, count, context);
    // Receivers hear only of a run on the module's own parameter block.
    if (receiver && !parametersCopied) circuit->notifyInputs(module, receiver, context);
}

void ZQ_CircuitObject::runModule(ZQ_CircuitObject* circuit, int32_t start, int32_t count,
                                 ZQ_ModuleRunEntry* entry, ZQ_RenderContext* context)
{
    ZQ_AudioObject* module = entry->module;
    if (!module) return;
    // A circuit's isInUse walks its children: the flag test comes first.
    if ((entry->flags & ZQ_ModuleRunEntry::flagActive) && !module->hasFlag(ZQ_TYPE_Circuit) && module->isInUse())
    {
        if (module->acceptsModulation())
            runOnParameterCopy(circuit, start, count, entry, context);
        else
            runWithInputs(circuit, start, count, entry, context, false);
        return;
    }
    callEntry(circuit, start, count, entry, context);
    if (hasModulationOutputs(module)) copyOutputRows(module, module, start, count, context);
}

ZQ_InputSource* ZQ_CircuitObject::renderInputs(ZQ_AudioObject* module, void* parameters, uint8_t inputByte,
                                               ZQ_RenderContext* context)
{
    if (module->hasFlag(ZQ_TYPE_Circuit) || !module->isInUse()) return nullptr;
    const State* state = getState();
    int32_t count = state ? state->blockCount : 0;
    if (count == 0) ZQ_STD::logPrintf("%s has inObject %s with 0 chunks", getName(), module->getName());
    int32_t modPosition = 4 * ((state ? state->startBlock : 0) + count) - 1;
    bool anyRendered = false;
    ZQ_InputLink* last = nullptr;
    for (ZQ_InputLink* link = module->getFirstInputLink(); link; link = link->next)
    {
        if (link->source && link->source->renderInput(module, parameters, inputByte, modPosition, context))
            anyRendered = true;
        last = link;
    }
    return anyRendered ? last->source : nullptr;
}

void ZQ_CircuitObject::notifyInputs(ZQ_AudioObject* module, ZQ_InputSource* receiver, ZQ_RenderContext* context)
{
    if (!receiver || module->hasFlag(ZQ_TYPE_Circuit) || !module->isInUse()) return;
    for (; receiver; receiver = receiver->nextReceiver)
        receiver->inputConsumed(module, context);
}

void ZQ_CircuitObject::copyModulationOutputs(ZQ_AudioObject* module, const ZQ_AudioObject* reporter,
                                             int32_t start, int32_t count, ZQ_RenderContext* context)
{
    copyOutputRows(module, reporter, start, count, context);
}

void ZQ_CircuitObject::crossfade(int32_t start, int32_t count, ZQ_ModuleRunEntry* entry,
                                 ZQ_RenderContext* context)
{
    ZQ_AudioObject* module = entry->module;
    int32_t n = ZQ_RenderContext::unitSamples * count;
    int32_t offset = ZQ_RenderContext::unitSamples * start;
    float p = entry->fadePosition;
    int32_t dir = entry->fadeDirection;

    if (p >= 1.0f && dir == 0) module->prepare();
    if ((p >= 1.0f || p <= 0.0f) && entry->switchStamp < context->unitsRendered) p = dir == 1 ? 1.0f : 0.0f;

    int32_t channels = std::min(module->getNumChannels(), context->auxiliaryChannels);
    for (int32_t c = 0; c < channels; ++c)
        std::memcpy(context->auxiliary(c), context->channel(entry->inputChannel + c) + offset,
                    sizeof(float) * size_t(n));

    if (entry->callback) entry->callback(start, count, entry, context);

    int32_t length = int32_t(entry->fadeTime * context->sampleRate);
    int32_t m = 0;
    int32_t dry = 0;
    float end;
    if (length <= 0)
    {
        // No fade time: the switch takes effect at once.
        end = dir == 1 ? 1.0f : 0.0f;
        dry = dir == 1 ? n : 0;
    }
    else
    {
        float t = dir == 1 ? 1.0f / float(length) : -1.0f / float(length);
        end = p + float(n) * t;
        if (dir == 1 && p >= 1.0f)
            dry = n;
        else if (dir == 0 && p <= 0.0f)
            dry = 0; // already fully processed
        else if (end > 1.0f)
        {
            m = std::min(wholeSamples((1.0f - p) / t), n);
            dry = n - m;
        }
        else if (end >= 0.0f)
            m = n;
        else
            m = std::min(wholeSamples(p / -t), n);

        for (int32_t c = 0; c < channels; ++c)
        {
            float* out = context->channel(entry->outputChannel + c) + offset;
            const float* in = context->auxiliary(c);
            float w = p;
            for (int32_t i = 0; i < m; ++i, w += t)
                out[i] = (1.0f - w) * out[i] + w * in[i];
        }
    }
    for (int32_t c = 0; c < channels; ++c)
    {
        float* out = context->channel(entry->outputChannel + c) + offset;
        const float* in = context->auxiliary(c);
        for (int32_t i = m; i < m + dry; ++i)
            out[i] = in[i];
    }
    entry->fadePosition = std::clamp(end, 0.0f, 1.0f);
    if (end <= 0.0f || end >= 1.0f) entry->fadePending = 0;
}

void ZQ_CircuitObject::applyModulation(ZQ_RenderContext* renderContext, int32_t start, int32_t count)
{
    applyModulationRoutes(renderContext, circuitNumber, start, count);
}

void ZQ_CircuitObject::removeModulation(ZQ_RenderContext* renderContext)
{
    restoreModulationRoutes(renderContext, circuitNumber);
}
