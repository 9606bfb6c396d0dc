#include "engine/ModMatrixAccess.h"
#include "engine/ZQ_ModMatrixView.h"
#include "engine/ZQ_ModuleInfo.h"
#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ParameterUndoRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Parameters live in one table, index = ParamID; module n has moduleID n.
class FakeMatrixView : public ZQ_ModMatrixView, public ZQ_ParameterUndoRecorder
{
  public:
    int32_t addModule(const char* shortID)
    {
        ZQ_ModuleInfo module{};
        std::strcpy(module.shortID, shortID);
        module.moduleID = static_cast<int32_t>(modules.size());
        modules.push_back(module);
        return module.moduleID;
    }
    int32_t addParameter(int32_t module, const char* key, float value, float defaultValue = 0)
    {
        ZQ_ParameterInfo& info = parameters.emplace_back();
        makeParameterInfo(&info, key, key, ZQ_PARAM_FLOAT, -100, 100, defaultValue);
        info.ParamID = static_cast<int32_t>(parameters.size()) - 1;
        info.moduleID = module;
        values.push_back(value);
        return info.ParamID;
    }
    // A matrix with Source, Via and the seven fields of each slot.
    int32_t addMatrix(const char* shortID, int32_t slots, float source)
    {
        const int32_t module = addModule(shortID);
        addParameter(module, "Source", source);
        addParameter(module, "Via", 0);
        for (int32_t n = 1; n <= slots; ++n)
            for (const char* field : {"Dest", "Depth", "Curve", "Qntze", "Rect", "Slew", "SH"})
                addParameter(module, (field + std::to_string(n)).c_str(), 0, n * 10.0f);
        return module;
    }
    float& value(const char* module, const std::string& key)
    {
        return values[findParameter(module, key.c_str())->ParamID];
    }

    const ZQ_ParameterInfo* findParameter(const char* moduleShortID, const char* key) override
    {
        for (const ZQ_ParameterInfo& info : parameters)
            if (std::strcmp(modules[info.moduleID].shortID, moduleShortID) == 0 &&
                parameterKeyMatches(&info, key))
                return &info;
        return nullptr;
    }
    const ZQ_ParameterInfo* getParamInfo(int32_t index) override
    {
        return index >= 0 && index < static_cast<int32_t>(parameters.size()) ? &parameters[index] : nullptr;
    }
    const ZQ_ModuleInfo* getModuleInfo(int32_t moduleID) override
    {
        return moduleID >= 0 && moduleID < static_cast<int32_t>(modules.size()) ? &modules[moduleID]
                                                                                : nullptr;
    }
    float getParameterValue(int32_t index) override { return values.at(index); }
    void view_setParameter(int32_t index, float newValue) override
    {
        values.at(index) = newValue;
        edits.emplace_back(parameters[index].key, newValue);
    }
    ZQ_ParameterUndoRecorder* getUndoRecorder() override { return this; }
    void addParameterUndo(const char* description, const ZQ_ParameterInfo* info) override
    {
        undos.push_back(std::string(description) + " " + info->key + "=" +
                        std::to_string(values[info->ParamID]));
    }

    std::vector<ZQ_ModuleInfo> modules;
    std::deque<ZQ_ParameterInfo> parameters; // stable addresses
    std::vector<float> values;
    std::vector<std::pair<std::string, float>> edits;
    std::vector<std::string> undos;
};
} // namespace

TEST(ModMatrixAccess, OnlyWholeMatrixIDsWithTheirParametersAreValid)
{
    FakeMatrixView view;
    view.addMatrix("MM", 2, 0);
    view.addMatrix("MM1x", 2, 0);
    view.addMatrix("MM12", 2, 0);
    const int32_t noVia = view.addModule("MM3");
    view.addParameter(noVia, "Source", 0);
    view.addParameter(noVia, "Dest1", 0);
    view.addMatrix("MM4", 0, 0);

    const std::pair<const char*, bool> cases[] = {{"MM", false},    {"MM1x", false}, {"MM12", true},
                                                  {"xMM12", false}, {"MM3", false},  {"MM4", false},
                                                  {"MM9", false}};
    for (auto [id, valid] : cases)
        EXPECT_EQ(makeModMatrixAccess(&view, id).valid, valid) << id;
    EXPECT_FALSE(makeModMatrixAccess(&view, nullptr).valid);
    EXPECT_FALSE(makeModMatrixAccess(nullptr, "MM12").valid);
}

TEST(ModMatrixAccess, SlotCountAndSlotParameters)
{
    FakeMatrixView view;
    view.addMatrix("MM1", 4, 0);
    const ModMatrixAccess access = makeModMatrixAccess(&view, "MM1");
    ASSERT_TRUE(access.valid);
    EXPECT_EQ(access.slotCount, 4);

    EXPECT_STREQ(getMatrixSlotParameter(access, ModMatrixQntze, 3)->key, "Qntze4");
    EXPECT_STREQ(getMatrixSlotParameter(access, ModMatrixSH, 0)->key, "SH1");
    EXPECT_STREQ(findMatrixSlotParameter(access, "Depth", 1)->key, "Depth2");
    EXPECT_EQ(getMatrixSlotParameter(access, 7, 0), nullptr);
    EXPECT_EQ(getMatrixSlotParameter(access, -1, 0), nullptr);
    EXPECT_EQ(getMatrixSlotParameter(access, ModMatrixDest, 4), nullptr);
    EXPECT_EQ(findMatrixSlotParameter(makeModMatrixAccess(&view, "MM"), "Dest", 0), nullptr);
}

TEST(ModMatrixAccess, ClearingASlotIsOneUndoableEditPerField)
{
    FakeMatrixView view;
    view.addMatrix("MM1", 2, 0);
    view.value("MM1", "Dest2") = 5;
    const ModMatrixAccess access = makeModMatrixAccess(&view, "MM1");

    clearMatrixSlot(access, 1);
    const std::vector<std::string> expected = {
        "Change Parameter Dest2=5.000000",  "Change Parameter Depth2=0.000000",
        "Change Parameter Qntze2=0.000000", "Change Parameter Curve2=0.000000",
        "Change Parameter Rect2=0.000000",  "Change Parameter SH2=0.000000",
        "Change Parameter Slew2=0.000000"};
    EXPECT_EQ(view.undos, expected);
    ASSERT_EQ(view.edits.size(), 7u);
    EXPECT_EQ(view.edits[0], std::make_pair(std::string("Dest2"), 20.0f));
    EXPECT_EQ(view.value("MM1", "Slew2"), 20.0f);
    EXPECT_FALSE(resetMatrixSlotField(access, ModMatrixDest, 2));
}

TEST(ModMatrixAccess, RoutesBySourceAndByTarget)
{
    FakeMatrixView view;
    const int32_t lfo = view.addModule("LFO1");
    view.addParameter(lfo, "Wave", 0); // index 0 cannot be a target
    const int32_t rate = view.addParameter(lfo, "Rate", 0);
    const int32_t depth = view.addParameter(lfo, "Depth", 0);
    view.addMatrix("MM1", 3, 4);
    view.addMatrix("MM2", 2, 6);
    view.value("MM1", "Dest1") = static_cast<float>(rate);
    view.value("MM1", "Dest2") = 0; // no target
    view.value("MM1", "Dest3") = static_cast<float>(depth);
    view.value("MM2", "Dest2") = static_cast<float>(depth);
    const std::vector<ModMatrixAccess> matrices = {makeModMatrixAccess(&view, "MM1"),
                                                   makeModMatrixAccess(&view, "MM2"),
                                                   makeModMatrixAccess(&view, "MM")};

    const std::vector<ModMatrixRoute> bySource = ModMatrixAccess::findRoutesBySource(matrices, 4);
    ASSERT_EQ(bySource.size(), 2u);
    EXPECT_EQ(bySource[0].slot, 0);
    EXPECT_EQ(bySource[0].targetParameter->ParamID, rate);
    EXPECT_STREQ(bySource[0].targetModule->shortID, "LFO1");
    EXPECT_EQ(bySource[1].slot, 2);
    EXPECT_EQ(bySource[1].slotCount, 3);
    EXPECT_STREQ(bySource[1].moduleID, "MM1");
    EXPECT_TRUE(ModMatrixAccess::findRoutesBySource(matrices, 5).empty());

    const std::vector<ModMatrixRoute> byTarget = ModMatrixAccess::findRoutesByTarget(matrices, depth);
    ASSERT_EQ(byTarget.size(), 2u);
    EXPECT_EQ(byTarget[0].sourceIndex, 4);
    EXPECT_EQ(byTarget[0].slot, 2);
    EXPECT_EQ(byTarget[1].sourceIndex, 6);
    EXPECT_STREQ(byTarget[1].moduleID, "MM2");
    EXPECT_EQ(byTarget[1].slot, 1);
}
