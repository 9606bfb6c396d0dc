#include "DisplayTestProduct.h"

#include "audioman/ZQ_PluginDefinition.h"
#include "engine/ZQ_AudioObject.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ValueNames.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Record
{
    const char* key;
    const char* name;
    int32_t type;
    float minimum, maximum, defaultValue;
    uint32_t flags = 0;
    std::vector<std::string> names = {};
};

class TestModule : public ZQ_AudioObject
{
  public:
    TestModule(ZQ_AudioManServices* audioMan, const char* name, std::vector<Record> list, int32_t circuit)
        : ZQ_AudioObject(audioMan, name), records(std::move(list)), infos(records.size()), names(records.size())
    {
        numParameters = int32_t(records.size());
        for (size_t i = 0; i < records.size(); ++i)
        {
            const Record& r = records[i];
            makeParameterInfo(&infos[i], r.key, r.name, r.type, r.minimum, r.maximum, r.defaultValue);
            infos[i].flags |= ZQ_PF_AUTOMATABLE | r.flags;
            for (const std::string& text : r.names)
            {
                names[i].push_back({});
                std::snprintf(names[i].back().data(), names[i].back().size(), "%s", text.c_str());
            }
        }
        setCircuitID(circuit, false, false);
    }
    ZQ_ParameterInfo& info(const char* key)
    {
        for (ZQ_ParameterInfo& i : infos)
            if (std::strcmp(i.key, key) == 0) return i;
        return infos.front();
    }
    int32_t getDataSize() override { return 16; }
    int32_t getParamBlockSize() override { return 4 * numParameters; }
    const ZQ_ParameterInfo* getParameterInfo(int32_t i) override
    {
        return i >= 0 && i < numParameters ? &infos[size_t(i)] : nullptr;
    }
    void* getParameterPointer(int32_t i) override
    {
        return i >= 0 && i < numParameters && paramBlock ? paramBlock + 4 * i : nullptr;
    }
    int32_t getValueStrings(int32_t i, const ZQ_ValueName** list) override
    {
        if (i < 0 || i >= numParameters || names[size_t(i)].empty()) return 0;
        *list = reinterpret_cast<const ZQ_ValueName*>(names[size_t(i)].data());
        return int32_t(names[size_t(i)].size());
    }
    void process(int32_t, int32_t, ZQ_ModuleRunEntry*, ZQ_RenderContext*) override {}

  private:
    std::vector<Record> records;
    std::vector<ZQ_ParameterInfo> infos;
    std::vector<std::vector<std::array<char, sizeof(ZQ_ValueName)>>> names;
};

constexpr uint32_t listedLevel0 = 0x100;
constexpr uint32_t commandBit = 0x80000000u;
} // namespace

DisplayTestProduct::DisplayTestProduct() : ZOF2_AudioMan(ZQ_FourCC("ZOF2"))
{
    setMetaTargetLayout(1, 1);
}

void DisplayTestProduct::createModules()
{
    ZOF2_AudioMan::createModules();
    const int32_t I = ZQ_PARAM_INTEGER, F = ZQ_PARAM_FLOAT, R = ZQ_PARAM_REFERENCE;
    auto* dispTest = new TestModule(
        this, "DT: DispTest",
        {{"Hid", "Hidden Names", I, 0, 3, 0, 0, {"Zero", "#hidden", "Two", "Three"}},
         {"Msk", "Masked", I, 0, 5, 0, 0, {"M0", "M1", "M2", "M3", "M4", "M5"}},
         {"Cmd", "Command", I, 0, 2, 0, commandBit, {"Go", "Stop", "Reset"}},
         {"Lst", "Listed", I, 0, 9, 3, 0, {}},
         {"Src", "Source", I, 0, 20, 0, ZQ_PF_MOD_SOURCE, {}},
         {"Tgt", "Target", F, 0, 1, 0, ZQ_PF_CONTROLLER_TARGET, {}},
         {"Far", "Far Range", I, 10, 12, 10, 0, {"Ten", "Eleven", "Twelve"}}},
        listedLevel0);
    ZQ_ParameterInfo& masked = dispTest->info("Msk");
    masked.hasSourceMask = 1;
    masked.sourceMask[0] = (1u << 0) | (1u << 2) | (1u << 5);
    dispTest->info("Lst").flags2 |= 4;
    addModule(dispTest);
    // Adding a module gives it the product's circuit word; the reference menu reads the module's own.
    dispTest->setCircuitID(listedLevel0, false, false);
    auto* matrix = new TestModule(this, "MX1: Matrix1",
                             {{"Slot", "Slot", R, -1, 1000, -1, 0x10000},
                              {"Src1", "Slot #1 Source", I, 0, 3, 1, 0, {"S0", "S1", "S2", "S3"}},
                              {"Dep1", "Depth", I, 0, 4, 2, 0, {"D0", "D1", "D2", "D3", "D4"}},
                              {"Amt", "Amount", F, 0, 1, 0.5f},
                              {"Slot2", "Slot 2", R, -1, 1000, -1, 0x10000},
                              {"Src2", "Source 2", I, 0, 3, 3}},
                             0);
    addModule(matrix);
    matrix->setCircuitID(0, false, false);
    auto* hidden = new TestModule(this, "HID: Hidden", {{"Nope", "Nope", F, 0, 1, 0, ZQ_PF_CONTROLLER_TARGET}}, 0);
    addModule(hidden);
    hidden->setCircuitID(0, false, false);
}

void DisplayTestProduct::setStateInfo(const char* text, int32_t length, int32_t mode)
{
    // Without its terminating zero.
    loadedStates.emplace_back(text, size_t(length > 0 && text[length - 1] == '\0' ? length - 1 : length));
    auto textOf = [this](const char* key)
    {
        const ZQ_ParameterInfo* info = findParameter("PCore", key);
        const void* data = info ? getParameterValueComplex(info->ParamID) : nullptr;
        return data ? std::string(static_cast<const char*>(data)) : std::string();
    };
    loadedWith.push_back({loadedStates.back(), textOf("PFile"), textOf("PFold")});
    ZOF2_AudioMan::setStateInfo(text, length, mode);
}

void DisplayTestProduct::receiveCom(const char* subject, const char* text)
{
    audioManMessages.emplace_back(subject ? subject : "", text ? text : "");
    ZOF2_AudioMan::receiveCom(subject, text);
}
