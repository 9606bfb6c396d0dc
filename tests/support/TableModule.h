#pragma once
// A module of test products made from a list of parameters, in one block: four bytes each, binary ones
// their size rounded up to eight. Records may carry flags beyond "automatable", value names and a long
// name of their own.
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ValueNames.h"

#include <cstdio>
#include <string>
#include <vector>

struct TableRecord
{
    std::string key;
    int32_t type;
    float minimum, maximum, defaultValue; // for binary kinds the maximum is the size in bytes
    uint32_t flags = 0;
    std::vector<std::string> names = {};
    std::string linkedKey = {}; // a source selector's depth, in the same module
    std::string longName = {};  // the key when empty
};

class TableModule : public ZQ_AudioObject
{
  public:
    TableModule(ZQ_AudioManServices* audioMan, const char* name, const std::vector<TableRecord>& list)
        : ZQ_AudioObject(audioMan, name), records(list.size()), offsets(list.size()), names(list.size())
    {
        numParameters = int32_t(list.size());
        int32_t at = 0;
        for (size_t i = 0; i < list.size(); ++i)
        {
            const TableRecord& r = list[i];
            makeParameterInfo(&records[i], r.key.c_str(), r.longName.empty() ? r.key.c_str() : r.longName.c_str(),
                              r.type, r.minimum, r.maximum, r.defaultValue);
            records[i].flags |= ZQ_PF_AUTOMATABLE | r.flags;
            if (!r.linkedKey.empty()) records[i].setLinkedParameterKey(r.linkedKey.c_str());
            offsets[i] = at;
            at += (r.type & 0xff) == ZQ_PARAM_BINARY ? (int32_t(r.maximum) + 7) / 8 * 8 : 4;
            names[i].resize(r.names.size());
            for (size_t k = 0; k < r.names.size(); ++k)
                std::snprintf(names[i][k].text, sizeof names[i][k].text, "%s", r.names[k].c_str());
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
    int32_t getValueStrings(int32_t i, const ZQ_ValueName** list) override
    {
        if (i < 0 || i >= numParameters || names[size_t(i)].empty()) return 0;
        *list = &names[size_t(i)][0].text;
        return int32_t(names[size_t(i)].size());
    }
    void process(int32_t, int32_t, ZQ_ModuleRunEntry*, ZQ_RenderContext*) override {}

  private:
    struct Name
    {
        ZQ_ValueName text;
    };
    std::vector<ZQ_ParameterInfo> records;
    std::vector<int32_t> offsets;
    std::vector<std::vector<Name>> names;
    int32_t blockSize = 0;
};

inline std::vector<TableRecord> numbered(const char* format, int32_t count, int32_t type, float minimum,
                                         float maximum, float defaultValue, int32_t first = 1)
{
    std::vector<TableRecord> made;
    for (int32_t i = first; i < first + count; ++i)
    {
        char key[16];
        std::snprintf(key, sizeof key, format, i);
        made.push_back({key, type, minimum, maximum, defaultValue});
    }
    return made;
}

inline std::vector<TableRecord> operator+(std::vector<TableRecord> a, const std::vector<TableRecord>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
