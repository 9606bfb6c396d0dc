/*
 * Builds and serves the parameter table that the modules of an engine share. getDataSize() counts
 * parameters and modulation sources and measures the state block; buildParameterTable() then
 * carves that block into arrays, collects the modulation sources, copies the parameter records,
 * numbers their slots, fixes the published order and applies defaults. Each of these steps reads
 * what earlier ones stored, so their order matters. Afterwards the code answers lookups by global
 * index, published index or name, using cursors that remember the last hit. It also owns the text
 * buffers and source name lists, which the destructor frees.
 */
#include "params/ZQ_ParaMan.h"

#include "engine/ZQ_AudioManServices.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_SharedWords.h"
#include "foundation/ZQ_Unicode.h"
#include "params/ZQ_MachineScriptRunner.h"
#include "params/ZQ_ScriptKeywords.h"
#include "params/ZQ_StateScriptRunner.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace
{
// Must stay a power of two, because alignUp() builds its bit mask from it.
constexpr size_t arrayAlignment = 8;

// Rounds up to the next multiple of 8: 13 becomes 20 and the mask clears the low bits to give 16,
// while 16 stays 16 and 0 stays 0.
size_t alignUp(size_t bytes)
{
    return (bytes + arrayAlignment - 1) & ~(arrayAlignment - 1);
}

// Hands out the table's arrays from the state block, each on an 8-byte boundary.
struct Carver
{
    // Null while measuring: take() then returns null pointers but still advances the running
    // total.
    char* cursor;
    size_t used = 0;

    template <typename T> T* take(size_t count)
    {
        // The address uses the total before this array is added, so the array starts where the
        // previous one ended after rounding.
        T* area = cursor ? reinterpret_cast<T*>(cursor + used) : nullptr;
        used += alignUp(count * sizeof(T));
        return area;
    }
};

// The table header and its arrays; with a null base it only measures.
size_t layOut(char* base, ZQ_ParameterTable* out, size_t n, size_t s, size_t m, size_t t, size_t k, size_t w,
              int32_t** sourceArrays)
{
    // Measuring and placing run through the same sequence of take() calls, so the size reported by
    // getDataSize() and the real layout cannot drift apart. A new array has to be added here, not
    // in a separate size sum.
    Carver carver{base};
    // Reserves room for the header at the very start of the block, which is where layOutTable()
    // expects it.
    carver.take<ZQ_ParameterTable>(1);
    ZQ_ParameterTable table{};
    table.values = carver.take<float>(n);
    table.valuePointers = carver.take<void*>(n);
    table.smoothSlotOf = carver.take<int32_t>(n);
    table.activeList = carver.take<int32_t>(s);
    table.smoothing = carver.take<ZQ_SmoothingSlot>(s);
    table.metaTargets = carver.take<ZQ_MetaTargetSlot>(m * t);
    table.marks = carver.take<int32_t>(n);
    table.changedList = carver.take<int32_t>(n);
    table.controllerTargets = carver.take<int32_t>(k);
    table.publishedToInternal = carver.take<int32_t>(n);
    table.metaRowParam = carver.take<int32_t>(m);
    for (int i = 0; i < 3; ++i)
    {
        int32_t* area = carver.take<int32_t>(w);
        if (sourceArrays) sourceArrays[i] = area;
    }
    // The header goes to the caller's copy and not into the block, so the caller can fill in the
    // remaining fields before storing it.
    if (out) *out = table;
    return carver.used;
}

// Copies at most capacity - 1 characters and terminates the result, so "ABCDE" into 4 bytes gives
// "ABC". The capacity must be at least 1, since 0 would wrap around in the subtraction.
void copyCut(char* target, size_t capacity, const char* source)
{
    size_t length = strnlen(source, capacity - 1);
    std::memcpy(target, source, length);
    target[length] = 0;
}

// The buffer starts zeroed, so it reads as an empty string until something is written. The caller
// owns it and releases it with ZQ_FREE.
char* allocateText(int32_t capacity)
{
    char* text = static_cast<char*>(ZQ_ALLOC(size_t(capacity)));
    std::memset(text, 0, size_t(capacity));
    return text;
}

// Clearing the pointer after the release makes a second call on the same variable harmless.
template <typename T> void freeIfAny(T*& pointer)
{
    if (pointer) ZQ_FREE(pointer);
    pointer = nullptr;
}
} // namespace

ZQ_ParaMan::ZQ_ParaMan(ZQ_AudioManServices* audioMan, int32_t metaRows, int32_t targetsPerRow,
                       int32_t matrixSlots)
    : ZQ_ParameterInterface(audioMan, "PCore: Core"), numMatrixSlots(matrixSlots), numMetaRows(metaRows),
      numMetaTargets(targetsPerRow)
{
    ZQ_STD::logPrintf("Starting REVISION %d", revision);
    copyCut(PFile, sizeof PFile, "initialize.qmp");
    // With 2 meta rows of 4 targets and 3 matrix slots this is 2 * 13 + 5 * 3 + 2 = 43, plus the
    // fixed parameters.
    numParameters = metaRows * (3 * targetsPerRow + 1) + 5 * matrixSlots + 2 + numFixed;
    messageMask |= 8;
    keywords = new ZQ_ScriptKeywords(this);
    scriptRunnerFactory = makeMachineScriptRunner;
    for (int32_t i = 0; i < numMetaTexts; ++i)
        metaTexts[i] = allocateText(metaCapacities[i]);
    copyCut(archName, sizeof archName, "Win x64");
    const char* api = audioMan ? audioMan->getPluginAPI() : "";
    // An API name containing "AU" anywhere is shortened to just "AU"; other names are kept as far
    // as they fit.
    copyCut(apiName, sizeof apiName, std::strstr(api, "AU") ? "AU" : api);
    std::vector<ZQ_NameSlot> names;
    getMidiControllerNames(names);
    // "None" takes index 0, so the real controllers start at 1. setUpControllerChoices() derives
    // the highest selectable value from this list.
    controllerNames.assign(1, ZQ_NameSlot{"None"});
    controllerNames.insert(controllerNames.end(), names.begin(), names.end());
}

// Frees the separately allocated buffers. The table and the source row arrays are not released
// here because they are regions inside the state block, not allocations of their own.
ZQ_ParaMan::~ZQ_ParaMan()
{
    for (char*& buffer : stateBuffers)
        freeIfAny(buffer);
    freeIfAny(textBuffer);
    freeIfAny(params_Info);
    freeIfAny(ModulationSourceNames);
    freeIfAny(reducedSourceNames);
    delete keywords;
    for (char*& text : metaTexts)
        freeIfAny(text);
    freeIfAny(meterList);
    freeIfAny(meterValues);
}

// Counts once and reuses the counts while numParams is nonzero, so later calls return the same
// size as long as the row and target numbers stay the same. The block must be at least this big
// before buildParameterTable() runs.
int32_t ZQ_ParaMan::getDataSize()
{
    if (numParams == 0)
    {
        auto* root = static_cast<ZQ_AudioObject*>(getRoot());
        numParams = root->getNumParameters(true);
        numSmoothed = numControllerTargets = 0;
        for (int32_t i = 0; i < numParams; ++i)
        {
            const ZQ_ParameterInfo* info = root->findParameterInfo(i);
            if (!info) continue;
            // These two counts are upper limits for the arrays: copyRecords() may later drop a
            // smoothing flag, and assignSlots() accepts float parameters alone as controller
            // targets.
            if (info->flags & ZQ_PF_SMOOTHED) ++numSmoothed;
            if (info->flags & ZQ_PF_CONTROLLER_TARGET) ++numControllerTargets;
        }
        // Without an audio manager there is still one source, the "none" entry at index 0.
        numModSourcesTotal = audioMan ? audioMan->getNumModSources() : 1;
    }
    return int32_t(layOut(nullptr, nullptr, size_t(numParams), size_t(numSmoothed), size_t(numMetaRows),
                          size_t(numMetaTargets), size_t(numControllerTargets), size_t(numModSourcesTotal),
                          nullptr));
}

int32_t ZQ_ParaMan::getParamBlockSize()
{
    return 0;
}

// Returns null for an index out of range and before the records have been allocated. The result
// points into the live array, so later changes to the record show through it.
const ZQ_ParameterInfo* ZQ_ParaMan::getInfo(int32_t globalIndex) const
{
    return params_Info && globalIndex >= 0 && globalIndex < numParams ? &params_Info[globalIndex] : nullptr;
}

void ZQ_ParaMan::buildParameterTable(ZQ_RenderContext* renderContext)
{
    // Must be set first: ownerOf() and setUpSelector() read the context during the steps below.
    context = renderContext;
    layOutTable(renderContext);
    collectModSources(renderContext);
    copyRecords();
    assignSlots();
    // Runs before publish(), so changes it makes to sort keys or the automatable flag still count
    // for the published order.
    if (audioMan) audioMan->setupParameterAttributes();
    publish();
    clearMetaTargetSlots();
    applyDefaults();
    // Fixed parameters are addressed as this module's offset, plus the start of the fixed group,
    // plus the position in that group. The offset must already have been set, which copyRecords()
    // does through the root.
    int32_t chLay = parameterOffset + firstFixed() + ChLay;
    if (audioMan && !audioMan->getChannelLayoutFlag() && getParameterValue(chLay, false) == 0.0f)
        audioMan->setParameterValue(chLay, 2.0f, false);
    for (int32_t i = 0; i < renderContext->numModules; ++i)
    {
        ZQ_AudioObject* module = moduleTable[i];
        if (!module || !module->hasFlag(ZQ_TYPE_AlwaysActive)) continue;
        // A module's sources are numbered consecutively from its first one, so first source 10
        // with 2 sources marks 10 and 11.
        for (int32_t s = 0; s < module->getNumModSources(); ++s)
            forceModSourceUsed(module->getFirstModSource() + s);
    }
    setUpControllerChoices();
    buildMeterList();
}

void ZQ_ParaMan::layOutTable(ZQ_RenderContext* rc)
{
    // The carving below needs the same counts as the measuring, so they are taken now if nobody
    // has asked for the size yet.
    if (numParams == 0) getDataSize();
    moduleTable = rc->moduleTable;
    int32_t* sourceArrays[3] = {};
    table = reinterpret_cast<ZQ_ParameterTable*>(stateBlock);
    // The header is completed in a local copy and stored in one assignment, after its array
    // pointers and counts are known.
    ZQ_ParameterTable header{};
    layOut(stateBlock, &header, size_t(numParams), size_t(numSmoothed), size_t(numMetaRows),
           size_t(numMetaTargets), size_t(numControllerTargets), size_t(numModSourcesTotal), sourceArrays);
    params_Info = static_cast<ZQ_ParameterInfo*>(ZQ_ALLOC(sizeof(ZQ_ParameterInfo) * size_t(numParams)));
    std::memset(params_Info, 0, sizeof(ZQ_ParameterInfo) * size_t(numParams));
    header.infos = params_Info;
    header.count = numParams;
    header.activeCount = -1;
    header.numMetaRows = numMetaRows;
    header.numMetaTargets = numMetaTargets;
    // Stays zero until assignSlots() knows how many targets it really listed.
    header.numControllerTargets = 0;
    *table = header;
    modSourceFirstRow = sourceArrays[0];
    modSourceRowCount = sourceArrays[1];
    reducedSources = sourceArrays[2];
    // The render context gets pointers to the same arrays, not copies, so it sees the values in
    // the state block directly and depends on that block staying in place.
    rc->parameterValues = table->values;
    rc->modSourceFirstRow = modSourceFirstRow;
    rc->modSourceRowCount = modSourceRowCount;
    rc->reducedSources = reducedSources;
}

void ZQ_ParaMan::collectModSources(ZQ_RenderContext* rc)
{
    int32_t w = rc->numModulationSources;
    if (w > numModSourcesTotal) w = numModSourcesTotal; // the arrays were sized for this many
    // Entries are filled with placeholders before the broadcast, so a source that no module
    // describes still has a readable name and a kind without flags. Index 0 starts with bit 2 of
    // the kind set, which puts "none" into flag2Sources unless a module changes it.
    ModulationSourceNames = static_cast<ZQ_ModSourceInfo*>(ZQ_ALLOC(sizeof(ZQ_ModSourceInfo) * size_t(w)));
    for (int32_t i = 0; i < w; ++i)
    {
        ZQ_ModSourceInfo& info = ModulationSourceNames[i];
        std::memset(&info, 0, sizeof info);
        copyCut(info.name, sizeof info.name, i == 0 ? "none" : "undefined");
        info.kind = i == 0 ? 2 : 0;
    }
    broadcast(0, ZQ_Message_SourceInfo, 0, ModulationSourceNames);
    for (int32_t i = 0; i < w; ++i)
        if (ModulationSourceNames[i].kind == 0x0FFFFFFF)
            ZQ_STD::logPrintf("ModulationSourceNames[ %d ] %s not initialized", i,
                              ModulationSourceNames[i].name);
    rc->modSourceUsage[0] = rc->modSourceUsage[1] = 0;
    rc->modSourceFlagMasks[0] = rc->modSourceFlagMasks[1] = 0;

    std::fill(std::begin(firstOfClass), std::end(firstOfClass), -1);
    flag2Sources.clear();
    firstFlaggedSource = -1;
    bool preferredKnown = false;
    preferredReduced = 0;
    numReducedSources = 0;
    int32_t row = 0;
    for (int32_t i = 0; i < w; ++i)
    {
        const ZQ_ModSourceInfo& info = ModulationSourceNames[i];
        // Rows are handed out one after another. With enabled counts 1, 16 and 4 for sources 1 to
        // 3, the first rows are 0 for "none", then 1, 2 and 18.
        modSourceFirstRow[i] = row;
        modSourceRowCount[i] = info.enabled;
        // Row 0 is the audio manager's zero row, read by "none": the modules' rows start at 1.
        row += i == 0 ? 1 : info.enabled;
        if (info.kind & 1)
        {
            // The first word covers sources 0 to 22 and the second 23 to 54, so source 30 sets bit
            // 7 of the second word. Later sources get no bit.
            if (i < 23)
                rc->modSourceFlagMasks[0] |= 1u << i;
            else if (i - 23 < 32)
                rc->modSourceFlagMasks[1] |= 1u << (i - 23);
        }
        if (info.kind & 2) flag2Sources.push_back(i);
        // The class is a four-bit number from 1 to 15, with 0 meaning no class. The first source
        // of a class wins and becomes the default for selectors of that class in setUpSelector().
        int32_t sourceClass = int32_t((info.kind >> 16) & 0xF);
        if (sourceClass && firstOfClass[sourceClass] < 0) firstOfClass[sourceClass] = i;
        if ((info.kind & 0x800000) && firstFlaggedSource < 0) firstFlaggedSource = i;
        if (info.kind & 0x400000)
        {
            if (!preferredKnown && (info.kind & 0x100000))
            {
                // This is a position in the reduced list, not a source number: if sources 0, 3 and
                // 7 are in the list and 7 is preferred, the value is 2. It stays 0 when none is
                // preferred.
                preferredReduced = numReducedSources;
                preferredKnown = true;
            }
            reducedSources[numReducedSources++] = i;
        }
    }
    rc->numReducedSources = numReducedSources;
    if (numReducedSources > 0)
    {
        // The names are copied in reduced order so that a reduced selector's value can index them
        // directly in getGlobalValueStrings().
        reducedSourceNames =
            static_cast<ZQ_ModSourceInfo*>(ZQ_ALLOC(sizeof(ZQ_ModSourceInfo) * size_t(numReducedSources)));
        for (int32_t r = 0; r < numReducedSources; ++r)
            reducedSourceNames[r] = ModulationSourceNames[reducedSources[r]];
    }
}

// Gives null before the table has been built and for a module number outside the context's range,
// so callers have to check the result.
ZQ_AudioObject* ZQ_ParaMan::ownerOf(const ZQ_ParameterInfo& info) const
{
    if (!moduleTable || !context || info.moduleID < 0 || info.moduleID >= context->numModules) return nullptr;
    return moduleTable[info.moduleID];
}

void ZQ_ParaMan::copyRecords()
{
    auto* root = static_cast<ZQ_AudioObject*>(getRoot());
    int32_t previousModule = -1;
    for (int32_t i = 0; i < numParams; ++i)
    {
        ZQ_ParameterInfo& info = params_Info[i];
        root->copyParameterInfo(i, &info);
        info.ParamID = i;
        void* address = root->findParameterPointer(i);
        // Clearing the flag here, before assignSlots() runs, keeps a parameter without an address
        // from getting a smoothing slot.
        if (!address && (info.flags & ZQ_PF_SMOOTHED))
        {
            ZQ_STD::logPrintf("ALERT! Can't smooth %d/%s with NULL pointer", i, info.name);
            info.flags &= ~uint32_t(ZQ_PF_SMOOTHED);
        }
        // Compares with the earlier parameters and merely reports the first one sharing this
        // address. Both parameters stay in the table.
        for (int32_t j = 0; address && j < i; ++j)
            if (table->valuePointers[j] == address)
            {
                ZQ_STD::logPrintf("Parm %d %s same ptr as param %d %s", i, info.name, j, params_Info[j].name);
                break;
            }
        table->valuePointers[i] = address;
        if (address && info.kind() != ZQ_PARAM_BINARY)
            ZQ_STD::declareSharedWords(address, 4, "parameter value");
        table->marks[i] = -1;
        ZQ_AudioObject* module = root->findModuleByID(info.moduleID);
        // The offset is set where a new module's run of parameters begins. This relies on a
        // module's parameters lying next to each other; a second run would move its offset.
        if (module && info.moduleID != previousModule) module->setParameterOffset(i);
        previousModule = info.moduleID;
        // Raises the key to at least the module's order: key 10 with order 40 becomes 40, while
        // key 70 is kept at this stage.
        if (module && uint32_t(module->getSortOrder()) > info.sortKey)
            info.sortKey = uint32_t(module->getSortOrder());
        if (info.flags & ZQ_PF_MOD_SOURCE) setUpSelector(info, module);
    }
}

void ZQ_ParaMan::setUpSelector(ZQ_ParameterInfo& info, ZQ_AudioObject* module)
{
    if (audioMan && !audioMan->declaresModSources())
        ZQ_STD::logPrintf("%s has Modsoucres, please add\nProcessDescription.hasModSources = true;\nto "
                          "constructor to enable CTRL A/B preferences",
                          audioMan->getProductName());
    int32_t w = context->numModulationSources;
    // A maximum of zero means the record left the range open, so it is derived from the source
    // list.
    if (info.maxValue == 0.0f)
    {
        info.maxValue = float(w - 1);
        if (module && module->getNumModSources() != 0 && module->getNumCopies() > 1)
        {
            // For a module with several copies the range ends just before its own sources. If its
            // first source is 10 the maximum is 9; with the extra flag and 2 own sources it
            // becomes 11, which includes sources 10 and 11.
            info.maxValue = float(module->getFirstModSource() - 1);
            if (info.flags2 & 8) info.maxValue += float(module->getNumModSources());
        }
    }
    info.minValue = 0.0f;
    int32_t sourceClass = int32_t((info.flags >> 16) & 0xF);
    if (sourceClass && firstOfClass[sourceClass] >= 0) info.defaultValue = float(firstOfClass[sourceClass]);
    // A reduced selector stores a position in the reduced list, so this replaces the limit worked
    // out above. The defaults below likewise override the class default if several flags are set.
    if (info.flags & ZQ_PF_REDUCED_SOURCES) info.maxValue = float(numReducedSources - 1);
    if (info.flags & ZQ_PF_PREFERRED_REDUCED) info.defaultValue = float(preferredReduced);
    if (info.flags & ZQ_PF_FLAGGED_SOURCE) info.defaultValue = float(firstFlaggedSource);
    if (sourceClass == 14)
    {
        std::memset(info.sourceMask, 0, sizeof info.sourceMask);
        // One bit per source in 32-bit words: source 37 sets bit 5 of word 1. Sources from 128 on
        // cannot be represented and are passed over.
        for (int32_t s : flag2Sources)
            if (s < 128) info.sourceMask[s / 32] |= 1u << (s % 32);
        info.hasSourceMask = 1;
    }
}

void ZQ_ParaMan::assignSlots()
{
    int32_t slot = 0, controllers = 0, rows = 0;
    for (int32_t i = 0; i < numParams; ++i)
    {
        ZQ_ParameterInfo& info = params_Info[i];
        if (info.flags & ZQ_PF_SMOOTHED)
        {
            // Slots are numbered without gaps, and the two arrays point at each other: the slot
            // stores the parameter index, and smoothSlotOf leads back to the slot. A parameter
            // that isn't smoothed gets -1.
            table->smoothing[slot] = {i, 0.0f, -1, 0.0f};
            table->smoothSlotOf[i] = slot++;
        }
        else
            table->smoothSlotOf[i] = -1;
        // The bound keeps writes inside the array, which was sized from the earlier count in
        // getDataSize().
        if (info.type == ZQ_PARAM_FLOAT && (info.flags & ZQ_PF_CONTROLLER_TARGET) &&
            controllers < numControllerTargets)
            table->controllerTargets[controllers++] = i;
        if (info.type == ZQ_PARAM_META && rows < numMetaRows)
        {
            table->metaRowParam[rows] = i;
            // The record is rebound to this module, with its row number as local index, so
            // ownerOf() finds this object for it from here on.
            info.localIndex = rows++;
            info.moduleID = moduleID;
            // Overwritten for each row found, so after the loop it is the index following the last
            // row's parameter.
            firstMetaSlotIndex = i + 1;
        }
        // The value of a reference is itself a parameter index, so its range spans the whole
        // table.
        if (info.type == ZQ_PARAM_REFERENCE) info.maxValue = float(numParams - 1);
    }
    table->numControllerTargets = controllers;
}

void ZQ_ParaMan::publish()
{
    std::vector<ZQ_ParameterInfo*> sorted(static_cast<size_t>(numParams));
    for (int32_t i = 0; i < numParams; ++i)
    {
        ZQ_ParameterInfo& info = params_Info[i];
        ZQ_AudioObject* module = ownerOf(info);
        uint32_t order = module ? uint32_t(module->getSortOrder()) : 0;
        // Keys below 1000 are replaced by the module's order, which groups that module's
        // parameters together. A key of 1000 or more is kept and can sort a parameter away from
        // its module.
        if (order != 0 && info.sortKey < 1000) info.sortKey = order;
        if (info.ParamID != i)
            ZQ_STD::logPrintf("ALERT! params_Info[ i ].ParamID %d != Param %d", info.ParamID, i);
        sorted[size_t(i)] = &info;
    }
    // Stability matters because many keys are equal: parameters with the same key keep their
    // internal order, and the published numbering stays predictable.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ZQ_ParameterInfo* a, const ZQ_ParameterInfo* b)
                     { return a->sortKey < b->sortKey; });
    numPublished = 0;
    for (ZQ_ParameterInfo* info : sorted)
    {
        if (info->flags & ZQ_PF_AUTOMATABLE)
        {
            info->publishedIndex = numPublished;
            // Subtracting the array start recovers the internal index. If parameters 0, 1 and 3
            // are automatable with keys 30, 10 and 10, the table becomes 1, 3, 0, and the three
            // get published indices 2, 0 and 1.
            table->publishedToInternal[numPublished++] = int32_t(info - params_Info);
        }
        else
            info->publishedIndex = -1;
    }
}

void ZQ_ParaMan::applyDefaults()
{
    for (int32_t i = 0; i < numParams; ++i)
    {
        // Parameters of other types are left as they are, so their defaults have no effect here.
        int32_t type = params_Info[i].type;
        if (type == ZQ_PARAM_INTEGER || type == ZQ_PARAM_FLOAT || type == ZQ_PARAM_META ||
            type == ZQ_PARAM_REFERENCE)
            setParameterValue(i, params_Info[i].defaultValue, 44100.0f, true);
    }
}

void ZQ_ParaMan::setUpControllerChoices()
{
    static constexpr const char* preferenceKeys[2] = {"Control A Default", "Control B Default"};
    for (int32_t c = 0; c < 2; ++c)
    {
        int32_t index = parameterOffset + firstFixed() + (c == 0 ? CtrlAK : CtrlBK);
        ZQ_ParameterInfo& info = params_Info[index];
        info.maxValue = float(controllerNames.size() - 1);
        float value = 0.0f;
        if (audioMan && audioMan->findPreferenceNumber(preferenceKeys[c], value))
        {
            info.defaultValue = value;
            // applyDefaults() has already run with the old default, so a stored preference must
            // also be set as the current value.
            setParam(index, value, 44100.0f, true);
        }
    }
}

int32_t ZQ_ParaMan::getGlobalValueStrings(int32_t globalIndex, const ZQ_ValueName** list)
{
    const ZQ_ParameterInfo* info = getInfo(globalIndex);
    if (!info) return 0;
    if ((info->flags & ZQ_PF_MOD_SOURCE) && info->maxValue <= float(numModSourcesTotal))
    {
        // A source record is a 32-byte slot that starts with its NUL-terminated name.
        static_assert(offsetof(ZQ_ModSourceInfo, name) == 0 &&
                      sizeof(ZQ_ModSourceInfo) == sizeof(ZQ_ValueName));
        bool reduced = (info->flags & ZQ_PF_REDUCED_SOURCES) != 0;
        const ZQ_ModSourceInfo* sources = reduced ? reducedSourceNames : ModulationSourceNames;
        int32_t available = reduced ? numReducedSources : numModSourcesTotal;
        if (!sources) return 0;
        *list = reinterpret_cast<const ZQ_ValueName*>(sources);
        // Never more names than the list holds, even for a selector whose range reaches past it.
        return std::min(int32_t(info->maxValue) + 1, available);
    }
    if (info->type != ZQ_PARAM_INTEGER) return 0;
    ZQ_AudioObject* module = ownerOf(*info);
    if (!module) return 0;
    return module->getValueStrings(info->localIndex, list);
}

void* ZQ_ParaMan::getGlobalValuePointer(int32_t globalIndex)
{
    return table && globalIndex >= 0 && globalIndex < numParams ? table->valuePointers[globalIndex] : nullptr;
}

void ZQ_ParaMan::setGlobalValuePointer(int32_t globalIndex, void* address)
{
    if (table && globalIndex >= 0 && globalIndex < numParams) table->valuePointers[globalIndex] = address;
}

const int32_t* ZQ_ParaMan::getPublishedIndexTable() const
{
    return table ? table->publishedToInternal : nullptr;
}

// Replaces the order made by publish() with a stored one, so it has to run after the table is
// built. Entries beyond numPublished are ignored.
void ZQ_ParaMan::getInternalIDFromPublished(const ZQ_PublishedEntry* entries, int32_t count)
{
    for (int32_t p = 0; p < numPublished; ++p)
    {
        if (p >= count)
        {
            ZQ_STD::logPrintf("CustomParamTable::getInternalIDFromPublished out of bounds!");
            table->publishedToInternal[p] = 0;
            params_Info[0].publishedIndex = p;
            continue;
        }
        int32_t i = entries[p].internalIndex;
        if (i < 0 || i >= numParams) continue; // a stored table may name parameters this build lacks
        table->publishedToInternal[p] = i;
        params_Info[i].publishedIndex = p;
        const char* name = entries[p].displayName;
        // The stored name is cut to 22 characters plus the terminator.
        if (name && name[0]) copyCut(params_Info[i].name, 23, name);
    }
}

// Zero marks a free entry and therefore cannot be stored as a key. A key already held is not added
// twice, and when no entry is free the first one is overwritten.
void ZQ_ParaMan::rememberKey(int32_t key)
{
    if (key == 0) return;
    for (int32_t held : pendingKeys)
        if (held == key) return;
    for (int32_t& entry : pendingKeys)
        if (entry == 0)
        {
            entry = key;
            return;
        }
    pendingKeys[0] = key;
}

void ZQ_ParaMan::setDefaultPresetName()
{
    copyCut(PFile, sizeof PFile, "initialize.qmp");
    loadedRevision = 6001;
}

// Ignores spaces and underscores on both sides, so a stored "LFO 1" matches "LFO_1" and "LFO1";
// upper and lower case still differ. A given name that ends too early fails at its terminator, so
// reading stops there.
bool ZQ_ParaMan::looseNameMatch(const char* stored, const char* given)
{
    auto skippable = [](char c) { return c == ' ' || c == '_'; };
    while (*stored)
    {
        if (skippable(*stored))
        {
            ++stored;
            continue;
        }
        if (skippable(*given))
        {
            ++given;
            continue;
        }
        if (*stored != *given) return false;
        ++stored;
        ++given;
    }
    return true;
}

int32_t ZQ_ParaMan::resolveIndexKeyword(const char* name)
{
    if (std::strcmp(name, "Current") == 0) return currentModule;
    // Module 0 counts as no selection, in which case the current module is used.
    if (std::strcmp(name, "Selected") == 0) return SelMod > 0 ? SelMod : currentModule;
    int32_t modules = audioMan ? audioMan->getNumModules() : 0;
    if (lastFoundModule < 0 || lastFoundModule >= modules) lastFoundModule = 0;
    // Display names first; then the modules' keys, which scripts and state texts also use ("LFO1" for
    // the module shown as "Lfo1"). Each exactly, then loosely.
    for (bool byKey : {false, true})
    {
        auto nameOf = [this, byKey](int32_t i)
        {
            const ZQ_ModuleInfo* info = audioMan->getModuleInfo(i);
            return !info ? "" : byKey ? info->shortID : info->displayName;
        };
        for (int32_t pass = 0; pass < 2; ++pass)
        {
            // The exact search starts at the last hit and wraps: with 8 modules and a last hit of
            // 5 it tries 5, 6, 7 and then 0 to 4. If several modules share a name, the one found
            // last is therefore met first.
            int32_t from = pass == 0 ? lastFoundModule : 0, to = pass == 0 ? modules : lastFoundModule;
            for (int32_t i = from; i < to; ++i)
                if (std::strcmp(nameOf(i), name) == 0) return lastFoundModule = i;
        }
        for (int32_t i = 0; i < modules; ++i)
            if (looseNameMatch(nameOf(i), name)) return lastFoundModule = i;
    }
    return -1;
}

int32_t ZQ_ParaMan::findModuleParameter(int32_t module, const char* longName)
{
    ZQ_AudioObject* owner =
        context && module >= 0 && module < context->numModules ? moduleTable[module] : nullptr;
    if (!owner || !params_Info) return -1;
    int32_t first = owner->getParameterOffset(), count = owner->getNumParameters(false);
    // Also protects the remainder below from a division by zero.
    if (count <= 0) return -1;
    if (findCursor < first || findCursor >= first + count) findCursor = first;
    // The whole module is searched for an exact name before loose matches are considered, so a
    // near match cannot hide an exact one.
    for (int32_t loose = 0; loose < 2; ++loose)
        for (int32_t n = 0; n < count; ++n)
        {
            // Walks round the module's range from the cursor: with first 100, count 5 and cursor
            // 103 the order is 103, 104, 100, 101, 102. The result is a global index.
            int32_t i = first + (findCursor - first + n) % count;
            const char* stored = params_Info[i].name;
            if (loose ? looseNameMatch(stored, longName) : std::strcmp(stored, longName) == 0)
                return findCursor = i;
        }
    return -1;
}

// Buffers grow but never shrink. Growing discards the old text and moves the buffer, so pointers
// taken earlier become invalid.
void ZQ_ParaMan::allocateMetaBuffers(const int32_t (&sizes)[numMetaTexts])
{
    for (int32_t i = 0; i < numMetaTexts - 1; ++i)
    {
        // A request for 300 bytes in the second buffer becomes 512, and a buffer that already has
        // 512 is kept with its text.
        int32_t wanted = std::max(sizes[i], i == 0 ? 128 : 512);
        if (metaCapacities[i] >= wanted && metaTexts[i]) continue;
        freeIfAny(metaTexts[i]);
        metaTexts[i] = allocateText(wanted);
        metaCapacities[i] = wanted;
    }
    // The last buffer is left alone if it exists, whatever size is requested, so its contents
    // survive this call.
    if (!metaTexts[numMetaTexts - 1])
    {
        metaCapacities[numMetaTexts - 1] = std::max(sizes[numMetaTexts - 1], 128);
        metaTexts[numMetaTexts - 1] = allocateText(metaCapacities[numMetaTexts - 1]);
    }
}

void ZQ_ParaMan::setCpuLoad(float percent)
{
    storeWord(CPU, percent);
}

// Three outcomes: "Parameter12" gives 12 and true, the bare word gives 1 and false, and other text
// gives 0 and false. A caller that gets false can tell the last two apart by the index.
bool ZQ_ParaMan::parseParameterIndex(const char* name, int32_t* index)
{
    static constexpr char word[] = "Parameter";
    if (std::strncmp(name, word, 64) == 0)
    {
        *index = 1;
        return false;
    }
    int32_t number = 0;
    const char* digits = name + sizeof word - 1;
    // The prefix test comes first so that a shorter name is not read past its end. Requiring a
    // digit next refuses a sign or blank after the word.
    if (std::strncmp(name, word, sizeof word - 1) == 0 && *digits >= '0' && *digits <= '9' &&
        ZQ_STD::SScanf(digits, "%d", &number) == 1)
    {
        *index = number;
        return true;
    }
    *index = 0;
    return false;
}

// Converts in place and leaves text in other encodings untouched. The capacity includes the
// terminator and must be at least 1.
void ZQ_ParaMan::convertLegacyText(char* text, int32_t capacity, int32_t codePage)
{
    if (codePage != ZQ_STD::kEncodingMacRoman && codePage != ZQ_STD::kEncodingWindows1252) return;
    size_t length = std::strlen(text);
    std::string converted = ZQ_STD::toUtf8(text, length, codePage);
    // Accented characters take more bytes in UTF-8, so the result may not fit. Shortening the
    // source and converting again avoids cutting a character in half: with capacity 4, "aéé" needs
    // 5 bytes, and dropping one character leaves "aé" with 3 bytes plus the terminator.
    while (converted.size() >= size_t(capacity) && length > 0)
        converted = ZQ_STD::toUtf8(text, --length, codePage);
    std::memcpy(text, converted.c_str(), converted.size() + 1);
}

ZQ_ProcessFunction ZQ_ParaMan::getProcessFunction(ZQ_RenderContext*)
{
    return &smootherCallback;
}

void ZQ_ParaMan::smootherCallback(int32_t, int32_t, ZQ_ModuleRunEntry* entry, ZQ_RenderContext*)
{
    // The callback has no object of its own, so it takes the instance from the run entry. The cast
    // requires that entry->module really is a ZQ_ParaMan.
    static_cast<ZQ_ParaMan*>(entry->module)->smooth();
}
