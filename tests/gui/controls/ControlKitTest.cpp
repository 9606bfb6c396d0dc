// A control type written on the kit: one class with its description and nothing else makes a control
// that scripts create by type name, with the ports, slots and flags described; the library's kit
// controls are what the registrar's records say of their types.
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ZQ_GuiControls.h"
#include "gui/controls/ZQ_ValueDrag.h"
#include "gui/core/ZQ_KitControl.h"
#include "platform/ZQ_ModifierKeys.h"
#include "gui/core/ZQ_ViewMan.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kitFloatTypes[] = {ZQ_PARAM_FLOAT};
constexpr ZQ_PortDefinition dialPorts[] = {{0, "Amount", 1, kitFloatTypes}, {1, "Depth", 1, kitFloatTypes}};
constexpr ZQ_PortDefinition dialListeners[] = {{0, "follow", 1, kitFloatTypes}};
constexpr ZQ_SlotName dialColours[] = {"Face", "Rim"};
constexpr ZQ_SlotName dialGraphics[] = {"DialBack"};

// What a later view is: its description, its drawing and its behaviour, no factory or type name.
class KitDial : public ZQ_KitControl<KitDial>, private ZQ_ValueRange, private ZQ_ValueDrag
{
  public:
    static const ZQ_ControlDescription description;
    using ZQ_KitControl::ZQ_KitControl;

    void connectParameterPort(int32_t port, const ZQ_ParameterInfo* parameter) override
    {
        if (parameter && port == 0) takeRange(*parameter);
        ZQ_KitControl::connectParameterPort(port, parameter);
    }
    bool mouseDown(ZQ_Point point, int32_t modifiers) override
    {
        press = point;
        beginDrag(*this, 0, value, value, (modifiers & modifierShift) != 0);
        return true;
    }
    void mouseDrag(ZQ_Point point, int32_t) override
    {
        const float v = draggedValue(press.y - point.y, *this);
        ParameterValueSet(0, &v);
    }
    void mouseDoubleClick(ZQ_Point, int32_t) override { resetToDefault(*this, 0, *this); }
    void sendValueToParameter(int32_t port, const void* given) override
    {
        gestures.push_back(*static_cast<const float*>(given));
        ZQ_KitControl::sendValueToParameter(port, given);
    }
    void ParameterValueSet(int32_t, const void* newValue) override { value = *static_cast<const float*>(newValue); }

    ZQ_Point press;
    float value = 0.0f;
    std::vector<float> gestures;
};

const ZQ_ControlDescription KitDial::description = ZQ_ControlDescription("KitDial", 30, 20, 0x1700)
                                                       .withPorts(dialPorts)
                                                       .withListeners(dialListeners)
                                                       .withColours(dialColours)
                                                       .withGraphics(dialGraphics)
                                                       .withTimer()
                                                       .withWheel();

class ControlKitTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.open();
        ZQ_View_ControlsRegistrar* registrar = ZQ_View_ControlsRegistrar::getInstance();
        if (!registrar->findType("KitDial"))
            registrar->registerControlType(KitDial::description.record(&KitDial::create, sizeof(KitDial)),
                                           sizeof(KitDial));
    }
    EditorFixture editor;
};
} // namespace

TEST_F(ControlKitTest, ADescribedClassIsAScriptTypeWithItsPortsSlotsAndFlags)
{
    editor.getViewMan().loadSetupFromText("CONTROL type='KitDial' name='d' parent='root'\n", 1, nullptr);
    auto* dial = dynamic_cast<KitDial*>(editor.findControl("d"));
    ASSERT_NE(dial, nullptr);
    EXPECT_STREQ(dial->getControlType(), "KitDial");
    EXPECT_EQ(dial->factory, &KitDial::create);
    EXPECT_EQ(dial->getBounds().w, 30.0f);
    EXPECT_EQ(dial->getBounds().h, 20.0f);
    EXPECT_EQ(dial->getNumPorts(), 2);
    EXPECT_STREQ(dial->getPort(1)->definition->name, "Depth");
    EXPECT_EQ(dial->findListenerPort("follow"), 0);
    EXPECT_EQ(dial->getNumColours(), 2);
    EXPECT_STREQ(dial->getColourName(1), "Rim");
    EXPECT_EQ(dial->getNumGraphics(), 1);
    EXPECT_STREQ(dial->getGraphicName(0), "DialBack");
    EXPECT_TRUE(dial->getObjectFlags() & ZQ_GuiObject::flagTimer);
    EXPECT_TRUE(dial->acceptsMouseWheel());
    EXPECT_FALSE(dial->isContainer());

    std::unique_ptr<ZQ_ViewControl> unnamed(KitDial::create(&editor.getViewMan(), {}));
    EXPECT_EQ(std::string(unnamed->getName()), "KitDial " + std::to_string(unnamed->getId()));
}

TEST_F(ControlKitTest, TheLibrarysKitControlsAreWhatTheirRegistrarRecordsSay)
{
    int32_t kitClasses = 0;
    for (const ZQ_GuiControls::ControlClass& kind : ZQ_GuiControls::controlClasses())
    {
        if (!kind.description) continue;
        ++kitClasses;
        const ZQ_ControlDescription& description = *kind.description;
        SCOPED_TRACE(description.typeName);
        const ZQ_ControlTypeRecord* record =
            ZQ_View_ControlsRegistrar::getInstance()->findType(description.typeName);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->factory, kind.factory);
        EXPECT_EQ(record->defaultWidth, description.defaultWidth);
        EXPECT_EQ(record->defaultHeight, description.defaultHeight);
        EXPECT_EQ(record->labelFlags, description.labelFlags);
        std::unique_ptr<ZQ_ViewControl> made(
            editor.getViewMan().createControl(description.typeName, nullptr));
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->getControlType(), description.typeName);
        EXPECT_EQ(made->getNumPorts(), int32_t(description.ports.size()));
        EXPECT_EQ(made->getNumColours(), int32_t(description.colourSlots.size()));
        EXPECT_EQ(made->getNumGraphics(), int32_t(description.graphicSlots.size()));
    }
    EXPECT_GT(kitClasses, 0);
}

TEST_F(ControlKitTest, TheDragStartsTheGestureMovesByItsSensitivityOrFinelyAndStaysInTheRange)
{
    editor.getViewMan().loadSetupFromText(
        "CONTROL type='KitDial' name='d' bounds='10 10 30 20' parent='root'\n"
        "PARAMETER control='d' port='Amount' module='ZOFc1' parameter='Res'\n",
        1, nullptr);
    auto* dial = dynamic_cast<KitDial*>(editor.findControl("d"));
    ASSERT_NE(dial, nullptr);
    const ZQ_ParameterInfo* parameter = dial->getParamInfo(0);
    ASSERT_NE(parameter, nullptr);
    const float low = parameter->minValue, high = parameter->maxValue;
    struct Case
    {
        const char* name;
        int32_t modifiers;
        float start;
        float dy;
        float expected;
    };
    // A plain drag moves by half the sensitivity (1) per pixel, the fine one by a tenth of that.
    const Case cases[] = {
        {"plain", 0, low, 10.0f, low + 5.0f},
        {"fine", modifierShift, low, 10.0f, low + 0.5f},
        {"above the range", 0, high, 40.0f, high},
        {"below the range", 0, low, -40.0f, low},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dial->value = c.start;
        dial->gestures.clear();
        dial->mouseDown({20, 20}, c.modifiers);
        EXPECT_EQ(dial->gestures, std::vector<float>{c.start});
        dial->mouseDrag({20, 20 - c.dy}, c.modifiers);
        EXPECT_FLOAT_EQ(dial->value, c.expected);
    }
    dial->mouseDoubleClick({20, 20}, 0);
    EXPECT_EQ(dial->value, parameter->defaultValue);
}
