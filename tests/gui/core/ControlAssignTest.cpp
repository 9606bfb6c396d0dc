#include "ScriptTestControls.h"

#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const std::vector<int32_t> valueTypes = {0, 1};

class TwoPortControl : public ZQ_ViewControl
{
  public:
    static inline const ZQ_PortDefinition definitions[2] = {{0, "a", 2, valueTypes.data()},
                                                            {1, "b", 2, valueTypes.data()}};
    explicit TwoPortControl(ZQ_ViewMan* viewMan) : ZQ_ViewControl(viewMan, {0, 0, 20, 20})
    {
        setupControl(0, 2, definitions, 0, nullptr, 0, nullptr, 0, nullptr, false);
    }
    const char* getControlType() const override { return "TwoPortControl"; }
    void hold(int32_t port, const ZQ_ParameterInfo* parameter) { ports[port].parameter = parameter; }
};

// A source selector that allows source 2 only and a modulation target that takes any, among eight sources.
class SourceBridge : public ZQ_View_Interface
{
  public:
    SourceBridge()
    {
        modulatorCount = 8;
        selector.ParamID = 0;
        selector.flags = ZQ_PF_MOD_SOURCE;
        selector.hasSourceMask = 1;
        selector.sourceMask[0] = 1u << 2;
        target.ParamID = 1;
        target.type = ZQ_PARAM_FLOAT;
        target.flags = ZQ_PF_CONTROLLER_TARGET;
    }
    int32_t getNumAllParameters() override { return 2; }
    uintptr_t getWindowHandle() override { return 0; }
    void nativePresetChanged() override {}
    bool setStateInfo(const uint8_t*, size_t, const char*, int32_t) override { return false; }
    FxpProgramImage exportFxpPreset() override { return {}; }
    void view_setParameter(int32_t index, const void* value) override
    {
        sent.push_back({index, *static_cast<const float*>(value)});
    }

    ZQ_ParameterInfo selector{};
    ZQ_ParameterInfo target{};
    std::vector<std::pair<int32_t, float>> sent;
};
} // namespace

TEST(ControlAssignTest, DroppedSourcesGoToTheFirstPortThatAllowsThem)
{
    SourceBridge bridge;
    TestPlatformViewMan viewMan(&bridge);
    TwoPortControl control(&viewMan);
    control.setName("Dial");
    control.hold(0, &bridge.selector);
    control.hold(1, &bridge.target);

    const int32_t two = 2;
    const int32_t three = 3;
    EXPECT_TRUE(control.canAssignSource(0, "LFO", &two));
    EXPECT_FALSE(control.canAssignSource(0, "LFO", &three)); // the selector's mask
    EXPECT_FALSE(control.canAssignSource(1, "LFO", &two));
    EXPECT_TRUE(control.canAssignTarget(1, "LFO", 3));
    EXPECT_FALSE(control.canAssignTarget(1, "unknown", -1)); // no such source
    EXPECT_FALSE(control.canAssignTarget(0, "LFO", 3));
    EXPECT_EQ(control.getAssignTarget(1, "LFO", 3), &bridge.target);
    EXPECT_EQ(control.getAssignTarget(0, "LFO", 3), nullptr);

    control.assignSource(0, "LFO", 2);
    EXPECT_EQ(bridge.sent, (std::vector<std::pair<int32_t, float>>{{0, 2.0f}}));
    startLogCapture();
    control.assignSource(0, "LFO", 3); // the target comes first for source 3
    EXPECT_NE(capturedLog().find("Dial doesn't know how to actually handle LFO"), std::string::npos);
    EXPECT_EQ(bridge.sent.size(), 1u);
    control.hold(0, nullptr);
    control.hold(1, nullptr);
}

TEST(ControlAssignTest, FloatTargetsListTheMetaParametersTickedWhereAssigned)
{
    TestBridge bridge(2, 4);
    ScriptViewMan viewMan(&bridge);
    auto* control = new TwoPortControl(&viewMan);
    viewMan.getRootControl()->addChildControl(control);
    const ZQ_ModuleInfo* delay = bridge.findModuleInfo("ZOF2");
    const ZQ_ParameterInfo* target = nullptr;
    for (int32_t i = 0; i < bridge.getNumAllParameters() && !target; ++i)
        if (const ZQ_ParameterInfo* info = bridge.getParamInfo(i, false);
            info->moduleID == delay->moduleID && info->kind() == ZQ_PARAM_FLOAT &&
            (info->flags & ZQ_PF_CONTROLLER_TARGET))
            target = info;
    ASSERT_NE(target, nullptr);
    control->connectParameterPort(1, target);

    auto show = [&](const std::string& choice) {
        viewMan.beginMenu(control, {5, 5}, 0);
        control->buildAssignMenu(0);
        viewMan.menuChoice = choice;
        viewMan.showMenu(0, 0);
        return viewMan.lastMenu();
    };
    auto shown = show("");
    EXPECT_EQ(shown.texts(), (std::vector<std::string>{"assign to"}));
    const std::vector<std::string> metas = shown.texts("assign to");
    ASSERT_EQ(metas.size(), 2u);
    EXPECT_FALSE(shown.entry("assign to > " + metas[1])->isChecked());
    EXPECT_EQ(shown.entry("assign to > " + metas[1])->value, 24 | (1 << 16) | (1 << 24));

    show("assign to > " + metas[1]);
    EXPECT_EQ(bridge.getMetaTarget(1, 0), target->ParamID);
    EXPECT_TRUE(show("").entry("assign to > " + metas[1])->isChecked());

    // A port beyond the control's or an empty one is refused with its log line.
    for (const auto& [code, line] : {std::pair{24 | (0 << 16) | (5 << 24), "AssignMeta Parameter Port exceeded"},
                                     std::pair{24 | (0 << 16) | (0 << 24), "AssignMeta Parameter Port empty"}})
    {
        ZQ_MenuEntry entry;
        entry.value = code;
        startLogCapture();
        EXPECT_FALSE(control->menuCommand({0, 0}, 0, 1, &entry));
        EXPECT_NE(capturedLog().find(line), std::string::npos);
    }
}

TEST(ControlAssignTest, WithoutMetaParametersATargetOffersNoAssignSubmenu)
{
    TestBridge bridge;
    ScriptViewMan viewMan(&bridge);
    auto* control = new TwoPortControl(&viewMan);
    viewMan.getRootControl()->addChildControl(control);
    const ZQ_ParameterInfo* target = nullptr;
    for (int32_t i = 0; i < bridge.getNumAllParameters() && !target; ++i)
        if (const ZQ_ParameterInfo* info = bridge.getParamInfo(i, false);
            info->kind() == ZQ_PARAM_FLOAT && (info->flags & ZQ_PF_CONTROLLER_TARGET))
            target = info;
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(bridge.getNumMetaParameters(), 0);
    control->connectParameterPort(1, target);

    viewMan.beginMenu(control, {5, 5}, 0);
    control->buildAssignMenu(0);
    viewMan.menuChoice = "";
    viewMan.showMenu(0, 0);
    EXPECT_TRUE(viewMan.lastMenu().texts().empty());
}
