/*
 * Checks what the view manager's built-in registration leaves behind: colours, control types and
 * value formatters. It then uses those types to load a layout from text and to lay out one knob
 * per visible parameter of a module. The fixture registers the builtins before a test body runs,
 * and the type records are read through the registrar's getInstance() as well as through the view
 * manager. A test that registers again therefore works on records that are already there, and the
 * type count must stay the same.
 */
#include "ScriptTestControls.h"

#include "formats/common/WindowTestViewMan.h"
#include "gui/core/ZQ_PlaceholderControl.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Parameters of module 0 (floats unless said otherwise), one of module 1 and one hidden one.
class RegistrarBridge : public DetachedBridge
{
  public:
    // Makes floats + 2 parameters and then alters the last two. With 12, P0 to P11 stay plain, P12
    // moves to module 1 and P13 gets the hidden flag while staying in module 0.
    explicit RegistrarBridge(int32_t floats)
    {
        for (int32_t i = 0; i < floats + 2; ++i)
        {
            ZQ_ParameterInfo info{};
            info.ParamID = i;
            info.type = 1;
            info.maxValue = 1.0f;
            info.skew = 0.5f;
            std::snprintf(info.key, sizeof info.key, "P%d", int(i));
            params.push_back(info);
        }
        params[size_t(floats)].moduleID = 1;
        params[size_t(floats) + 1].flags = 0x100;
    }
    int32_t getNumAllParameters() override { return int32_t(params.size()); }
    const ZQ_ParameterInfo* getParamInfo(int32_t index, bool) override
    {
        // The sign test comes before the cast, since a negative index would turn into a huge
        // size_t. The pointer refers into params, so the vector must not grow while a caller holds
        // it.
        return index >= 0 && size_t(index) < params.size() ? &params[size_t(index)] : nullptr;
    }
    std::vector<ZQ_ParameterInfo> params;
};

class ControlsRegistrarTest : public testing::Test
{
  protected:
    void SetUp() override { viewMan.registerBuiltins(); }

    // Declared before viewMan, which takes its address, and so destroyed after it.
    RegistrarBridge bridge{12};
    ScriptViewMan viewMan{&bridge};
};

std::vector<std::string> typeNames(ZQ_ViewMan& viewMan)
{
    std::vector<std::string> names;
    for (const ZQ_ControlTypeRecord* type = viewMan.getFirstControlType(); type; type = type->next)
        names.push_back(type->name);
    return names;
}
} // namespace

TEST_F(ControlsRegistrarTest, BuiltinsRegisterColoursTypesAndFormatters)
{
    int32_t colours = 0;
    // A null name yields the head of the colour list. The cast ends the count at the end of the
    // list or at a node that is no colour.
    for (ZQ_Colour* c = viewMan.findColour(nullptr); c; c = dynamic_cast<ZQ_Colour*>(c->getNext())) ++colours;
    EXPECT_EQ(colours, 29);
    EXPECT_FALSE(viewMan.findColour("greyC0")->isPersistent());
    EXPECT_TRUE(viewMan.findColour("WireC1")->isPersistent());
    EXPECT_EQ(viewMan.findColour("invisible")->getAlpha(), 0.0f);

    const std::vector<std::string> names = typeNames(viewMan);
    // Has to be an ASSERT, because the fixed indexes below, up to 82, would run past a shorter
    // list.
    ASSERT_EQ(names.size(), 83u);
    EXPECT_EQ(names[0], "Knob");
    EXPECT_EQ(names[2], "Pane");
    EXPECT_EQ(names[82], "SegmentSelector");
    struct Row
    {
        const char* name;
        float width, height;
        int32_t labelFlags;
    };
    for (const Row& row : {Row{"Knob", 48, 48, 0x1700}, Row{"Display", 64, 12, 0x1100}, Row{"Rack", 200, 400, 0},
                           Row{"Keyboard", 720, 108, 0x1700}, Row{"Layout-Spacer", 10, 10, 0}})
    {
        const ZQ_ControlTypeRecord* type = ZQ_View_ControlsRegistrar::getInstance()->findType(row.name);
        ASSERT_NE(type, nullptr) << row.name;
        EXPECT_EQ(type->defaultWidth, row.width) << row.name;
        EXPECT_EQ(type->defaultHeight, row.height) << row.name;
        EXPECT_EQ(type->labelFlags, row.labelFlags) << row.name;
        // The type ID expected for a built-in factory is the size of the class it makes.
        EXPECT_EQ(viewMan.getControlTypeID(type->factory), int32_t(sizeof(ZQ_PlaceholderControl))) << row.name;
    }
    for (const char* formatter : {"generic", "ratio", "hertz", "msec", "percent", "mix", "balance", "dbval", "ips",
                                  "onoff", "empty", "onetwo", "bipolarUnipolar"})
        EXPECT_NE(viewMan.findValueToStringObject(formatter), nullptr) << formatter;
    EXPECT_EQ(viewMan.getControlTypeID(makeScriptControl<false, scriptKnobType>), 0);
}

TEST_F(ControlsRegistrarTest, KnownTypeNameKeepsItsFirstRecord)
{
    // Shares only the name with the built-in record. Its width of 5 would show up in place of 48
    // if the later record won.
    ZQ_ControlTypeRecord second{};
    std::strcpy(second.name, "Knob");
    second.defaultWidth = 5;
    second.factory = makeScriptControl<false, scriptKnobType>;
    startLogCapture();
    ZQ_View_ControlsRegistrar::getInstance()->registerControlType(second, 0);
    // Offers every built-in type a second time, and the count of 83 below shows that none was
    // added twice.
    viewMan.registerBuiltins();
    const std::string log = capturedLog();
    EXPECT_NE(log.find("warning: control type already registered (call will be ignored. This might be ok, if "
                       "multiple ui instances are initialized)"),
              std::string::npos)
        << log;
    EXPECT_EQ(ZQ_View_ControlsRegistrar::getInstance()->findType("Knob")->defaultWidth, 48.0f);
    EXPECT_EQ(typeNames(viewMan).size(), 83u);
}

TEST_F(ControlsRegistrarTest, PlaceholderTypesLoadAndSaveUnderTheirNames)
{
    viewMan.getRootControl()->setName("root");
    // The parent is looked up by name, so the root is named first and the stack stands before its
    // child. The stack gives no bounds and is expected to get 0 0 100 100.
    viewMan.loadSetupFromText("CONTROL type='Layout-Stack' name='stack' parent='root'\n"
                              "CONTROL type='Knob' name='inner' bounds='1 2 48 48' parent='stack'",
                              1, nullptr);
    auto* stack = dynamic_cast<ZQ_ViewControl*>(findNamedNode(viewMan.getRootControl(), "stack"));
    ASSERT_NE(stack, nullptr);
    EXPECT_STREQ(stack->getControlType(), "Layout-Stack");
    EXPECT_EQ(stack->getBounds(), (ZQ_Rect{0, 0, 100, 100}));
    ASSERT_NE(stack->getFirstChildControl(), nullptr);
    EXPECT_STREQ(stack->getFirstChildControl()->getControlType(), "Knob");
}

TEST_F(ControlsRegistrarTest, ModuleControlsFillRowsOfKnobs)
{
    ZQ_ViewControl* container = viewMan.createControl("Pane", nullptr);
    container->setBounds({0, 0, 200, 400});
    viewMan.getRootControl()->addChildControl(container);
    viewMan.createControlsForModule(container, 0);
    std::vector<ZQ_Rect> placed;
    for (ZQ_ViewControl* c = container->getFirstChildControl(); c; c = c->getNextControl())
    {
        EXPECT_STREQ(c->getControlType(), "Knob");
        placed.push_back(c->getBounds());
    }
    // Of the 14 parameters, P12 belongs to another module and P13 is hidden, which leaves 12
    // knobs.
    ASSERT_EQ(placed.size(), 12u);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        // Knobs of 48 stand 60 apart from a margin of 12, at x = 12, 72 and 132. A fourth would
        // end at 240, past the pane's 200, so a row holds three. Knob 4 lies at x 72, y 84.
        EXPECT_EQ(placed[i].x, 12.0f + 60.0f * float(i % 3)) << i;
        EXPECT_EQ(placed[i].y, 12.0f + 72.0f * float(i / 3)) << i;
        EXPECT_EQ(placed[i].w, 48.0f) << i;
    }
}
