#pragma once
// The published-parameter table of one product: which automatable parameter a host sees under which
// number and name. By default the published order is the automatable order; the file
// "com.<maker>.<product>.publicparams.txt" in the support folder can move parameters to other slots
// and rename them, so host automation survives changes of the parameter table. Built once when the
// preferences are first loaded, read afterwards only.
#include "foundation/ZQ_FindDirectory.h"
#include "foundation/ZQ_Object.h"

#include <cstdint>
#include <vector>

class ZQ_IParameterProvider;
struct ZQ_PublishedEntry;

struct ParamTableItem
{
    int32_t publishedIndex = -1;
    int32_t automatableIndex = -1;
    char displayName[24] = {};
    char moduleKey[24] = {};
    int32_t assignedAutomatableIndex = -1;
    int32_t assignedParameterIndex = -1;
};

class CustomParamTable : public ZQ_Object
{
  public:
    CustomParamTable() = default;
    ~CustomParamTable() override;
    CustomParamTable(const CustomParamTable&) = delete;
    CustomParamTable& operator=(const CustomParamTable&) = delete;

    const char* getName() const override { return "CustomParamTable"; }

    // One item per automatable parameter, all unassigned, named by the parameters' long names.
    void setNumParameters(ZQ_IParameterProvider* provider);
    // Reads the file and assigns every published slot.
    void createCrossReference(ZQ_IParameterProvider* provider, const ZQ_ProductNames& info);
    // Applies the lines of a published-parameters text; then fills the remaining slots.
    void applyText(const char* text, ZQ_IParameterProvider* provider);
    // The table as the parameter manager takes it: internal index and host name per published index.
    std::vector<ZQ_PublishedEntry> publishedEntries() const;

    int32_t getCount() const { return count; }
    const ParamTableItem& item(int32_t automatableIndex) const { return items[size_t(automatableIndex)]; }
    int32_t automatableAt(int32_t published) const { return publishedToItem[published]; }
    int32_t parameterAt(int32_t published) const { return publishedToParameter[published]; }

  private:
    void freeArrays();
    void assign(int32_t published, int32_t automatable, int32_t parameter, const char* displayName,
                const char* moduleName, const char* key);
    void applyLine(int32_t n, const char* token, const char* displayName, ZQ_IParameterProvider* provider);
    void fillRemainingSlots(ZQ_IParameterProvider* provider);

    int32_t count = 0;
    std::vector<ParamTableItem> items;
    int32_t* publishedToItem = nullptr;
    int32_t* publishedToParameter = nullptr;
    int32_t previousIndex = -1;
    int32_t moved = 0;
};
