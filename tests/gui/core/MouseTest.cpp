#include "InputTestSupport.h"

#include "support/CapturedLog.h"

#include "gui/core/ZQ_UndoObject.h"
#include "platform/ZQ_ModifierKeys.h"

#include <gtest/gtest.h>

namespace
{
class MouseTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = viewMan.makeRoot({0, 0, 400, 300});
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
    }
    // Outside edit mode unless edit is set.
    InputControl* add(ZQ_ViewControl* parent, const ZQ_Rect& bounds, int32_t parameter = -1, bool edit = false)
    {
        auto* made = new InputControl(&viewMan, bounds);
        parent->addChildControl(made);
        made->setEditMode(edit);
        if (parameter >= 0) made->connectParameterPort(0, bridge.getParamInfo(parameter, false));
        return made;
    }
    void click(ZQ_Point point, int32_t modifiers = 0)
    {
        viewMan.handleMouseDown(point, modifiers);
        viewMan.handleMouseUp(point);
    }
    int32_t steps() { return ZQ_UndoObject::chainLength(viewMan.getUndoHistory()); }

    InputBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
};
} // namespace

TEST_F(MouseTest, WindowPointsReachControlsInGuiCoordinates)
{
    InputControl* target = add(root, {5, 15, 10, 10});
    viewMan.setGUIScale(2.0f);
    viewMan.setWindowOrigin(10, 10);
    EXPECT_TRUE(viewMan.handleMouseDown({30, 50}, 0));
    EXPECT_EQ(target->calls, std::vector<std::string>{"down 10,20"});
    EXPECT_EQ(viewMan.getMousePosition().x, 10.0f);
    EXPECT_EQ(viewMan.getMousePosition().y, 20.0f);
    viewMan.handleMouseDrag({31.2f, 52.9f}); // rounded to whole pixels
    viewMan.handleMouseUp({31, 53});
    EXPECT_EQ(target->calls, (std::vector<std::string>{"down 10,20", "drag 11,21", "up 11,22"}));
    EXPECT_FALSE(viewMan.isTracking());
}

TEST_F(MouseTest, TheExclusionRectangleTakesEveryClickInside)
{
    InputControl* target = add(root, {0, 0, 50, 50});
    click({0, 0});
    EXPECT_EQ(target->calls.size(), 2u); // down and up

    const ZQ_Rect excluded{0, 0, 20, 20};
    viewMan.setMouseExclusionRect(&excluded);
    target->calls.clear();
    EXPECT_FALSE(viewMan.handleMouseDown({20, 20}, 0)); // the edges belong to it
    viewMan.handleMouseWheel({5, 5}, 0, 1.0f);
    EXPECT_TRUE(target->calls.empty());
    viewMan.handleMouseDown({21, 21}, 0);
    EXPECT_EQ(target->calls, std::vector<std::string>{"down 21,21"});
}

TEST_F(MouseTest, EventsDuringTextInputOrATimedSetupReachNothing)
{
    InputControl* target = add(root, {0, 0, 50, 50});
    viewMan.setTextInputActive(true);
    EXPECT_FALSE(viewMan.handleMouseDown({5, 5}, 0));
    viewMan.handleMouseWheel({5, 5}, 0, 1.0f);
    viewMan.handleDoubleClick({5, 5}, 0);
    viewMan.handleMouseMoved({5, 5});
    viewMan.setTextInputActive(false);
    EXPECT_TRUE(target->calls.empty());
}

TEST_F(MouseTest, APressDuringTrackingSendsTheMissingRelease)
{
    InputControl* target = add(root, {0, 0, 50, 50});
    startLogCapture();
    viewMan.handleMouseDown({5, 5}, 0);
    viewMan.handleMouseDown({6, 6}, 0);
    const std::string log = capturedLog();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"down 5,5", "up 6,6", "down 6,6"}));
    EXPECT_NE(log.find("dragging was interrupted. sending mouse up"), std::string::npos);
}

TEST_F(MouseTest, InEditModeTheFirstClickOnlySelects)
{
    InputControl* target = add(root, {10, 10, 100, 40}, -1, true);
    // The hook hears presses in edit mode too.
    target->setEditFlags(target->getEditFlags() | ZQ_ViewControl::editMouseDown);
    EXPECT_TRUE(viewMan.handleMouseDown({50, 30}, 0));
    viewMan.handleMouseUp({50, 30});
    EXPECT_TRUE(target->calls.empty());
    EXPECT_TRUE(target->isSelected());
    EXPECT_EQ(viewMan.getFirstSelected(), target);

    EXPECT_TRUE(viewMan.handleMouseDown({50, 30}, 0));
    EXPECT_EQ(target->calls, std::vector<std::string>{"down 50,30"});

    // Without first click the first press goes through at once.
    viewMan.handleMouseUp({50, 30});
    InputControl* other = add(root, {200, 10, 50, 50}, -1, true);
    other->setEditFlags(other->getEditFlags() | ZQ_ViewControl::editMouseDown);
    viewMan.setFirstClick(false);
    viewMan.handleMouseDown({210, 20}, 0);
    EXPECT_EQ(other->calls, std::vector<std::string>{"down 210,20"});
    EXPECT_FALSE(target->isSelected());
}

TEST_F(MouseTest, ShiftDraggingDeselectsTheControlsPassedAtTheSameDepth)
{
    InputControl* a = add(root, {0, 0, 50, 50}, -1, true);
    InputControl* b = add(root, {60, 0, 50, 50}, -1, true);
    InputControl* c = add(root, {120, 0, 50, 50}, -1, true);
    InputControl* inner = add(c, {125, 5, 10, 10}, -1, true);
    for (InputControl* each : {a, b, c})
        viewMan.selectControl(each, true);
    viewMan.selectControl(inner, true);
    ASSERT_TRUE(viewMan.hasMultipleSelection());

    // Shift on a selected control deselects it, and the drag goes on deselecting.
    EXPECT_TRUE(viewMan.handleMouseDown({10, 10}, modifierShift));
    EXPECT_FALSE(a->isSelected());
    viewMan.handleMouseDrag({70, 10});
    viewMan.handleMouseDrag({130, 10}); // the child of c is one level deeper
    EXPECT_FALSE(b->isSelected());
    EXPECT_TRUE(inner->isSelected());
    viewMan.handleMouseDrag({150, 40});
    EXPECT_FALSE(c->isSelected());
    EXPECT_EQ(viewMan.getFirstSelected(), inner);

    // Shift on an unselected control selects it and the drag selects.
    EXPECT_TRUE(viewMan.handleMouseDown({70, 10}, modifierShift));
    viewMan.handleMouseDrag({10, 10});
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
}

TEST_F(MouseTest, WheelEventsStayWithOneControlUntilThePointLeavesIt)
{
    InputControl* first = add(root, {0, 0, 50, 50}, 0);
    InputControl* second = add(root, {100, 0, 50, 50}, 1);
    first->setWheelAccepted(true);
    second->setWheelAccepted(true);

    viewMan.handleMouseWheel({10, 10}, 0, 1.0f);
    viewMan.handleMouseWheel({20, 20}, 0, -2.7f);
    EXPECT_EQ(first->calls, (std::vector<std::string>{"begin wheel", "wheel 1", "wheel -2"}));
    EXPECT_EQ(viewMan.getWheelControl(), first);

    viewMan.handleMouseWheel({110, 10}, 0, 1.0f);
    EXPECT_EQ(first->calls.back(), "end wheel");
    EXPECT_EQ(second->calls, (std::vector<std::string>{"begin wheel", "wheel 1"}));
    EXPECT_EQ(bridge.gestures, (std::vector<std::string>{"+0", "-0", "+1"}));

    viewMan.handleMouseMoved({120, 10});
    EXPECT_EQ(second->calls, (std::vector<std::string>{"begin wheel", "wheel 1", "end wheel", "enter"}));
    EXPECT_EQ(viewMan.getWheelControl(), nullptr);
}

TEST_F(MouseTest, AWheelGestureIsOneUndoStep)
{
    InputControl* knob = add(root, {0, 0, 50, 50}, 0);
    knob->setWheelAccepted(true);
    for (float value : {0.1f, 0.2f, 0.3f})
    {
        viewMan.handleMouseWheel({10, 10}, 0, 1.0f);
        bridge.values[0] = value;
    }
    viewMan.handleMouseMoved({10, 10});
    EXPECT_EQ(steps(), 1);
    viewMan.undo();
    EXPECT_EQ(bridge.values[0], 0.0f);
    viewMan.redo();
    EXPECT_EQ(bridge.values[0], 0.3f);
}

TEST_F(MouseTest, HoverCallsGoOnlyToControlsThatAskedForThem)
{
    InputControl* refusing = add(root, {0, 0, 50, 50});
    InputControl* asking = add(root, {100, 0, 50, 50});
    refusing->enterAnswer = false;

    viewMan.handleMouseMoved({10, 10});
    viewMan.handleMouseMoved({11, 11});
    viewMan.handleMouseMoved({110, 10});
    viewMan.handleMouseMoved({111, 11});
    viewMan.handleMouseMoved({300, 200}); // over the root
    EXPECT_EQ(refusing->calls, std::vector<std::string>{"enter"});
    EXPECT_EQ(asking->calls, (std::vector<std::string>{"enter", "move", "leave"}));
    EXPECT_EQ(viewMan.getHoverControl(), root);
}

TEST_F(MouseTest, TheRecentParametersKeepTheLastTenClicks)
{
    std::vector<InputControl*> knobs;
    for (int32_t i = 0; i < 11; ++i)
        knobs.push_back(add(root, {float(i) * 30, 0, 20, 20}, i));
    EXPECT_EQ(viewMan.getRecentParameter(1), nullptr);
    for (InputControl* knob : knobs)
        click({knob->getBounds().x + 1, 1});
    EXPECT_EQ(viewMan.getRecentParameter(1), bridge.getParamInfo(10, false));
    EXPECT_EQ(viewMan.getRecentParameter(10), bridge.getParamInfo(1, false));
    EXPECT_EQ(viewMan.getRecentParameter(11), nullptr);
}

TEST_F(MouseTest, TheHostMayTakeTheClickOfAnAutomatableParameter)
{
    InputControl* knob = add(root, {0, 0, 50, 50}, 2);
    bridge.hostTakesClicks = true;
    EXPECT_FALSE(viewMan.handleMouseDown({10, 10}, modifierControl));
    EXPECT_EQ(bridge.hostClicks, std::vector<int32_t>{2});
    EXPECT_TRUE(knob->calls.empty());
}

TEST_F(MouseTest, APressWithoutChangeLeavesTheHistoryAsItWas)
{
    InputControl* knob = add(root, {0, 0, 50, 50}, 0);
    click({10, 10});
    EXPECT_EQ(viewMan.getUndoHistory(), nullptr);
    EXPECT_EQ(bridge.gestures, (std::vector<std::string>{"+0", "-0"}));

    viewMan.handleMouseDown({10, 10}, 0);
    bridge.values[0] = 0.5f;
    viewMan.handleMouseUp({10, 10});
    EXPECT_EQ(steps(), 1);
    (void)knob;
}

TEST_F(MouseTest, ADisabledControlConsumesThePressAndItsReleaseClosesTheGestures)
{
    InputControl* knob = add(root, {0, 0, 50, 50}, 0);
    knob->setEnabled(false);
    EXPECT_TRUE(viewMan.handleMouseDown({10, 10}, 0));
    viewMan.handleMouseUp({10, 10});
    EXPECT_TRUE(knob->calls.empty());
    EXPECT_EQ(bridge.gestures, (std::vector<std::string>{"+0", "-0"}));

    // A press the control does not take closes its gesture at once.
    knob->setEnabled(true);
    knob->downAnswer = false;
    bridge.gestures.clear();
    EXPECT_FALSE(viewMan.handleMouseDown({10, 10}, 0));
    EXPECT_EQ(bridge.gestures, (std::vector<std::string>{"+0", "-0"}));
}

TEST_F(MouseTest, SelectedNamesAreAnnouncedToTheControls)
{
    struct Listening : InputControl
    {
        using InputControl::InputControl;
        void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
        {
            if (message == ZQ_Message_SelectedName)
                heard.push_back(std::to_string(param) + static_cast<const char*>(data));
            InputControl::receiveMessage(sender, message, param, data);
        }
        std::vector<std::string> heard;
    };
    auto* listening = new Listening(&viewMan, {0, 0, 10, 10});
    root->addChildControl(listening);
    viewMan.setSelectedName("Layer A");
    viewMan.setSelectedName("Layer A");
    viewMan.setSelectedName("Layer B");
    EXPECT_EQ(listening->heard, (std::vector<std::string>{"1Layer A", "1Layer A", "0Layer A", "1Layer B"}));
}

TEST_F(MouseTest, EditModeFollowsTheEditSurface)
{
    InputControl* surface = add(root, {0, 0, 400, 300});
    InputControl* inner = add(surface, {10, 10, 20, 20});
    viewMan.setEditMode(true);
    EXPECT_TRUE(viewMan.isEditMode());
    EXPECT_TRUE(inner->getEditFlags() & ZQ_ViewControl::editMode);
    viewMan.setEditMode(false);
    EXPECT_FALSE(viewMan.isEditMode());
    EXPECT_FALSE(inner->getEditFlags() & ZQ_ViewControl::editMode);
}
