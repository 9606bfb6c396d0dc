#pragma once
// A module of a test product whose parameters come from a list, in one block: four bytes each, binary
// ones their size rounded up to eight.
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"

#include <cstdint>
#include <string>
#include <vector>

struct TableRecord
{
    std::string key;
    int32_t type;
    float minimum, maximum, defaultValue; // for binary kinds the maximum is the size in bytes
};

class TableModule : public ZQ_AudioObject
{
  public:
    TableModule(ZQ_AudioManServices* audioMan, const char* name, const std::vector<TableRecord>& list)
        : ZQ_AudioObject(audioMan, name), records(list.size()), offsets(list.size())
    {
        numParameters = int32_t(list.size());
        int32_t at = 0;
        for (size_t i = 0; i < list.size(); ++i)
        {
            const TableRecord& r = list[i];
            makeParameterInfo(&records[i], r.key.c_str(), r.key.c_str(), r.type, r.minimum, r.maximum,
                              r.defaultValue);
            records[i].flags |= ZQ_PF_AUTOMATABLE;
            offsets[i] = at;
            at += (r.type & 0xff) == ZQ_PARAM_BINARY ? (int32_t(r.maximum) + 7) / 8 * 8 : 4;
        }
        blockSize = at;
    }
    int32_t getDataSize() override { return 16; }
    int32_t getParamBlockSize() override { return blockSize; }
    const ZQ_ParameterInfo* getParameterInfo(int32_t i) override
    {
        return i >= 0 && i < numParameters ? &records[size_t(i)] : nullptr;
    }
    void* getParameterPointer(int32_t i) override
    {
        return i >= 0 && i < numParameters && paramBlock ? paramBlock + offsets[size_t(i)] : nullptr;
    }
    void process(int32_t, int32_t, ZQ_ModuleRunEntry*, ZQ_RenderContext*) override {}

  private:
    std::vector<ZQ_ParameterInfo> records;
    std::vector<int32_t> offsets;
    int32_t blockSize = 0;
};
