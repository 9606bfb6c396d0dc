#include "InputTestSupport.h"

#include "support/CapturedLog.h"

#include "gui/core/ZQ_UndoRecords.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct NamedGraphic : ZQ_Graphic
{
    NamedGraphic(ZQ_GuiOwner* owner, const char* text) : ZQ_Graphic(owner, 0) { setName(text); }
};

class UndoTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        root = viewMan.makeRoot({0, 0, 400, 300});
        root->setVisible(true, ZQ_ViewControl::allLayers, false);
        control = add(root, {10, 10, 100, 40});
    }
    InputControl* add(ZQ_ViewControl* parent, const ZQ_Rect& bounds)
    {
        auto* made = new InputControl(&viewMan, bounds);
        parent->addChildControl(made);
        return made;
    }
    // One committed step that moves the control by (dx, 0).
    void commitMove(float dx)
    {
        control->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
        control->moveBy(dx, 0, false, false);
        viewMan.commitUndoStep();
    }
    void commitParameterChange(const ZQ_ParameterInfo* parameter, float value)
    {
        viewMan.addUndoObject(new ZQ_ViewControl_ParameterUndo(&viewMan, "Change Parameter", parameter, control));
        bridge.values[size_t(parameter->ParamID)] = value;
        viewMan.commitUndoStep();
    }
    int32_t steps() { return ZQ_UndoObject::chainLength(viewMan.getUndoHistory()); }

    InputBridge bridge{4, 3};
    TestPlatformViewMan viewMan{&bridge};
    ZQ_ViewControl* root = nullptr;
    InputControl* control = nullptr;
};
} // namespace

TEST_F(UndoTest, TheHistoryKeepsTheLastTenStepsAndUndoesThemInTurn)
{
    for (int32_t i = 1; i <= 12; ++i)
        commitMove(1);
    EXPECT_EQ(steps(), 10);
    EXPECT_EQ(control->getBounds().x, 22.0f);
    for (int32_t i = 0; i < 11; ++i)
        viewMan.undo();
    // The first two moves fell out of the history.
    EXPECT_EQ(control->getBounds().x, 12.0f);
    for (int32_t i = 0; i < 3; ++i)
        viewMan.redo();
    EXPECT_EQ(control->getBounds().x, 15.0f);
}

TEST_F(UndoTest, ACommitAfterUndoingDropsTheUndoneSteps)
{
    for (int32_t i = 0; i < 5; ++i)
        commitMove(10);
    for (int32_t i = 0; i < 3; ++i)
        viewMan.undo();
    commitMove(1);
    EXPECT_EQ(steps(), 3);
    EXPECT_EQ(ZQ_UndoObject::firstUnapplied(viewMan.getUndoHistory()), nullptr);
    viewMan.redo();
    EXPECT_EQ(control->getBounds().x, 31.0f);

    // Undoing everything and committing again starts a new history.
    for (int32_t i = 0; i < 3; ++i)
        viewMan.undo();
    EXPECT_EQ(control->getBounds().x, 10.0f);
    commitMove(5);
    EXPECT_EQ(steps(), 1);
}

TEST_F(UndoTest, UndoAndRedoOnAnEmptyHistoryChangeNothing)
{
    viewMan.undo();
    viewMan.redo();
    EXPECT_EQ(viewMan.getUndoHistory(), nullptr);
    EXPECT_EQ(control->getBounds(), (ZQ_Rect{10, 10, 100, 40}));
}

TEST_F(UndoTest, StepsWithoutAChangeAreDropped)
{
    const ZQ_ParameterInfo* value = bridge.getParamInfo(0, false);
    const ZQ_ParameterInfo* block = bridge.getParamInfo(3, false);

    startLogCapture();
    // A press and release that leave the value as it was.
    commitParameterChange(value, 0.0f);
    // A data block changed and changed back within the gesture.
    viewMan.addUndoObject(new ZQ_ViewControl_ParameterUndo(&viewMan, "Change Parameter", block, control));
    bridge.block[0] = 9;
    bridge.block[0] = 1;
    viewMan.commitUndoStep();
    // A bounds record of a control that did not move.
    control->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
    viewMan.commitUndoStep();
    const std::string log = capturedLog();

    EXPECT_EQ(viewMan.getUndoHistory(), nullptr);
    EXPECT_EQ(viewMan.getOpenUndoStep(), nullptr);
    EXPECT_NE(log.find("undoObject Change Parameter reports invalid!"), std::string::npos) << log;
    EXPECT_NE(log.find("undoObject move reports invalid!"), std::string::npos) << log;
}

TEST_F(UndoTest, ParameterStepsRestoreValuesAndDataBlocks)
{
    commitParameterChange(bridge.getParamInfo(1, false), 0.75f);
    viewMan.addUndoObject(
        new ZQ_ViewControl_ParameterUndo(&viewMan, "Change Parameter", bridge.getParamInfo(3, false), nullptr));
    bridge.block[2] = 30;
    viewMan.commitUndoStep();
    EXPECT_EQ(steps(), 2);

    viewMan.undo();
    EXPECT_EQ(bridge.block[2], 3);
    viewMan.undo();
    EXPECT_EQ(bridge.values[1], 0.0f);
    viewMan.redo();
    viewMan.redo();
    EXPECT_EQ(bridge.values[1], 0.75f);
    EXPECT_EQ(bridge.block[2], 30);
    EXPECT_EQ(bridge.sent, (std::vector<int32_t>{3, 1, 1, 3}));
}

TEST_F(UndoTest, AGestureWithSeveralRecordsIsOneStep)
{
    InputControl* other = add(root, {200, 10, 50, 50});
    control->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
    other->addUndoRecord("resize", ZQ_ViewControl::undoResize, false, false);
    control->moveBy(5, 6, false, false);
    other->growBy(1, 2, 3, 4, false);
    viewMan.commitUndoStep();
    ASSERT_EQ(steps(), 1);

    viewMan.undo();
    EXPECT_EQ(control->getBounds(), (ZQ_Rect{10, 10, 100, 40}));
    EXPECT_EQ(other->getBounds(), (ZQ_Rect{200, 10, 50, 50}));
    viewMan.redo();
    EXPECT_EQ(control->getBounds(), (ZQ_Rect{15, 16, 100, 40}));
    EXPECT_EQ(other->getBounds(), (ZQ_Rect{199, 8, 54, 56}));
}

// A step whose records touch one thing more than once: undo takes them last first, so the first
// record's state before is what stays; redo takes them in order, so the last one's state after stays.
TEST_F(UndoTest, UndoTakesAStepsRecordsLastFirstAndRedoInOrder)
{
    const ZQ_ParameterInfo* parameter = bridge.getParamInfo(1, false);
    bridge.values[1] = 0.1f;
    for (float value : {0.2f, 0.3f, 0.4f})
    {
        viewMan.addUndoObject(
            new ZQ_ViewControl_ParameterUndo(&viewMan, "Change Parameter", parameter, control));
        bridge.values[1] = value;
    }
    // A move and then a resize of one control.
    control->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
    control->moveBy(5, 0, false, false);
    control->addUndoRecord("resize", ZQ_ViewControl::undoResize, false, false);
    control->growBy(0, 0, 20, 10, false);
    viewMan.commitUndoStep();
    ASSERT_EQ(steps(), 1);

    viewMan.undo();
    EXPECT_EQ(bridge.values[1], 0.1f);
    EXPECT_EQ(control->getBounds(), (ZQ_Rect{10, 10, 100, 40}));
    viewMan.redo();
    EXPECT_EQ(bridge.values[1], 0.4f);
    EXPECT_EQ(control->getBounds(), (ZQ_Rect{15, 10, 120, 50}));
}

TEST_F(UndoTest, TheRecordOfASelectedControlCoversTheWholeSelection)
{
    InputControl* other = add(root, {200, 10, 50, 50});
    control->setEditFlags(control->getEditFlags() | ZQ_ViewControl::editSelected);
    other->setEditFlags(other->getEditFlags() | ZQ_ViewControl::editSelected);
    control->setNextSelected(other);
    control->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
    control->moveBy(7, 0, false, true);
    viewMan.commitUndoStep();
    viewMan.undo();
    EXPECT_EQ(control->getBounds().x, 10.0f);
    EXPECT_EQ(other->getBounds().x, 200.0f);
}

TEST_F(UndoTest, DeletingTheOnlyChildOfAPaneAgainAfterUndoingItKeepsThePaneItsParent)
{
    InputControl* pane = add(root, {0, 100, 200, 100});
    InputControl* child = add(pane, {5, 105, 20, 20});

    child->deleteControl();
    viewMan.commitUndoStep();
    EXPECT_EQ(pane->getFirstChild(), nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_TRUE(child->isDisposed());

    viewMan.undo();
    EXPECT_EQ(pane->getFirstChild(), child);
    EXPECT_EQ(child->getParent(), pane);
    EXPECT_FALSE(child->isDisposed());

    child->deleteControl();
    viewMan.commitUndoStep();
    EXPECT_EQ(pane->getFirstChild(), nullptr);
    viewMan.undo();
    EXPECT_EQ(child->getParent(), pane);
}

TEST_F(UndoTest, AnUndoneDeletionReturnsToItsPlaceAmongItsSiblings)
{
    InputControl* second = add(root, {0, 100, 20, 20});
    InputControl* third = add(root, {0, 200, 20, 20});

    second->deleteControl();
    viewMan.commitUndoStep();
    EXPECT_EQ(control->getNext(), third);
    // The first child goes, then comes back in front of the others.
    control->deleteControl();
    viewMan.commitUndoStep();
    EXPECT_EQ(root->getFirstChild(), third);

    viewMan.undo();
    EXPECT_EQ(root->getFirstChild(), control);
    viewMan.undo();
    EXPECT_EQ(control->getNext(), second);
    EXPECT_EQ(second->getNext(), third);
    EXPECT_EQ(second->getParent(), root);
}

TEST_F(UndoTest, DroppingAStepFreesTheControlOnlyWhileItsDeletionIsInEffect)
{
    InputControl* kept = add(root, {0, 100, 20, 20});
    InputControl* dropped = add(root, {0, 200, 20, 20});
    const int32_t before = InputControl::destroyed;

    kept->deleteControl();
    viewMan.commitUndoStep();
    viewMan.undo();
    dropped->deleteControl();
    viewMan.commitUndoStep(); // drops the undone deletion: the control is back in the tree
    EXPECT_EQ(InputControl::destroyed, before);
    EXPECT_EQ(kept->getParent(), root);

    viewMan.flushUndoHistory(); // the applied deletion goes with its control
    EXPECT_EQ(InputControl::destroyed, before + 1);
    EXPECT_EQ(root->getFirstChild()->getNext(), kept);
    EXPECT_EQ(kept->getNext(), nullptr);
}

TEST_F(UndoTest, AStepFallingOutOfTheHistoryFreesItsDeletedControl)
{
    InputControl* doomed = add(root, {0, 100, 20, 20});
    const int32_t before = InputControl::destroyed;
    doomed->deleteControl();
    viewMan.commitUndoStep();
    for (int32_t i = 0; i < ZQ_ViewMan::maxUndoSteps; ++i)
        commitMove(1);
    EXPECT_EQ(InputControl::destroyed, before + 1);
    EXPECT_EQ(steps(), 10);
}

TEST_F(UndoTest, RecordsOfADestroyedControlDoNothing)
{
    InputControl* pane = add(root, {0, 100, 200, 100});
    InputControl* child = add(pane, {5, 105, 20, 20});
    InputControl* moved = add(pane, {50, 105, 20, 20});
    child->deleteControl();
    viewMan.commitUndoStep();
    moved->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
    moved->moveBy(3, 3, false, false);
    viewMan.commitUndoStep();

    // The pane goes with its subtree, as the tree does when the GUI is replaced.
    const int32_t before = InputControl::destroyed;
    pane->unlink();
    delete pane;
    EXPECT_EQ(InputControl::destroyed, before + 2);
    viewMan.undo();
    viewMan.undo();
    EXPECT_EQ(InputControl::destroyed, before + 2);
    viewMan.flushUndoHistory(); // the deleted child was the step's own
    EXPECT_EQ(InputControl::destroyed, before + 3);
}

TEST_F(UndoTest, PresetStepsLoadTheStateBeforeAndAfter)
{
    bridge.state = {'a'};
    viewMan.addUndoObject(new ZQ_ViewControl_StateUndo(&viewMan, root));
    bridge.state = {'b'};
    bridge.presets.name = "Bright";
    viewMan.commitUndoStep();
    viewMan.undo();
    EXPECT_EQ(bridge.state, (std::vector<uint8_t>{'a'}));
    EXPECT_EQ(bridge.presets.name, "Init");
    EXPECT_TRUE(viewMan.isParameterRefreshPending());
    viewMan.redo();
    EXPECT_EQ(bridge.state, (std::vector<uint8_t>{'b'}));
    EXPECT_EQ(bridge.presets.name, "Bright");

    // An unchanged state still makes a step; no state bytes make none.
    viewMan.addUndoObject(new ZQ_ViewControl_StateUndo(&viewMan, root));
    viewMan.commitUndoStep();
    EXPECT_EQ(steps(), 2);
    bridge.state.clear();
    viewMan.addUndoObject(new ZQ_ViewControl_StateUndo(&viewMan, root));
    viewMan.commitUndoStep();
    EXPECT_EQ(steps(), 2);
}

TEST_F(UndoTest, TheModelsStateStepIsAPresetStepStartedByTheRoot)
{
    bridge.state = {'a'};
    viewMan.recordStateUndo();
    auto* step = dynamic_cast<ZQ_ViewControl_StateUndo*>(viewMan.getOpenUndoStep());
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(step->getName(), "preset");
    EXPECT_EQ(step->getInitiator(), root);
    bridge.state = {'b'};
    viewMan.commitUndoStep();
    viewMan.undo();
    EXPECT_EQ(bridge.state, (std::vector<uint8_t>{'a'}));
}

TEST_F(UndoTest, TheUndoButtonShowsItsHighlightWhileThereIsSomethingToUndo)
{
    InputControl* undoButton = add(root, {0, 250, 20, 20});
    InputControl* redoButton = add(root, {30, 250, 20, 20});
    undoButton->setName("UndoButton");
    redoButton->setName("RedoButton");
    auto* face = new NamedGraphic(&viewMan, "Face");
    viewMan.addGraphic(face);
    undoButton->setGraphic(face, 0);
    redoButton->setGraphic(face, 0);

    // Without "UndoHighlight" the button keeps its graphic while undo is possible.
    commitMove(1);
    EXPECT_EQ(undoButton->getGraphic(0), face);
    EXPECT_EQ(redoButton->getGraphic(0), nullptr);

    auto* highlight = new NamedGraphic(&viewMan, "RedoHighlight");
    viewMan.addGraphic(highlight);
    viewMan.undo();
    EXPECT_EQ(undoButton->getGraphic(0), nullptr);
    EXPECT_EQ(redoButton->getGraphic(0), highlight);
}

TEST(UndoObjectTest, DescriptionsAreCutTo31Characters)
{
    ZQ_UndoObject object("a description of forty characters long..");
    EXPECT_STREQ(object.getName(), "a description of forty characte");
    EXPECT_TRUE(object.isApplied());
}
