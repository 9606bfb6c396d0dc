#pragma once
// An editor with the built-in control types, a visible root control of 600 x 400 holding the root
// view, and helpers for the GUI editor's tool fields and panels.
#include "InputTestSupport.h"

#include "engine/ZQ_ModuleInfo.h"
#include "gui/core/ZQ_RootView.h"
#include "gui/core/ZQ_View_EditMenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Counts what the inspector fields ask of their target.
class FieldTarget : public ZQ_ViewControl
{
  public:
    static constexpr char colourNames[3][32] = {"Back", "Front", "Line"};
    static constexpr char graphicNames[2][32] = {"Off", "On"};

    FieldTarget(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds, int32_t colourSlots = 0, int32_t graphicSlots = 0)
        : ZQ_ViewControl(viewMan, bounds)
    {
        setupControl(0, 0, nullptr, 0, nullptr, colourSlots, colourNames, graphicSlots, graphicNames, false);
        factory = make;
    }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new FieldTarget(viewMan, bounds);
    }
    const char* getControlType() const override { return "FieldTarget"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_ValueChanged) ++valueChanges;
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }
    void updateInspector() override
    {
        ++inspectorUpdates;
        ZQ_ViewControl::updateInspector();
    }
    void setUnknownProperty(const char* propertyName) override { unknownProperties.push_back(propertyName); }
    int getProperties(ZQ_ViewProperty* records) override
    {
        records[0] = makeViewProperty("Width", ZQ_ViewProperty::typeFloat, &width, 0.0f, 10.0f, 2.0f, step);
        records[1] = makeViewProperty("Flat", ZQ_ViewProperty::typeBool, &flat, 0.0f, 1.0f, 0.0f, 1.0f);
        return 2;
    }

    int32_t valueChanges = 0;
    int32_t inspectorUpdates = 0;
    std::vector<std::string> unknownProperties;
    float width = 2.0f;
    float step = 0.5f;
    bool flat = false;
};

// One module, "Main", holding the parameters of the input bridge.
class ModuleBridge : public InputBridge
{
  public:
    int32_t getNumModules() override { return 1; }
    const ZQ_ModuleInfo* getModuleInfo(int32_t index) override { return index == 0 ? &module : nullptr; }

    ZQ_ModuleInfo module{"Main", "Main", 0, 0, 0};
};

class EditorToolsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        viewMan.makeRoot({0, 0, 600, 400});
        viewMan.registerBuiltins();
        root()->setVisible(true, ZQ_ViewControl::allLayers, false);
        viewMan.resetRootControl();
        ZQ_View_EditMenus::clearCopiedColour();
    }
    ZQ_ViewControl* root() const { return viewMan.getRootControl(); }
    ZQ_RootView* rootView() const { return viewMan.getRootView(); }
    // A field of the editor's own panels: not in edit mode, so the timer and the mouse reach it.
    ZQ_View_EditMenus* addField(ZQ_ViewControl* parent, const char* name, const ZQ_Rect& bounds = {0, 0, 64, 12})
    {
        auto* field = dynamic_cast<ZQ_View_EditMenus*>(viewMan.createControl("EditMenus", &bounds));
        EXPECT_NE(field, nullptr);
        parent->addChildControl(field);
        field->setEditMode(false);
        if (name) field->setName(name);
        return field;
    }
    FieldTarget* addTarget(ZQ_ViewControl* parent, int32_t colourSlots = 0, int32_t graphicSlots = 0)
    {
        auto* target = new FieldTarget(&viewMan, {300, 300, 40, 20}, colourSlots, graphicSlots);
        parent->addChildControl(target);
        return target;
    }
    std::vector<std::string> lastMenuTexts() const { return viewMan.lastMenu().texts(); }

    ModuleBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
};
