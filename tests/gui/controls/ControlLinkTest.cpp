// A control link passes every gesture to the two controls under it, mirrors the first with Alt (or
// always, with "switchProportionalCtrl"), steps aside for a modulation spot, and forgets a linked
// control that is destroyed.
#include "XYTestProduct.h"
#include "engine/ZQ_ParameterInfo.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_View_ControlLink.h"
#include "gui/controls/ZQ_View_ModClient.h"
#include "gui/controls/ZQ_View_Slider.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ViewsTest::find;

class ControlLinkTest : public testing::Test
{
  protected:
    // Two 80-px sliders over 0..100 (a pixel is 1), "s1" on ZOFc1 "Res" and "s2" on ZOFc2 "Res", and the
    // link over both.
    void open(const std::string& properties = "")
    {
        editor.setValue("ZOFc1", "Res", 50);
        editor.setValue("ZOFc2", "Res", 50);
        ViewsTest::open(editor, "CONTROL type='ModAssigner' name='assigner' bounds='200 150 64 12' parent='Main'\n"
                                "CONTROL type='Slider' name='s1' bounds='20 20 20 80' parent='Main'\n"
                                "PARAMETER control='s1' port='Slider Value' module='ZOFc1' parameter='Res'\n"
                                "CONTROL type='Slider' name='s2' bounds='50 20 20 80' parent='Main'\n"
                                "PARAMETER control='s2' port='Slider Value' module='ZOFc2' parameter='Res'\n"
                                "CONTROL type='ControlLink' name='link' bounds='20 20 50 80' parent='Main'\n"
                                "PROPERTY control='link' name='linkedControl1' id='1' value='s1'\n"
                                "PROPERTY control='link' name='linkedControl2' id='1' value='s2'\n" +
                                    properties);
        link = find<ZQ_View_ControlLink>(editor, "link");
    }
    void dragOnLink(float fromY, float toY, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.press(45, fromY, modifiers);
        editor.drag(45, toY);
        editor.release(45, toY);
    }
    float first() { return editor.value("ZOFc1", "Res"); }
    float second() { return editor.value("ZOFc2", "Res"); }

    EditorFixture editor{std::make_unique<XYTestProduct>("ZOF2")};
    ZQ_View_ControlLink* link = nullptr;
};
} // namespace

TEST_F(ControlLinkTest, ADragMovesBothControlsAndAltOrTheSwitchMirrorsTheFirst)
{
    const struct
    {
        bool switched;
        int32_t modifiers;
        float first, second;
    } cases[] = {
        {false, 0, 70, 70},
        {false, 8, 30, 70},
        {true, 0, 30, 70},
        {true, 8, 70, 70},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.switched ? "switched" : "plain") + (c.modifiers ? " with Alt" : ""));
        editor.close();
        open(c.switched ? "PROPERTY control='link' name='switchProportionalCtrl' id='0' value='YES'\n" : "");
        dragOnLink(60, 40, c.modifiers);
        EXPECT_NEAR(first(), c.first, 1e-3f);
        EXPECT_NEAR(second(), c.second, 1e-3f);
    }
}

TEST_F(ControlLinkTest, WithTheSwitchTheWheelStepsTheFirstControlTheOtherWay)
{
    open("PROPERTY control='link' name='switchProportionalCtrl' id='0' value='YES'\n");
    link->mouseWheel(1, 0);
    EXPECT_EQ(first(), 49.0f);
    EXPECT_EQ(second(), 51.0f);
}

TEST_F(ControlLinkTest, APressOnTheFirstControlsModulationSpotReachesItAlone)
{
    open();
    editor.setValue("ZOFc1", "Out", 40);
    ZQ_ViewControl* assigner = editor.findControl("assigner");
    assigner->broadcast(int32_t(ZQ_GuiObject::flagControl), ZQ_Message_ModulationLink,
                        editor.getBridge().find("ZOFc1", "Res")->ParamID,
                        const_cast<ZQ_ParameterInfo*>(editor.getBridge().find("ZOFc1", "Out")));
    auto* s1 = find<ZQ_View_Slider>(editor, "s1");
    ASSERT_TRUE(s1->isLinked());
    // The spot of a 20 x 80 client: 90 % across and 10 % down.
    const ZQ_Point spot{20 + 18, 20 + 8};
    ASSERT_TRUE(s1->isInMatrixSpot(spot));
    editor.advanceClock(1000);
    editor.press(spot.x, spot.y);
    editor.drag(spot.x, spot.y - 10);
    editor.release(spot.x, spot.y - 10);
    EXPECT_NE(editor.value("ZOFc1", "Out"), 40.0f);
    EXPECT_EQ(first(), 50.0f);
    EXPECT_EQ(second(), 50.0f);
}

TEST_F(ControlLinkTest, TheActiveGraphicStaysThreeTicksAfterTheLastDrag)
{
    open();
    dragOnLink(60, 50);
    // The release's own timer call is the first of the three.
    EXPECT_TRUE(link->isActiveShown());
    editor.tick();
    EXPECT_TRUE(link->isActiveShown());
    editor.tick();
    EXPECT_FALSE(link->isActiveShown());
}

TEST_F(ControlLinkTest, TheEditMenuOffersTheSlidersAsLinkedControls)
{
    open();
    startLogCapture();
    editor.chooseInNextMenu({"Linked Control 1", "s2"});
    link->buildEditMenu({45, 60}, true);
    editor.tick();
    EXPECT_NE(capturedLog().find("linked control 1: s2"), std::string::npos);
    EXPECT_EQ(link->getLinkedControl1(), editor.findControl("s2"));
}

TEST_F(ControlLinkTest, ALinkedControlThatIsDestroyedIsForgotten)
{
    open();
    ZQ_ViewControl* s1 = editor.findControl("s1");
    s1->unlink();
    delete s1;
    EXPECT_EQ(link->getLinkedControl1(), nullptr);
    // Nothing freed is reached: the drag goes to the second control alone.
    dragOnLink(60, 40);
    EXPECT_NEAR(second(), 70.0f, 1e-3f);
}

TEST_F(ControlLinkTest, AMissingLinkedControlIsLoggedAndLeftEmpty)
{
    startLogCapture();
    open("PROPERTY control='link' name='linkedControl2' id='1' value='gone'\n");
    EXPECT_NE(capturedLog().find("WOOOPS... link wants linkedControl2 gone, but it doesn't exist..."),
              std::string::npos);
    EXPECT_EQ(link->getLinkedControl2(), nullptr);
}

TEST(ControlLinkKnobTest, OverAKnobAndASliderEachMovesAsItsOwnDragWouldAndAltTurnsTheKnobBack)
{
    const struct
    {
        int32_t modifiers;
        float knob, slider;
    } cases[] = {{0, 60, 70}, {8, 40, 70}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.modifiers);
        EditorFixture editor{std::make_unique<XYTestProduct>("ZOF2")};
        editor.setValue("ZOFc1", "Res", 50);
        editor.setValue("ZOFc2", "Res", 50);
        ViewsTest::open(editor, "CONTROL type='Knob' name='k' bounds='20 20 48 48' parent='Main'\n"
                                "PARAMETER control='k' port='Knob Value' module='ZOFc1' parameter='Res'\n"
                                "CONTROL type='Slider' name='s' bounds='80 20 20 80' parent='Main'\n"
                                "PARAMETER control='s' port='Slider Value' module='ZOFc2' parameter='Res'\n"
                                "CONTROL type='ControlLink' name='link' bounds='20 20 80 80' parent='Main'\n"
                                "PROPERTY control='link' name='linkedControl1' id='1' value='k'\n"
                                "PROPERTY control='link' name='linkedControl2' id='1' value='s'\n");
        editor.advanceClock(1000);
        editor.press(60, 60, c.modifiers);
        editor.drag(60, 40);
        editor.release(60, 40);
        EXPECT_NEAR(editor.value("ZOFc1", "Res"), c.knob, 1e-3f);
        EXPECT_NEAR(editor.value("ZOFc2", "Res"), c.slider, 1e-3f);
    }
}
