// The custom-data blocks of ZQ_AAX_Parameters: what the editor reads and writes of the data model.
// Every read and write stays within the size the caller gives.
#include "formats/aax/ZQ_AAX_Parameters.h"

#include "effect/ZOF2_AudioMan.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "foundation/ZQ_Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// Copies `count` records of `recordSize` bytes that fit in `size`; returns the bytes written.
template <typename Record, typename Get>
uint32_t copyRecords(int32_t count, uint32_t size, void* data, Get get)
{
    const uint32_t fitting = std::min<uint32_t>(uint32_t(std::max(count, 0)), size / sizeof(Record));
    auto* out = static_cast<Record*>(data);
    for (uint32_t i = 0; i < fitting; ++i)
        if (const Record* record = get(int32_t(i)))
            std::memcpy(&out[i], record, sizeof(Record));
        else
            std::memset(&out[i], 0, sizeof(Record));
    return fitting * sizeof(Record);
}

template <typename Value> uint32_t copyValue(const Value& value, uint32_t size, void* data)
{
    if (size < sizeof value) return 0;
    std::memcpy(data, &value, sizeof value);
    return sizeof value;
}

uint32_t binarySize(const ZQ_ParameterInfo& info)
{
    return uint32_t(std::max(int32_t(info.maxValue), 0));
}
} // namespace

const ZQ_ParameterInfo* ZQ_AAX_Parameters::internalRecord(AAX_CTypeID index) const
{
    if (index >= uint32_t(audioMan->getNumParameters(false))) return nullptr;
    return audioMan->getParamInfo(int32_t(index), false);
}

bool ZQ_AAX_Parameters::propertySize(AAX_CTypeID dataID, uint32_t& size)
{
    ZQ_STD::logPrintf("ZQ_AAX_Parameters::getPropertySize");
    switch (dataID)
    {
    case k_ParamInfoList:
        ZQ_STD::logPrintf("GetCustomData k_ParamInfoList numParameterInfos %d",
                          audioMan->getNumParameters(false));
        size = uint32_t(audioMan->getNumParameters(false)) * sizeof(ZQ_ParameterInfo);
        return true;
    case k_ModuleList:
        ZQ_STD::logPrintf("GetCustomData k_ModuleList numInfos %d", audioMan->getNumModules());
        size = uint32_t(audioMan->getNumModules()) * sizeof(ZQ_ModuleInfo);
        return true;
    case k_ValueString:
        size = sizeof(ValueString);
        return true;
    case k_ProcessDescription:
        size = sizeof(ProcessDescription);
        return true;
    case k_State:
    {
        int32_t length = 0;
        preparedState = audioMan->getStateInfo(&length, nullptr);
        preparedStateLength = preparedState ? std::max(length, 0) : 0;
        size = uint32_t(preparedStateLength);
        return true;
    }
    case k_AudioMan:
    case k_ProcessID:
        size = 8;
        return true;
    default:
        if (const ZQ_ParameterInfo* info = dataID < k_PropertySize ? internalRecord(dataID) : nullptr)
        {
            size = info->kind() == ZQ_PARAM_BINARY ? binarySize(*info) : sizeof(float);
            return true;
        }
        return false;
    }
}

uint32_t ZQ_AAX_Parameters::fillValueString(ValueString& block)
{
    const ZQ_ParameterInfo* info = block.index >= 0 ? internalRecord(AAX_CTypeID(block.index)) : nullptr;
    if (!info || info->type != ZQ_PARAM_INTEGER) return sizeof block;
    const ZQ_ValueName* names = nullptr;
    const int32_t count = audioMan->getValueStrings(block.index, &names, false);
    if (count > 0 && names)
    {
        const auto entry = int32_t(block.value - info->minValue);
        if (entry >= 0 && entry < count) std::snprintf(block.text, sizeof block.text, "%s", names[entry]);
    }
    else
        std::snprintf(block.text, sizeof block.text, "%d", int32_t(block.value));
    return sizeof block;
}

uint32_t ZQ_AAX_Parameters::getParameterData(int32_t index, uint32_t size, void* data)
{
    const ZQ_ParameterInfo* info = internalRecord(AAX_CTypeID(index));
    if (!info) return 0;
    if (info->kind() != ZQ_PARAM_BINARY)
        return copyValue(audioMan->getParameterValue(index, false), size, data);
    const uint32_t length = std::min(size, binarySize(*info));
    if (const void* bytes = audioMan->getParameterValueComplex(index))
        std::memcpy(data, bytes, length);
    else
        std::memset(data, 0, length);
    return length;
}

void ZQ_AAX_Parameters::setParameterData(int32_t index, uint32_t size, const void* data)
{
    const ZQ_ParameterInfo* info = internalRecord(AAX_CTypeID(index));
    if (!info) return;
    if (info->kind() == ZQ_PARAM_BINARY)
    {
        audioMan->setParameterValueComplex(index, data, int32_t(std::min(size, binarySize(*info))));
        return;
    }
    if (size < sizeof(float)) return;
    float value = 0.0f;
    std::memcpy(&value, data, sizeof value);
    audioMan->setParameterValue(index, value, false);
    if (info->flags & ZQ_PF_PRESET_LIST) UpdateParametersInHost();
}

AAX_Result ZQ_AAX_Parameters::GetCustomData(AAX_CTypeID dataID, uint32_t size, void* data, uint32_t* written)
{
    uint32_t count = 0;
    if (audioMan && data) switch (dataID)
        {
        case k_PropertySize:
            ZQ_STD::logPrintf("k_PropertySize");
            if (size >= sizeof(uint32_t))
            {
                uint32_t asked = 0, answer = 0;
                std::memcpy(&asked, data, sizeof asked);
                if (propertySize(asked, answer)) count = copyValue(answer, size, data);
            }
            break;
        case k_ParamInfoList:
            count =
                copyRecords<ZQ_ParameterInfo>(audioMan->getNumParameters(false), size, data,
                                              [this](int32_t i) { return audioMan->getParamInfo(i, false); });
            break;
        case k_ModuleList:
            count = copyRecords<ZQ_ModuleInfo>(audioMan->getNumModules(), size, data,
                                               [this](int32_t i) { return audioMan->getModuleInfo(i); });
            break;
        case k_ValueString:
            if (size >= sizeof(ValueString))
            {
                ValueString block;
                std::memcpy(&block, data, sizeof block);
                count = fillValueString(block);
                std::memcpy(data, &block, sizeof block);
            }
            break;
        case k_ProcessDescription:
            count = copyValue(*audioMan->getInstanceInfo(), size, data);
            break;
        case k_State:
            if (!preparedState || preparedStateLength <= 0)
            {
                ZQ_STD::logPrintf("can not get k_State prior to size query");
                break;
            }
            count = std::min(size, uint32_t(preparedStateLength));
            std::memcpy(data, preparedState, count);
            break;
        case k_AudioMan:
            count = copyValue(reinterpret_cast<uint64_t>(audioMan), size, data);
            break;
        case k_ProcessID:
            count = copyValue(int64_t(getpid()), size, data);
            break;
        default:
            if (dataID < k_PropertySize) count = getParameterData(int32_t(dataID), size, data);
            break;
        }
    if (written) *written = count;
    return AAX_SUCCESS;
}

AAX_Result ZQ_AAX_Parameters::DoCustomData(AAX_CTypeID dataID, uint32_t size, const void* data)
{
    if (dataID == k_ViewInterface)
    {
        // The pointer itself is the block: the editor's bridge, null when it detaches.
        viewInterface = static_cast<ZQ_View_Interface*>(const_cast<void*>(data));
        return AAX_SUCCESS;
    }
    if (!audioMan || !data) return AAX_SUCCESS;
    if (dataID == k_State)
    {
        audioMan->setStateInfo(static_cast<const char*>(data), int32_t(std::min<uint32_t>(size, INT32_MAX)),
                               0);
        UpdateParametersInHost();
    }
    else if (dataID < k_PropertySize)
        setParameterData(int32_t(dataID), size, data);
    return AAX_SUCCESS;
}
