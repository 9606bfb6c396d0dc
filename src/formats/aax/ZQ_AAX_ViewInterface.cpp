/*
 * Feeds the editor from local copies of the module and parameter tables and passes its edits on to
 * the effect parameters. attachViewMan runs the set-up in order: fetchTables copies the tables,
 * buildPublishedMap derives the host-order index from them, and registerWithDataModel then makes
 * this object known. Later calls look a record up by index, and its kind and flags choose the
 * route: normalised values for automatable parameters, custom data for the rest. Values read back
 * land in one shared slot or buffer, so a returned pointer is good only until the next read.
 * release undoes the set-up.
 */
#include "formats/aax/ZQ_AAX_ViewInterface.h"

#include "audioman/ProcessDescription.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "formats/aax/ZQ_AAX_EffectGUI_Win.h"
#include "formats/aax/ZQ_AAX_Parameters.h"
#include "formats/aax/abi/AAX_CEffectParameters.h"
#include "formats/aax/abi/AAX_Interfaces.h"
#include "formats/common/ZQ_IPresetList.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace
{
using Params = ZQ_AAX_Parameters;

// setStateInfo uses this to leave out records whose values are not restored from a state.
bool isMeterOrInternal(const ZQ_ParameterInfo& info)
{
    return info.type == ZQ_PARAM_METER || (info.flags & ZQ_PF_INTERNAL);
}
} // namespace

ZQ_AAX_ViewInterface::ZQ_AAX_ViewInterface(AAX_CEffectParameters* effectParameters, ZQ_AAX_EffectGUI_Win* editor,
                                           uintptr_t parentWindow)
    : effectParameters(effectParameters), editor(editor), parentWindow(parentWindow)
{
    presetSuffix = "tfx";
}

// After a disconnect this does not touch effectParameters again, because release has cleared the
// registered flag. Without one, effectParameters must still be alive here.
ZQ_AAX_ViewInterface::~ZQ_AAX_ViewInterface()
{
    release();
}

void ZQ_AAX_ViewInterface::disconnect()
{
    release();
}

void ZQ_AAX_ViewInterface::release()
{
    // The null pointer withdraws the one given in registerWithDataModel. It goes out before the
    // tables are cleared, so the data model is told first and the records go afterwards.
    if (registered) effectParameters->DoCustomData(Params::k_ViewInterface, 8, nullptr);
    registered = false;
    records.clear();
    publishedMap.clear();
    // This pointer aims into publishedMap's storage, so it must not outlive the map's contents.
    automatableToInternal = nullptr;
    automatableCount = 0;
    binaryBuffer.clear();
    // clear alone keeps the capacity; this asks for the memory of the largest binary value to be
    // given back.
    binaryBuffer.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------------
// Tables

const ZQ_ParameterInfo* ZQ_AAX_ViewInterface::getParamInfo(int32_t index, bool published)
{
    // A published index is first translated to an internal one and then takes the same range
    // check. A gap in the map holds -1, so it ends as nullptr like any index out of range.
    if (published)
    {
        if (index < 0 || index >= int32_t(publishedMap.size())) return nullptr;
        index = publishedMap[size_t(index)];
    }
    if (index < 0 || index >= int32_t(records.size())) return nullptr;
    return &records[size_t(index)];
}

int32_t ZQ_AAX_ViewInterface::getNumParameters(bool published)
{
    return published ? int32_t(publishedMap.size()) : int32_t(records.size());
}

int32_t ZQ_AAX_ViewInterface::getNumAllParameters()
{
    return int32_t(records.size());
}

// One variable serves both directions: it goes in holding the ID of the block asked about and
// comes back holding that block's size in bytes.
int64_t ZQ_AAX_ViewInterface::blockSize(uint32_t dataID, int32_t& error)
{
    uint32_t size = dataID, written = 0;
    error = effectParameters->GetCustomData(Params::k_PropertySize, sizeof size, &size, &written);
    // A call can succeed and still write nothing, which would leave the ID in place to be read as
    // a size. A short answer therefore counts as an error.
    if (error == 0 && written != sizeof size) error = AAX_ERROR_NULL_OBJECT;
    return error == 0 ? int64_t(size) : -1;
}

// Returns false when either table's size cannot be had, and attachViewMan then stops. A failed
// read of the module records themselves is only logged.
bool ZQ_AAX_ViewInterface::fetchTables()
{
    int32_t error = 0;
    const int64_t moduleBytes = blockSize(Params::k_ModuleList, error);
    if (moduleBytes < 0)
    {
        std::printf("well... AudioUnitGetProperty( editAU, 100002, 0, 0, NULL, &numModules ) says %d\n", error);
        return false;
    }
    const auto modules = int32_t(moduleBytes / int64_t(sizeof(ZQ_ModuleInfo)));
    // The table comes from ZQ_ALLOC, so it goes back through ZQ_FREE. Pointer and count are reset
    // together, so an empty module list leaves no stale table behind.
    if (moduleInfos) ZQ_FREE(moduleInfos);
    moduleInfos = nullptr;
    moduleCount = 0;
    if (modules > 0)
    {
        std::vector<ZQ_ModuleInfo> fetched(static_cast<size_t>(modules));
        const auto bytes = uint32_t(fetched.size() * sizeof(ZQ_ModuleInfo));
        uint32_t written = 0;
        if ((error = effectParameters->GetCustomData(Params::k_ModuleList, bytes, fetched.data(), &written)) != 0)
            ZQ_STD::logPrintf("well... AudioUnitGetProperty( editAU, 100002, 0, 0, &ModuleInfo, &size ) says %d\n",
                              error);
        // Each fetched record is stored with moduleInUse beside it, which is why the block cannot
        // be read straight into this table.
        moduleInfos = static_cast<ModuleRecord*>(ZQ_ALLOC(sizeof(ModuleRecord) * fetched.size()));
        for (size_t i = 0; i < fetched.size(); ++i)
            moduleInfos[i] = ModuleRecord{fetched[i], moduleInUse};
        moduleCount = modules;
    }

    const int64_t parameterBytes = blockSize(Params::k_ParamInfoList, error);
    if (parameterBytes < 0)
    {
        ZQ_STD::logPrintf("well... AudioUnitGetProperty( editAU, 100001, 0, 0, NULL, &numParams ) says %d\n", error);
        return false;
    }
    // Integer division drops a trailing partial record. Pointers from an earlier getParamInfo call
    // are invalid after this.
    records.assign(size_t(parameterBytes / int64_t(sizeof(ZQ_ParameterInfo))), ZQ_ParameterInfo{});
    if (!records.empty())
    {
        uint32_t written = 0;
        effectParameters->GetCustomData(Params::k_ParamInfoList, uint32_t(records.size() * sizeof(ZQ_ParameterInfo)),
                                        records.data(), &written);
        // Records the data model did not fill are not records.
        records.resize(written / sizeof(ZQ_ParameterInfo));
    }
    return true;
}

bool ZQ_AAX_ViewInterface::isAutomatable(const ZQ_ParameterInfo& info) const
{
    return info.kind() != ZQ_PARAM_BINARY && (info.flags & ZQ_PF_AUTOMATABLE);
}

// Builds the table from published index to ParamID. The ParamID is later used as a position in
// records, so the two must agree.
void ZQ_AAX_ViewInterface::buildPublishedMap()
{
    publishedMap.clear();
    size_t automatable = 0;
    const ZQ_ParameterInfo* selector = nullptr;
    for (const ZQ_ParameterInfo& info : records)
    {
        if (info.kind() == ZQ_PARAM_BINARY) continue;
        // Binary records were skipped above, so this count matches what isAutomatable accepts
        // below and gives the exact size of the map.
        if (info.flags & ZQ_PF_AUTOMATABLE) ++automatable;
        // The modulation-source selector: the widest integer selector of sources.
        if (info.type == ZQ_PARAM_INTEGER && (info.flags & ZQ_PF_MOD_SOURCE) &&
            (!selector || (info.minValue <= selector->minValue && info.maxValue >= selector->maxValue)))
            selector = &info;
    }
    if (automatable > 0)
    {
        ZQ_STD::logPrintf("numAutomatable %d - numParams %d", int32_t(automatable), int32_t(records.size()));
        // Slots start at -1 so that a published index no record claims stays recognisable. With
        // three automatable records at published indices 0, 2 and 7, the map has three slots: 0
        // and 2 are filled, 1 stays -1 and 7 is ignored as out of range. If two records share an
        // index, the later one wins.
        publishedMap.assign(automatable, -1);
        for (const ZQ_ParameterInfo& info : records)
            if (isAutomatable(info) && info.publishedIndex >= 0 && size_t(info.publishedIndex) < automatable)
                publishedMap[size_t(info.publishedIndex)] = info.ParamID;
    }
    automatableToInternal = publishedMap.empty() ? nullptr : publishedMap.data();
    automatableCount = int32_t(publishedMap.size());
    // A candidate replaces the current selector only if its range encloses it: 0 to 40 replaces 0
    // to 20, but 5 to 60 does not replace 0 to 40. The pointer leads into records, which must not
    // be resized before this call.
    if (selector) createModulatorList(selector);
}

void ZQ_AAX_ViewInterface::registerWithDataModel()
{
    // The data model may push to this object only when both live in one process; otherwise the editor
    // follows the host's ParameterUpdated calls and custom data alone.
    int64_t processID = 0;
    uint32_t written = 0;
    audioMan = nullptr;
    // An address means something only inside its own process, so the IDs are compared before any
    // pointer is exchanged.
    if (effectParameters->GetCustomData(Params::k_ProcessID, sizeof processID, &processID, &written) == 0 &&
        written == sizeof processID && processID == int64_t(getpid()))
    {
        uint64_t pointer = 0;
        if (effectParameters->GetCustomData(Params::k_AudioMan, sizeof pointer, &pointer, &written) == 0 &&
            written == sizeof pointer)
            audioMan = reinterpret_cast<ZOF2_AudioMan*>(pointer);
        effectParameters->DoCustomData(Params::k_ViewInterface, 8, this);
        // Set even when the audio manager could not be fetched, since the data model has been
        // given this object either way and release must withdraw it.
        registered = true;
    }
    if (!audioMan) ZQ_STD::logPrintf("Failed to fetch ZQ_AudioMan");
}

// Null only detaches the view manager; the tables and the registration stay until release.
void ZQ_AAX_ViewInterface::attachViewMan(ZQ_IViewMan* newViewMan)
{
    if (!newViewMan)
    {
        ZQ_View_Interface::attachViewMan(nullptr);
        return;
    }
    if (!fetchTables()) return;
    ZQ_View_Interface::attachViewMan(newViewMan);
    buildPublishedMap();
    // Registration comes last, so the tables and the map are complete before the data model learns
    // of this object.
    registerWithDataModel();
}

ZQ_AudioMan* ZQ_AAX_ViewInterface::getAudioMan()
{
    return audioMan;
}

// ---------------------------------------------------------------------------------------------
// Values

void ZQ_AAX_ViewInterface::view_setParameter(int32_t index, const void* value)
{
    // The index is internal, and for values that bypass automation it also serves as the
    // custom-data ID.
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (info && value)
    {
        // For a binary parameter maxValue is the length in bytes, so value must point to at least
        // that many. For the other kinds it points to one float.
        if (info->kind() == ZQ_PARAM_BINARY)
            effectParameters->DoCustomData(AAX_CTypeID(index), uint32_t(info->maxValue), value);
        else
        {
            float number = 0.0f;
            std::memcpy(&number, value, sizeof number);
            if (isAutomatable(*info))
                effectParameters->SetParameterNormalizedValue(Params::hexParameterID(info),
                                                              double(normalizeParamValue(info, number)));
            else
                effectParameters->DoCustomData(AAX_CTypeID(index), sizeof number, &number);
        }
    }
    // The base class gets the call even when the record is unknown or the value is null.
    ZQ_View_Interface::view_setParameter(index, value);
}

// The caller does not own the result. The next call may overwrite it, and release frees the binary
// buffer, so copy the value if it is needed longer.
void* ZQ_AAX_ViewInterface::getParameterValuePtr(int32_t index)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info) return nullptr;
    uint32_t written = 0;
    if (info->kind() == ZQ_PARAM_BINARY)
    {
        const auto size = size_t(info->maxValue > 0 ? info->maxValue : 0);
        // The buffer grows and never shrinks here, so the request below may offer more room than
        // this parameter needs.
        if (binaryBuffer.size() < size) binaryBuffer.resize(size);
        effectParameters->GetCustomData(AAX_CTypeID(index), uint32_t(binaryBuffer.size()), binaryBuffer.data(),
                                        &written);
        return binaryBuffer.data();
    }
    // Zero is what the caller sees if the read below fails, rather than the previous parameter's
    // value.
    valueSlot = 0.0f;
    if (isAutomatable(*info))
    {
        double normalized = 0.0;
        if (effectParameters->GetParameterNormalizedValue(Params::hexParameterID(info), &normalized) == 0)
            valueSlot = ZQ_ParameterInfo::denormalize(info, float(normalized));
    }
    else
        effectParameters->GetCustomData(AAX_CTypeID(index), sizeof valueSlot, &valueSlot, &written);
    return &valueSlot;
}

void ZQ_AAX_ViewInterface::setParameterGesture(int32_t index, bool begin)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    // Touch and release exist only for automatable parameters; a gesture on another one is dropped
    // silently.
    if (!info || !isAutomatable(*info)) return;
    if (begin)
        effectParameters->TouchParameter(Params::hexParameterID(info));
    else
        effectParameters->ReleaseParameter(Params::hexParameterID(info));
}

bool ZQ_AAX_ViewInterface::passParameterClickToHost(int32_t index, int32_t clickKind)
{
    // The result tells whether the click kind belongs to the host, not whether the host acted:
    // kind 14 gives true even without a container or a record.
    if (clickKind != hostClickKind) return false;
    AAX_IViewContainer* container = editor ? editor->getContainer() : nullptr;
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (container && info)
    {
        uint32_t modifiers = 0;
        container->GetModifiers(&modifiers);
        container->HandleParameterMouseDown(Params::hexParameterID(info), modifiers);
    }
    return true;
}

void ZQ_AAX_ViewInterface::getParameterText(int32_t index, const void* value, char* buffer, size_t size)
{
    const ZQ_ParameterInfo* info = getParamInfo(index, false);
    if (!info || info->type != ZQ_PARAM_INTEGER || !buffer || size == 0)
    {
        ZQ_View_Interface::getParameterText(index, value, buffer, size);
        return;
    }
    // Without a value the current one is read; the pointer then leads to valueSlot and is copied
    // into the block below before another read can change it.
    if (!value) value = getParameterValuePtr(index);
    if (!value)
    {
        std::snprintf(buffer, size, "void");
        return;
    }
    // The block travels both ways: index and value go in, and the text comes back in the same
    // memory.
    Params::ValueString block{};
    block.index = index;
    std::memcpy(&block.value, value, sizeof block.value);
    uint32_t written = 0;
    if (const int32_t error = effectParameters->GetCustomData(Params::k_ValueString, sizeof block, &block, &written))
    {
        std::snprintf(buffer, size, "err %d", error);
        return;
    }
    // Forces an end to the text, so the print below cannot run past the block.
    block.text[sizeof block.text - 1] = 0;
    std::snprintf(buffer, size, "%s", block.text);
}

void ZQ_AAX_ViewInterface::getProcessDescription(ProcessDescription* description)
{
    // Success needs the whole structure to be written. On failure only a message is printed, so
    // the caller's description may be unchanged or partly filled.
    if (!description) return;
    uint32_t written = 0;
    if (effectParameters->GetCustomData(Params::k_ProcessDescription, sizeof *description, description, &written) !=
            0 ||
        written != sizeof *description)
        std::printf("unable to retrieve plugin info...\n");
}

void ZQ_AAX_ViewInterface::requestWindowSize(int32_t width, int32_t height)
{
    // AAX_Point puts the vertical extent first, so a request for 800 by 600 is sent as {600, 800}.
    if (AAX_IViewContainer* container = editor ? editor->getContainer() : nullptr)
        container->SetViewSize(AAX_Point{float(height), float(width)});
}

// ---------------------------------------------------------------------------------------------
// Presets and state

void ZQ_AAX_ViewInterface::presentPresetChanged()
{
    const ZQ_ParameterInfo* file = findParameter("PCore", "PFile");
    ZQ_IPresetList* presets = findPresetList("Presets");
    if (!file || !presets) return;
    char text[256] = {};
    // Copied out at once, because the name is cut in place below and the returned buffer is
    // shared. Names beyond 255 characters are truncated.
    if (const auto* stored = static_cast<const char*>(getParameterValuePtr(file->ParamID)))
        std::snprintf(text, sizeof text, "%s", stored);
    ZQ_STD::logPrintf("ZQ_AAX_ViewInterface::presentPresetChanged() 1 %s", text);
    // Four characters or fewer are ignored, so a bare ".tfx" posts nothing.
    if (std::strlen(text) <= 4) return;
    // A dot at the start belongs to the name.
    char* dot = std::strrchr(text, '.');
    const char* extension = "";
    if (dot && dot != text)
    {
        *dot = 0;
        // The dot has become a terminator, which splits one array into two strings: "Warm Pad.tfx"
        // gives "Warm Pad" and "tfx". With no dot, the extension stays empty.
        extension = dot + 1;
    }
    presets->postCurrentPreset(text, extension);
}

std::vector<uint8_t> ZQ_AAX_ViewInterface::getStateInfo(const char* moduleDisplayName)
{
    // The module selection stays in place over both the size query and the read, and is cleared
    // only after them.
    const ZQ_ParameterInfo* selectModule = selectStateModule(moduleDisplayName, true);
    std::vector<uint8_t> state;
    int32_t error = 0;
    const int64_t size = blockSize(Params::k_State, error);
    ZQ_STD::logPrintf("State size %d", int32_t(size));
    if (size > 0)
    {
        state.resize(size_t(size));
        uint32_t written = 0;
        effectParameters->GetCustomData(Params::k_State, uint32_t(state.size()), state.data(), &written);
        // Keeps only the bytes delivered. If the size query failed, the result is an empty vector.
        state.resize(written);
    }
    clearStateModule(selectModule);
    return state;
}

bool ZQ_AAX_ViewInterface::setStateInfo(const uint8_t* bytes, size_t size, const char* domainName, int32_t)
{
    const ZQ_ParameterInfo* selectModule = selectStateModule(domainName, false);
    // Custom-data sizes have 32 bits, so the length is capped rather than allowed to wrap.
    effectParameters->DoCustomData(Params::k_State, uint32_t(std::min<size_t>(size, UINT32_MAX)), bytes);
    clearStateModule(selectModule);
    // The new values are read back and handed on one at a time. The pointer passed is the shared
    // slot, so it is good only for that one call.
    for (const ZQ_ParameterInfo& info : records)
        if (!isMeterOrInternal(info) && !(info.flags & ZQ_PF_VOLATILE))
            extern_setParameter(info.ParamID, getParameterValuePtr(info.ParamID), false);
    return true;
}
