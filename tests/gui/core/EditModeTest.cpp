#include "InputTestSupport.h"

#include "gui/core/ZQ_UndoObject.h"

#include <gtest/gtest.h>

namespace
{
class EditModeTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = viewMan.makeRoot({0, 0, 400, 300});
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        viewMan.setFirstClick(false);
    }
    InputControl* add(ZQ_ViewControl* parent, const ZQ_Rect& bounds, int32_t parameter = -1)
    {
        auto* made = new InputControl(&viewMan, bounds);
        parent->addChildControl(made);
        if (parameter >= 0) made->connectParameterPort(0, bridge.getParamInfo(parameter, false));
        return made;
    }
    // The drag bits a press at the point chooses.
    uint32_t dragBitsAt(InputControl* control, ZQ_Point point)
    {
        viewMan.handleMouseDown(point, 0);
        const uint32_t bits = control->getEditFlags() & ZQ_ViewControl::editDragBits;
        viewMan.handleMouseUp(point);
        return bits;
    }
    void rename(ZQ_ViewControl* control, const char* text)
    {
        control->renameControl();
        viewMan.typed = text;
        viewMan.commitTextInput();
    }

    InputBridge bridge;
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
};
} // namespace

TEST_F(EditModeTest, APressChoosesTheEdgeOfTheHandleUnderItOrAMove)
{
    InputControl* wide = add(root, {10, 10, 100, 40});
    const struct
    {
        ZQ_Point point;
        uint32_t bits;
    } cases[] = {
        {{107, 30}, 0x8},  // 3 pixels inside the right edge, level with the middle
        {{60, 30}, 0x1},   // the middle moves
        {{11, 11}, 0x6},   // top left
        {{109, 49}, 0x18}, // bottom right
        {{12, 30}, 0x2},   // left
        {{60, 48}, 0x10},  // bottom
    };
    for (const auto& c : cases)
        EXPECT_EQ(dragBitsAt(wide, c.point), c.bits) << c.point.x << "," << c.point.y;

    // A control 12 wide has handles of 5 pixels.
    InputControl* narrow = add(root, {200, 10, 12, 40});
    EXPECT_EQ(dragBitsAt(narrow, {211, 30}), 0x8u);
    EXPECT_EQ(dragBitsAt(narrow, {206, 30}), 0x1u);

    // Flag 0x80000, or live scale off, always moves.
    wide->setEditFlags(wide->getEditFlags() | ZQ_ViewControl::editNoHandles);
    EXPECT_EQ(dragBitsAt(wide, {107, 30}), 0x1u);
    narrow->setEditFlags(narrow->getEditFlags() & ~ZQ_ViewControl::editNoHandles);
    viewMan.setLiveScale(false);
    EXPECT_EQ(dragBitsAt(narrow, {211, 30}), 0x1u);
}

TEST_F(EditModeTest, DraggingAnEdgeGrowsEverySelectedControlTheSameWay)
{
    InputControl* a = add(root, {100, 10, 100, 40});
    InputControl* b = add(root, {100, 100, 60, 60});
    viewMan.selectControl(a, true);
    viewMan.selectControl(b, true);
    viewMan.handleMouseDown({102, 30}, 0); // the left edge of a
    viewMan.handleMouseDrag({72, 30});
    viewMan.handleMouseUp({72, 30});
    EXPECT_EQ(a->getBounds(), (ZQ_Rect{70, 10, 130, 40}));
    EXPECT_EQ(b->getBounds(), (ZQ_Rect{70, 100, 90, 60}));
    EXPECT_STREQ(viewMan.getStatusInfo(1)->parameterName, "Bounds");
    EXPECT_STREQ(viewMan.getStatusInfo(1)->text, "x/y 70/10 w/h 130x40");

    viewMan.undo();
    EXPECT_EQ(a->getBounds(), (ZQ_Rect{100, 10, 100, 40}));
    EXPECT_EQ(b->getBounds(), (ZQ_Rect{100, 100, 60, 60}));
}

TEST_F(EditModeTest, AMoveTakesTheSelectionAlongAndALockedControlStays)
{
    InputControl* a = add(root, {100, 10, 100, 40});
    InputControl* b = add(root, {100, 100, 60, 60});
    viewMan.selectControl(a, true);
    viewMan.selectControl(b, true);
    viewMan.handleMouseDown({150, 30}, 0);
    viewMan.handleMouseDrag({160, 25});
    viewMan.handleMouseDrag({165, 35});
    viewMan.handleMouseUp({165, 35});
    EXPECT_EQ(a->getBounds(), (ZQ_Rect{115, 15, 100, 40}));
    EXPECT_EQ(b->getBounds(), (ZQ_Rect{115, 105, 60, 60}));
    EXPECT_EQ(ZQ_UndoObject::chainLength(viewMan.getUndoHistory()), 1);

    a->setEditFlags(a->getEditFlags() | ZQ_ViewControl::editLocked);
    EXPECT_FALSE(viewMan.handleMouseDown({150, 30}, 0));
}

TEST_F(EditModeTest, RenamingKeepsOnlyLongEnoughNamesNoOtherControlHas)
{
    InputControl* target = add(root, {0, 0, 20, 20});
    InputControl* other = add(root, {30, 0, 20, 20});
    target->setName("Knob");
    other->setName("Taken");

    rename(target, "ab");
    EXPECT_STREQ(target->getName(), "Knob");
    testing::internal::CaptureStdout();
    rename(target, "Taken");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("A Control called Taken already exists!\n"),
              std::string::npos);
    EXPECT_STREQ(target->getName(), "Knob");
    rename(target, "Cutoff");
    EXPECT_STREQ(target->getName(), "Cutoff");
    EXPECT_EQ(viewMan.getTextInputNesting(), 0);

    // A text input on it that is no rename leaves the name alone.
    viewMan.startTextInput(target, 1, std::string("x").data(), nullptr);
    viewMan.typed = "Other";
    viewMan.commitTextInput();
    EXPECT_STREQ(target->getName(), "Cutoff");
}

TEST_F(EditModeTest, ARightPressOpensTheEditMenuWhoseRenameEditsTheName)
{
    InputControl* target = add(root, {0, 0, 40, 40});
    // New controls start in edit mode; the view manager's mode follows the surface's switch.
    viewMan.setEditMode(false);
    viewMan.setEditMode(true);
    viewMan.menuChoice = "Rename Control";
    EXPECT_FALSE(viewMan.handleMouseDown({5, 5}, 2));
    ASSERT_EQ(viewMan.shownMenus.size(), 1u);
    EXPECT_FALSE(viewMan.isTracking());
    ASSERT_EQ(viewMan.textInputs, std::vector<std::string>{target->getName()});
    viewMan.typed = "Renamed";
    viewMan.commitTextInput();
    EXPECT_STREQ(target->getName(), "Renamed");
}

TEST_F(EditModeTest, ADoubleClickInEditModeRenamesTheControl)
{
    InputControl* target = add(root, {0, 0, 20, 20});
    viewMan.handleDoubleClick({5, 5}, 0);
    EXPECT_EQ(viewMan.textInputs, std::vector<std::string>{target->getName()});
    viewMan.typed = "Renamed";
    viewMan.commitTextInput();
    EXPECT_STREQ(target->getName(), "Renamed");
    EXPECT_TRUE(target->calls.empty());
}

TEST_F(EditModeTest, CloneModesChooseTheCopysParameters)
{
    InputControl* knob = add(root, {10, 10, 40, 40}, 2);
    const struct
    {
        int32_t mode;
        bool plainCopy;
        const ZQ_ParameterInfo* expected;
    } cases[] = {
        {0, false, nullptr},
        {3, false, bridge.getParamInfo(5, false)},
        {16, false, bridge.getParamInfo(18, false)},
        {0, true, bridge.getParamInfo(2, false)},
    };
    for (const auto& c : cases)
    {
        viewMan.setCloneMode(c.mode);
        ZQ_ViewControl* copy = nullptr;
        if (c.plainCopy)
        {
            // Control and Alt held: a plain copy of the first selected control.
            viewMan.selectControl(knob, true);
            viewMan.handleMouseDown({12, 20}, 4 | 8); // left of the earlier copies
            viewMan.handleMouseUp({12, 20});
            copy = viewMan.getActiveControl();
            ASSERT_NE(copy, knob);
            EXPECT_TRUE(copy->isSelected());
            EXPECT_FALSE(knob->isSelected());
        }
        else
            copy = knob->clone(false, nullptr, 5, 0);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getParamInfo(0), c.expected) << c.mode;
        EXPECT_EQ(copy->getPrototype(), knob);
    }
}

TEST_F(EditModeTest, AClonesChildrenAndSiblingsAreCopiedOnce)
{
    InputControl* pane = add(root, {100, 100, 100, 100});
    InputControl* first = add(pane, {110, 110, 10, 10});
    add(pane, {130, 110, 10, 10});
    ZQ_ViewControl* copy = pane->clone(false, nullptr, 0, 150);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getBounds(), (ZQ_Rect{100, 250, 100, 100}));
    EXPECT_EQ(copy->getNumChildren(), 2);
    EXPECT_EQ(copy->getFirstChildControl()->getBounds(), (ZQ_Rect{110, 260, 10, 10}));

    // Siblings copied into the same parent do not copy their own copies.
    first->clone(true, nullptr, 0, 30);
    EXPECT_EQ(pane->getNumChildren(), 4);
}

TEST_F(EditModeTest, ClonesRepeatTheirPrototypesEditsUnderConstructionHistory)
{
    InputControl* prototype = add(root, {10, 10, 40, 40});
    ZQ_ViewControl* copy = prototype->clone(false, nullptr, 100, 0);
    viewMan.setConstructionHistory(true);
    prototype->growBy(1, 2, 3, 4, false);
    EXPECT_EQ(copy->getBounds(), (ZQ_Rect{109, 8, 44, 46}));
    // A selected clone is edited with the selection, not by its prototype.
    copy->setEditFlags(copy->getEditFlags() | ZQ_ViewControl::editSelected);
    prototype->growBy(1, 0, 0, 0, false);
    EXPECT_EQ(copy->getBounds().x, 109.0f);
}

TEST_F(EditModeTest, AControlThatGoesLeavesTheSelectionAndTheOthersStayLinked)
{
    for (int32_t going = 0; going < 3; ++going)
    {
        viewMan.setEditorEnabled(true);
        InputControl* made[3];
        for (int32_t i = 0; i < 3; ++i)
        {
            made[i] = add(root, {float(10 + 50 * i), 10, 40, 40});
            viewMan.selectControl(made[i], true);
        }
        ASSERT_EQ(viewMan.getFirstSelected(), made[0]);
        // A node owns its following siblings: it leaves the tree alone.
        made[going]->unlink();
        delete made[going];
        std::vector<ZQ_ViewControl*> left;
        for (ZQ_ViewControl* c = viewMan.getFirstSelected(); c; c = c->getNextSelected())
            left.push_back(c);
        std::vector<ZQ_ViewControl*> expected;
        for (int32_t i = 0; i < 3; ++i)
            if (i != going) expected.push_back(made[i]);
        EXPECT_EQ(left, expected) << "control " << going << " went";
        delete root->getFirstChild();
        EXPECT_EQ(viewMan.getFirstSelected(), nullptr);
    }
}
