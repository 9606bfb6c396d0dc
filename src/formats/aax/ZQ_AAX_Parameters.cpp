#include "formats/aax/ZQ_AAX_Parameters.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_RenderContext.h"
#include "formats/aax/ZQ_AAX_Fields.h"
#include "formats/aax/abi/AAX_Interfaces.h"
#include "formats/common/ZQ_View_Interface.h"
#include "foundation/ZQ_Log.h"
#include "params/ZQ_ParaMan.h"

#include <cmath>
#include <cstdio>
#include <cstring>

std::atomic<int32_t> ZQ_AAX_Parameters::instanceCount{0};

namespace
{
constexpr const char* masterBypassID = "MasterBypassID";

bool isIntegerType(const ZQ_ParameterInfo& info)
{
    return info.kind() == ZQ_PARAM_INTEGER || info.kind() == ZQ_PARAM_REFERENCE;
}

bool isFloatType(const ZQ_ParameterInfo& info)
{
    return info.kind() == ZQ_PARAM_FLOAT || info.kind() == ZQ_PARAM_META;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

ZQ_AAX_Parameters::ZQ_AAX_Parameters(const ZQ_PluginDefinition& definition) : pluginID(definition.identifier)
{
    ++instanceCount;
    ZQ_STD::logPrintf("inPlugDef name %s sub %s", definition.name, definition.name);
}

ZQ_AAX_Parameters::~ZQ_AAX_Parameters()
{
    // A host that deletes without Uninitialize still frees the audio manager.
    if (audioMan) Uninitialize();
    --instanceCount;
}

AAX_Result ZQ_AAX_Parameters::EffectInit()
{
    ZQ_STD::logPrintf("EffectInit");
    bypassID = masterBypassID;
    auto* bypass =
        new AAX_CParameter<bool>(bypassID, "Master Bypass", false, AAX_CBinaryTaperDelegate<bool>(),
                                 AAX_CBinaryDisplayDelegate<bool>("bypass", "on"), true);
    bypass->SetNumberOfSteps(2);
    bypass->SetType(AAX_eParameterType_Discrete);
    mParameterManager.AddParameter(bypass);

    audioMan = new ZOF2_AudioMan(pluginID);
    audioMan->setPluginAPI("AAX");
    audioMan->engage();
    audioMan->setHostName("Pro Tools");
    audioMan->setHostCallback(hostCallbackTrampoline, this);

    for (int32_t i = 0, n = audioMan->getNumParameters(true); i < n; ++i)
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(i, true);
        if (!info || info->kind() == ZQ_PARAM_METER) continue;
        addHostParameter(*info, audioMan->getParameterValue(i, true));
    }
    mPacketDispatcher.RegisterPacket(bypassID, ZQ_AAX_Field::bypass);
    updateLatency();
    // The bypass path's per-channel delay rings come with engage (ZQ_AudioMan::createBypassDelays).
    initTime = std::time(nullptr);
    ZQ_STD::logPrintf("done EffectInit");
    return AAX_SUCCESS;
}

void ZQ_AAX_Parameters::addHostParameter(const ZQ_ParameterInfo& info, float value)
{
    const char* identifier = hexParameterID(&info);
    AAX_IParameter* parameter = nullptr;
    if (isIntegerType(info))
    {
        const auto minimum = int32_t(info.minValue), maximum = int32_t(info.maxValue);
        parameter = new AAX_CParameter<int32_t>(identifier, info.name, int32_t(value),
                                                AAX_CLinearTaperDelegate<int32_t, 1>(minimum, maximum),
                                                AAX_CNumberDisplayDelegate<int32_t, 2, 0>(), true);
        parameter->SetNumberOfSteps(uint32_t(int32_t(info.maxValue - info.minValue)));
    }
    else
    {
        parameter = new AAX_CParameter<float>(
            identifier, info.name, value, AAX_CLinearTaperDelegate<float, 0>(info.minValue, info.maxValue),
            AAX_CNumberDisplayDelegate<float, 2, 0>(), true);
        parameter->SetNumberOfSteps(uint32_t(int32_t((info.maxValue - info.minValue) * 100.0f)));
    }
    mParameterManager.AddParameter(parameter);
}

AAX_Result ZQ_AAX_Parameters::Uninitialize()
{
    ZQ_STD::logPrintf("ZQ_AAX_Parameters::Uninitialize  1 ");
    if (audioMan)
    {
        if (audioMan->getInstanceCount() == 1) audioMan->saveMidiAssigns();
        audioMan->beforeDelete();
        delete audioMan;
        audioMan = nullptr;
    }
    ZQ_STD::logPrintf("ZQ_AAX_Parameters::Uninitialize  2 ");
    const AAX_Result result = AAX_CEffectParameters::Uninitialize();
    ZQ_STD::logPrintf("ZQ_AAX_Parameters::Uninitialize  3 ");
    return result;
}

AAX_Result ZQ_AAX_Parameters::NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size)
{
    const AAX_Result result = AAX_CEffectParameters::NotificationReceived(type, data, size);
    if (type != AAX_eNotificationEvent_EnteringOfflineMode &&
        type != AAX_eNotificationEvent_ExitingOfflineMode)
        return result;
    const int32_t mode = type == AAX_eNotificationEvent_EnteringOfflineMode ? 1 : 0;
    if (audioMan && audioMan->getRenderMode() != mode) audioMan->setRenderMode(mode);
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_Parameters::UpdateParameterNormalizedValue(AAX_CParamID identifier, double value,
                                                             AAX_EUpdateSource)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (!parameter) return AAX_ERROR_INVALID_PARAMETER_ID;
    parameter->SetNormalizedValue(value);
    if (std::strcmp(identifier, bypassID) == 0)
        bypassChanged = true;
    else if (audioMan)
    {
        const int32_t index = publishedIndexOf(identifier);
        audioMan->setParameterValueScaled(index, float(value), true);
        ++hostChangeCount;
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(index, true);
        if (info && (info->flags & ZQ_PF_PRESET_LIST)) UpdateParametersInHost();
    }
    ++mNumPlugInChanges;
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_Parameters::GenerateCoefficients()
{
    if (!bypassChanged) return AAX_SUCCESS;
    const AAX_IParameter* bypass = mParameterManager.GetParameterByID(bypassID);
    if (bool on = false; bypass && bypass->GetValueAsBool(&on))
    {
        if (mPacketDispatcher.Dispatch(Controller(), *bypass) != AAX_SUCCESS) return AAX_ERROR_NULL_OBJECT;
        bypassChanged = false;
    }
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_Parameters::ResetFieldData(AAX_CFieldIndex field, void* data, uint32_t size)
{
    ZQ_STD::logPrintf("ResetFieldData");
    if (field != ZQ_AAX_Field::audioMan) return AAX_ERROR_INVALID_FIELD_INDEX;
    if (!audioMan) return AAX_ERROR_NULL_OBJECT;
    // The rate first: reset prepares the tree for the rate it finds.
    if (AAX_CSampleRate rate = 0;
        Controller() && Controller()->GetSampleRate(&rate) == AAX_SUCCESS && rate > 0)
        audioMan->getRenderContext()->setSampleRate(rate);
    audioMan->reset();
    ZQ_STD::logPrintf("ZQ_AAX_Parameters::ResetFieldData AudioMen: %d", int32_t(size / 8));
    auto* slots = static_cast<ZOF2_AudioMan**>(data);
    for (uint32_t i = 0; slots && i < size / 8; ++i)
        slots[i] = audioMan;
    return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Chunk

AAX_Result ZQ_AAX_Parameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunk) const
{
    if (index != 0) return AAX_ERROR_INVALID_CHUNK_INDEX;
    if (chunk) *chunk = chunkID;
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_Parameters::GetChunkSize(AAX_CTypeID chunk, uint32_t* size)
{
    if (chunk != chunkID || !audioMan || !size) return AAX_SUCCESS;
    *size = uint32_t(audioMan->prepareStateInfo(nullptr));
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_Parameters::GetChunk(AAX_CTypeID chunk, AAX_SPlugInChunk* data)
{
    if (chunk != chunkID || !audioMan || !data) return AAX_SUCCESS;
    ZQ_STD::logPrintf("GetChunk");
    int32_t length = 0;
    const char* text = audioMan->fetchStateInfo(&length);
    if (!text) length = 0;
    if (length > 0) std::memcpy(data->fData, text, size_t(length));
    data->fSize = length;
    data->fVersion = 1;
    data->fManufacturerID = manufacturerID;
    data->fProductID = AAX_CTypeID(ZQ_PluginDefinition::table()[0].identifier);
    data->fPlugInID = AAX_CTypeID(audioMan->getPluginID());
    data->fChunkID = chunkID;
    ZQ_STD::logPrintf("/ GetChunk");
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_Parameters::SetChunk(AAX_CTypeID chunk, const AAX_SPlugInChunk* data, uint32_t chunkSize)
{
    if (chunk != chunkID || !audioMan || !data) return AAX_SUCCESS;
    // The data size comes from the stored session; the host's own size of the chunk bounds it.
    if (chunkSize < AAX_ChunkHeaderSize || data->fSize < 0 ||
        uint32_t(data->fSize) > chunkSize - AAX_ChunkHeaderSize)
    {
        ZQ_STD::logPrintf("SetChunk: data size %d does not fit the chunk of %u bytes", data->fSize,
                          chunkSize);
        return AAX_SUCCESS;
    }
    const bool song = std::time(nullptr) - initTime <= 0;
    if (song)
    {
        audioMan->setInSong(true);
        ZQ_STD::logPrintf("IN SONG!");
    }
    audioMan->setStateInfo(data->fData, data->fSize, song ? 1 : 0);
    UpdateParametersInHost();
    hostChangeCount = 0;
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_Parameters::CompareActiveChunk(const AAX_SPlugInChunk* data, bool* isEqual) const
{
    if (data && isEqual && data->fChunkID == chunkID) *isEqual = hostChangeCount == 0;
    return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Host parameters and notices

const char* ZQ_AAX_Parameters::hexParameterID(const ZQ_ParameterInfo* info)
{
    static char text[hexIDSize];
    std::snprintf(text, sizeof text, "%x", uint32_t(info ? info->publishedIndex : 0));
    return text;
}

int32_t ZQ_AAX_Parameters::publishedIndexOf(AAX_CParamID identifier)
{
    uint32_t index = 0;
    for (int i = 0; identifier && hexDigit(identifier[i]) >= 0 && i < 8; ++i)
        index = index * 16 + uint32_t(hexDigit(identifier[i]));
    return int32_t(index);
}

void ZQ_AAX_Parameters::setHostValue(int32_t hostIndex, const ZQ_ParameterInfo& info, float value)
{
    AAX_IParameter* parameter = mParameterManager.GetParameter(hostIndex);
    if (!parameter) return;
    if (isIntegerType(info))
        parameter->SetValueWithInt32(int32_t(std::lround(value)));
    else if (isFloatType(info))
        parameter->SetValueWithFloat(value);
}

void ZQ_AAX_Parameters::UpdateParametersInHost()
{
    ZQ_STD::logPrintf("ZQ_AAX_Parameters::UpdateParametersInHost()");
    for (int32_t i = 1; audioMan && i < mParameterManager.NumParameters(); ++i)
        if (const ZQ_ParameterInfo* info = audioMan->getParamInfo(i - 1, true))
            setHostValue(i, *info, audioMan->getParameterValue(i - 1, true));
    ZQ_STD::logPrintf("/ ZQ_AAX_Parameters::UpdateParametersInHost()");
}

int32_t ZQ_AAX_Parameters::hostCallbackTrampoline(int32_t code, int32_t index, void* context)
{
    if (auto* self = static_cast<ZQ_AAX_Parameters*>(context)) self->hostCallback(code, index);
    return 0;
}

void ZQ_AAX_Parameters::hostCallback(int32_t code, int32_t index)
{
    if (!audioMan) return;
    switch (code)
    {
    case 1:
    {
        const ZQ_ParameterInfo* info = audioMan->getParamInfo(index, false);
        if (!info) return;
        if (info->kind() == ZQ_PARAM_BINARY) audioMan->getParaMan()->rememberKey(index);
        const float value = audioMan->getParameterValue(index, false);
        if (info->publishedIndex >= 0)
            setHostValue(info->publishedIndex + 1, *info, value);
        else if (viewInterface)
        {
            const void* data =
                info->kind() == ZQ_PARAM_BINARY ? audioMan->getParameterValueComplex(index) : &value;
            viewInterface->extern_setParameter(index, data, false);
        }
        break;
    }
    case 2:
        UpdateParametersInHost();
        if (viewInterface) viewInterface->presentPresetChanged();
        break;
    case 3:
        updateLatency();
        break;
    default:
        break;
    }
}

void ZQ_AAX_Parameters::updateLatency()
{
    const ProcessDescription* d = audioMan->getInstanceInfo();
    ZQ_STD::logPrintf("%s AAX telling %s about %d samples latency", d->productName, audioMan->getHostName(),
                      d->latencySamples);
    if (Controller()) Controller()->SetSignalLatency(d->latencySamples);
}
