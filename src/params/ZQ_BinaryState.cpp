#include "params/ZQ_BinaryState.h"

#include "params/ZQ_ParaMan.h"

#include <cstring>

namespace
{
constexpr int32_t reserve = 8;
constexpr int32_t trailer = 20;

int32_t padded(int32_t size)
{
    return (size + 3) & ~3;
}

class RecordWriter
{
  public:
    explicit RecordWriter(char* buffer) : buffer(buffer) {}

    void put(uint16_t index, const void* payload, int32_t size)
    {
        uint16_t header[2] = {uint16_t(size), index};
        std::memcpy(buffer + offset, header, 4);
        std::memcpy(buffer + offset + 4, payload, size_t(size));
        std::memset(buffer + offset + 4 + size, 0, size_t(padded(size) - size));
        offset += 4 + padded(size);
    }

    int32_t finish()
    {
        std::memset(buffer + offset, 0, trailer);
        return offset + trailer;
    }

  private:
    char* buffer;
    int32_t offset = 0;
};
} // namespace

const char* ZQ_BinaryState::write(ZQ_ParaMan& pm, int32_t* outLength)
{
    pm.currentModule = -1;
    if (!pm.textBuffer)
    {
        *outLength = 0;
        return nullptr;
    }
    int32_t room = pm.textCapacity - reserve;
    RecordWriter records(pm.textBuffer);
    if (room > 4)
    {
        int32_t version = pm.stateVersion;
        records.put(versionIndex, &version, 4);
        room = room > 8 ? room - 8 : 0;
    }
    bool writing = true;
    for (int32_t i = 0; i < pm.numParams; ++i)
    {
        const ZQ_ParameterInfo& info = pm.params_Info[i];
        if (info.kind() == ZQ_PARAM_METER || (info.flags & 0x8500u)) continue;
        if (info.moduleID != pm.currentModule)
        {
            pm.currentModule = info.moduleID;
            if (ZQ_AudioObject* module = pm.moduleObject(info.moduleID))
                writing = module->isChildActive(info.moduleID);
        }
        if (!writing || i >= firstReserved) continue;
        float value;
        switch (info.kind())
        {
        case ZQ_PARAM_INTEGER:
            value = pm.table->values[i];
            break;
        case ZQ_PARAM_FLOAT:
        case ZQ_PARAM_META:
        case ZQ_PARAM_REFERENCE:
            value = pm.getParameterValue(i, false);
            break;
        case ZQ_PARAM_BINARY:
        {
            int32_t size = int32_t(info.maxValue);
            void* data = pm.complexValue(i);
            if (data && size > 0 && size < room && size <= 0xFFFF)
            {
                records.put(uint16_t(i), data, size);
                room -= padded(size) + 4;
            }
            continue;
        }
        default:
            continue;
        }
        if (room > 4)
        {
            records.put(uint16_t(i), &value, 4);
            room = room > 8 ? room - 8 : 0;
        }
    }
    *outLength = records.finish();
    return pm.textBuffer;
}

void ZQ_BinaryState::read(ZQ_ParaMan& pm, const char* data, int64_t length)
{
    pm.broadcast(0, ZQ_Message_StateRead, 0, nullptr);
    bool wasApplying = loadWord(pm.applyingState);
    storeWord(pm.applyingState, true);
    ZQ_ParameterTable* table = pm.table;
    if (table)
    {
        for (int32_t a = 0; a < loadWord(table->activeCount); ++a)
            storeWord(table->smoothing[loadWord(table->activeList[a])].stepsLeft, 0);
        storeWord(table->activeCount, 0);
    }
    int64_t offset = 0;
    while (data && table && offset + 4 <= length)
    {
        uint16_t header[2];
        std::memcpy(header, data + offset, 4);
        int32_t size = header[0], index = header[1];
        if (size == 0 || offset + 4 + size > length) break;
        const char* payload = data + offset + 4;
        offset += 4 + padded(size);
        if (index == versionIndex)
        {
            int32_t version;
            if (size >= 4)
            {
                std::memcpy(&version, payload, 4);
                pm.setStateVersion(version, false);
            }
            continue;
        }
        const ZQ_ParameterInfo* info = index >= firstReserved ? nullptr : pm.getInfo(index);
        if (!info || (info->flags & ZQ_PF_LOCKED) || info->kind() == ZQ_PARAM_METER ||
            info->kind() > ZQ_PARAM_REFERENCE)
            continue;
        if (info->kind() == ZQ_PARAM_BINARY)
            pm.setParameterValueComplex(index, payload, uint32_t(size));
        else if (size >= 4)
        {
            float value;
            std::memcpy(&value, payload, 4);
            pm.setParameterValue(index, value, 44100.0f, true);
        }
    }
    if (table) storeWord(table->activeCount, -1);
    storeWord(pm.applyingState, wasApplying);
    pm.broadcast(0, ZQ_Message_StateRead, ZQ_ParaMan::revision, nullptr);
}
