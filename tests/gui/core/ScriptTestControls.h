#pragma once
// Control types for the GUI-script tests, registered under their own names (and under "Pane" and
// "Label" while those are not registered), on the ZOF2 bridge of the format tests.
#include "formats/common/RecordingViews.h"
#include "formats/common/TestBridge.h"

#include <gtest/gtest.h>

#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_View_ControlsRegistrar.h"
#include "gui/graphics/ZQ_Colour.h"

#include <cstring>
#include <string>
#include <vector>

// A container with four colour slots, one port and one listener port.
class ScriptControl : public ZQ_ViewControl
{
  public:
    static constexpr char colourNames[4][32] = {"Background", "Border", "Text", "Extra"};
    static inline std::vector<int32_t> portTypes;
    static inline const ZQ_PortDefinition listenerPort{0, "follow", 0, nullptr};

    ScriptControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, const char* type, bool isContainer)
        : ZQ_ViewControl(viewMan, bounds), type(type)
    {
        container = isContainer;
        port = {0, "value", int32_t(portTypes.size()), portTypes.data()};
        setupControl(0, 1, &port, 1, &listenerPort, 4, colourNames, 0, nullptr, false);
    }
    const char* getControlType() const override { return type.c_str(); }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_ScriptCommand) commands.push_back(param);
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }
    void listenerValueChanged(int32_t index, const void* value) override
    {
        heard.push_back({index, *static_cast<const float*>(value)});
    }
    void setText(const char* text) override { label = text ? text : ""; }
    const char* getText() const override { return label.c_str(); }
    ZQ_Colour* colour(int32_t slot) const { return getColour(slot); }

    std::string type;
    ZQ_PortDefinition port{};
    std::vector<int32_t> commands;
    std::vector<std::pair<int32_t, float>> heard;
    std::string label;
};

template <bool isContainer, const char* typeName>
ZQ_ViewControl* makeScriptControl(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
{
    return new ScriptControl(viewMan, bounds, typeName, isContainer);
}

inline constexpr char scriptPaneType[] = "ScriptPane";
inline constexpr char scriptKnobType[] = "ScriptKnob";
inline constexpr char paneType[] = "Pane";
inline constexpr char labelType[] = "Label";

inline void registerScriptTypes()
{
    auto* registrar = ZQ_View_ControlsRegistrar::getInstance();
    auto add = [registrar](const char* name, float width, float height, ZQ_ControlFactory factory)
    {
        if (registrar->findType(name)) return;
        ZQ_ControlTypeRecord record{};
        std::strncpy(record.name, name, sizeof record.name - 1);
        record.defaultWidth = width;
        record.defaultHeight = height;
        record.factory = factory;
        registrar->registerControlType(record, 0);
    };
    add(scriptPaneType, 200, 100, makeScriptControl<true, scriptPaneType>);
    add(scriptKnobType, 40, 30, makeScriptControl<false, scriptKnobType>);
    add(paneType, 200, 100, makeScriptControl<true, paneType>);
    add(labelType, 60, 15, makeScriptControl<false, labelType>);
}

// A view manager with a plain root (the painting tests have a PaintRecordingViewMan of their own).
class ScriptViewMan : public TestPlatformViewMan
{
  public:
    explicit ScriptViewMan(ZQ_View_Interface* bridge) : TestPlatformViewMan(bridge) { makeRoot(); }
};

// A ZOF2 bridge and a view manager whose root is named "root".
class ScriptTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        registerScriptTypes();
        viewMan.getRootControl()->setName("root");
    }
    ScriptControl* control(const char* name)
    {
        return dynamic_cast<ScriptControl*>(findNamedNode(viewMan.getRootControl(), name));
    }
    void load(const std::string& text, int32_t editable = 1, const char* parent = nullptr)
    {
        viewMan.loadSetupFromText(text.c_str(), editable, parent);
    }

    TestBridge bridge;
    ScriptViewMan viewMan{&bridge};
};
