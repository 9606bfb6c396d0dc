/*
 * Checks how an inspector panel, made of named panes and rows, follows the control it describes.
 * The fixture builds a rider pane, a colours pane with row 0 and a colour view; updateInspector on
 * a target then fills rows, clones missing ones, hides surplus ones and resizes and moves the
 * panes. Rows are found by name rather than by pointer, because clones come into being during that
 * call. The last test starts from a script instead and shares none of the fixture's panes.
 */
#include "EditorToolsTestSupport.h"

#include "gui/core/ZQ_View_Pane.h"
#include "support/CapturedLog.h"

namespace
{
// Stands in for the colour views beside the colour rows: it keeps what message 107 brought.
class ColourViewStandIn : public ZQ_ViewControl
{
  public:
    ColourViewStandIn(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        factory = make;
    }
    static ZQ_ViewControl* make(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new ColourViewStandIn(viewMan, bounds);
    }
    const char* getControlType() const override { return "ColourViewStandIn"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == 107)
        {
            slot = param;
            // Keeps the sender's pointer without owning or copying the colour, so tests can
            // compare identity with findColour.
            colour = static_cast<ZQ_Colour*>(data);
        }
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }
    // Stays -1 until message 107 arrives, which tells "not told" from slot 0.
    int32_t slot = -1;
    ZQ_Colour* colour = nullptr;
};

class InspectorTest : public EditorToolsTest
{
  protected:
    // The base set-up has to run first, since root() and viewMan are used right after it. The
    // colours pane is placed at y 200 on purpose far from the rider, so that a later y of 30 shows
    // it was moved.
    void SetUp() override
    {
        EditorToolsTest::SetUp();
        colourRider = addPane(root(), "*i*ColoursRider", {400, 10, 150, 20});
        colourPane = addPane(root(), "*i*CtrlColours", {400, 200, 150, 20});
        // Row 0 is the one row the fixture supplies; tests that need rows 1 and up either add them
        // or expect clones.
        addField(colourPane, "*i*CtrlColour0", {400, 200, 100, 20});
        colourView = new ColourViewStandIn(&viewMan, {500, 200, 20, 20});
        colourPane->addChildControl(colourView);
        // View names count from 1 while rows count from 0: Ctrl_Co1 belongs to CtrlColour0 and
        // Ctrl_Co3 to CtrlColour2.
        colourView->setName("*i*Ctrl_Co1");
    }
    // Builds through the view manager by type name, so the result is a real pane, and takes it out
    // of edit mode. The name set here is what row() later looks up.
    ZQ_ViewControl* addPane(ZQ_ViewControl* parent, const char* name, const ZQ_Rect& bounds)
    {
        ZQ_ViewControl* pane = viewMan.createControl("Pane", &bounds);
        parent->addChildControl(pane);
        pane->setName(name);
        pane->setEditMode(false);
        return pane;
    }
    // Gives null when no node has the name, which the tests also use to prove that a row was not
    // made.
    ZQ_ViewControl* row(const char* name) const
    {
        return dynamic_cast<ZQ_ViewControl*>(findNamedNode(root(), name));
    }
    std::string rowText(const char* name) const
    {
        auto* field = dynamic_cast<ZQ_View_EditMenus*>(row(name));
        // The placeholder turns a missing row into a readable mismatch instead of a null
        // dereference.
        return field ? field->getDisplayText() : "(missing)";
    }
    bool shown(const char* name) const
    {
        const ZQ_ViewControl* control = row(name);
        // A row counts as shown when it exists, is visible and sits on layer mask 1; hidden rows
        // are moved to mask 4, so visibility alone would not tell the whole state.
        return control && control->isVisible() && control->getLayerMask() == 1u;
    }

    ZQ_ViewControl* colourRider = nullptr;
    ZQ_ViewControl* colourPane = nullptr;
    ColourViewStandIn* colourView = nullptr;
};

TEST_F(InspectorTest, AControlWithoutColoursKeepsRowZeroClearedAndHidesTheOthers)
{
    // Two surplus rows are supplied so that there is something to hide; the target is made without
    // a colour count.
    addField(colourPane, "*i*CtrlColour1", {400, 220, 100, 20});
    addField(colourPane, "*i*CtrlColour2", {400, 240, 100, 20});
    FieldTarget* plain = addTarget(rootView());
    plain->updateInspector();

    EXPECT_TRUE(shown("*i*CtrlColour0"));
    EXPECT_EQ(rowText("*i*CtrlColour0"), "no colour object");
    for (const char* hidden : {"*i*CtrlColour1", "*i*CtrlColour2"})
    {
        EXPECT_FALSE(row(hidden)->isVisible()) << hidden;
        EXPECT_EQ(row(hidden)->getLayerMask(), 4u) << hidden;
    }
    EXPECT_FALSE(colourView->isVisible());
    EXPECT_EQ(colourView->colour, nullptr);
    EXPECT_EQ(colourPane->getBounds().h, 20.0f) << "one row";
    // The rider's own 20 plus the 20 of the single remaining row.
    EXPECT_EQ(colourRider->getBounds().h, 40.0f);
    EXPECT_EQ(colourPane->getBounds().y, 30.0f) << "20 below the rider's top";
}

TEST_F(InspectorTest, MissingRowsAreClonedBelowThePreviousOne)
{
    // Three colour slots against one existing row: rows 1 and 2 must be cloned.
    FieldTarget* coloured = addTarget(rootView(), 3);
    coloured->setColour(viewMan.findColour("orange"), 2);
    // Capture starts before the update, because the clone message is written during it.
    startLogCapture();
    coloured->updateInspector();

    const char* rows[] = {"*i*CtrlColour0", "*i*CtrlColour1", "*i*CtrlColour2"};
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        ASSERT_NE(row(rows[slot]), nullptr) << rows[slot];
        EXPECT_TRUE(shown(rows[slot])) << rows[slot];
        // Rows land at y 30, 50 and 70. Row 0 itself started at 200, so its 30 proves that the
        // rows travel with the pane.
        EXPECT_EQ(row(rows[slot])->getBounds().y, 30.0f + 20.0f * float(slot)) << "moved with the pane";
    }
    EXPECT_EQ(rowText("*i*CtrlColour2"), "orange");
    EXPECT_EQ(row("*i*CtrlColour3"), nullptr) << "no row beyond the slots";
    EXPECT_NE(capturedLog().find("creating clone!"), std::string::npos);

    auto* thirdView = dynamic_cast<ColourViewStandIn*>(row("*i*Ctrl_Co3"));
    ASSERT_NE(thirdView, nullptr);
    EXPECT_EQ(thirdView->slot, 2);
    EXPECT_EQ(thirdView->colour, viewMan.findColour("orange"));
    EXPECT_TRUE(thirdView->isVisible());

    EXPECT_EQ(colourPane->getBounds().h, 60.0f);
    // 20 for the rider plus three rows of 20.
    EXPECT_EQ(colourRider->getBounds().h, 80.0f);

    // A colour set through message 108 shows at once.
    coloured->receiveMessage(&viewMan, ZQ_Message_ColourChosen, 1, viewMan.findColour("red"));
    EXPECT_EQ(coloured->getColour(1), viewMan.findColour("red"));
    // There is no second updateInspector call: the message alone has to refresh the row.
    EXPECT_EQ(rowText("*i*CtrlColour1"), "red");
}

TEST_F(InspectorTest, ARiderClosedOrOverAClosedPaneStaysOneRowHigh)
{
    FieldTarget* coloured = addTarget(rootView(), 3);
    auto* rider = dynamic_cast<ZQ_View_Pane*>(colourRider);
    rider->addLayer();
    rider->addLayer();
    // Selecting layer 1 closes the rider. Its height must then leave out the pane below, while the
    // pane keeps its full three rows.
    rider->selectLayer(1);
    // Asserted so that a failed layer switch is not mistaken for a wrong height.
    ASSERT_EQ(rider->getCurrentLayer(), 1);
    coloured->updateInspector();
    EXPECT_EQ(colourRider->getBounds().h, 20.0f);
    EXPECT_EQ(colourPane->getBounds().h, 60.0f);

    rider->selectLayer(0);
    // With the rider open again, a pane whose current layer is named "-" counts as closed, and the
    // rider again shrinks to its own 20.
    dynamic_cast<ZQ_View_Pane*>(colourPane)->setLayerName(0, "-");
    coloured->updateInspector();
    EXPECT_EQ(colourRider->getBounds().h, 20.0f);
}

TEST_F(InspectorTest, TheControlSectionEditsTheNameAndEveryProperty)
{
    ZQ_ViewControl* propsRider = addPane(root(), "*i*CtrlRider", {10, 10, 150, 20});
    ZQ_ViewControl* props = addPane(root(), "*i*CtrlProps", {10, 30, 150, 20});
    addField(props, "*i*CtrlName", {10, 30, 100, 20});
    // Just the name row and property row 2 are supplied. Rows 0 and 1 have to be cloned between
    // them, while row 2 is one more than the target has properties.
    addField(props, "*i*CtrlProperty2", {10, 90, 100, 20});
    FieldTarget* target = addTarget(rootView());
    target->setName("Knobby");
    target->updateInspector();

    EXPECT_EQ(rowText("*i*CtrlName"), "Knobby");
    EXPECT_EQ(rowText("*i*CtrlProperty0"), "2.00");
    EXPECT_EQ(rowText("*i*CtrlProperty1"), "NO");
    // The name row is at 30, property 0 at 50 and property 1 at 70.
    EXPECT_EQ(row("*i*CtrlProperty1")->getBounds().y, 70.0f);
    EXPECT_TRUE(shown("*i*CtrlProperty1"));
    EXPECT_FALSE(shown("*i*CtrlProperty2")) << "more rows than properties";
    // Three shown rows of 20, the name and two properties; the hidden row adds nothing. The rider
    // adds its own 20 to reach 80.
    EXPECT_EQ(props->getBounds().h, 60.0f);
    EXPECT_EQ(propsRider->getBounds().h, 80.0f);

    // The name row renames the control in place, within the name's room.
    auto* nameRow = dynamic_cast<ZQ_View_EditMenus*>(row("*i*CtrlName"));
    // The double click opens the text entry that commitTextInput closes, so it has to come before
    // it; typed holds the text the test enters in between.
    nameRow->mouseDoubleClick({1, 1}, 0);
    viewMan.typed = "Dial";
    viewMan.commitTextInput();
    EXPECT_STREQ(target->getName(), "Dial");
}

TEST_F(InspectorTest, SelectingAControlInEditModeShowsItInTheInspector)
{
    // Nothing here calls updateInspector: the press and release at 310,310 must both select the
    // target and fill the rows.
    FieldTarget* coloured = addTarget(rootView(), 2);
    coloured->setColour(viewMan.findColour("green"), 0);
    viewMan.setFirstClick(false);
    viewMan.handleMouseDown({310, 310}, 0);
    viewMan.handleMouseUp({310, 310});
    EXPECT_TRUE(coloured->isSelected());
    EXPECT_EQ(rowText("*i*CtrlColour0"), "green");
    EXPECT_TRUE(shown("*i*CtrlColour1"));
}
} // namespace

namespace
{
TEST_F(EditorToolsTest, AnInspectorPanelReadFromAScriptGrowsItsRows)
{
    // The script names this root as parent, so it needs its name before the script is loaded.
    root()->setName("editRootControl");
    viewMan.loadSetupFromText(
        "CONTROL type='Pane' name='*i*ColoursRider' bounds='400.00 10.00 150.00 20.00' parent='editRootControl'\n"
        "CONTROL type='Pane' name='*i*CtrlColours' bounds='400.00 40.00 150.00 20.00' parent='editRootControl'\n"
        "CONTROL type='EditMenus' name='*i*CtrlColour0' bounds='0.00 0.00 100.00 20.00' parent='*i*CtrlColours'\n"
        "PROPERTY control='*i*CtrlColour0' name='iterate' id='1' value='yes'\n",
        0, nullptr);
    // Two slots but one scripted row, so the second row must come from cloning.
    FieldTarget* coloured = addTarget(rootView(), 2);
    coloured->setColour(viewMan.findColour("blue"), 1);
    coloured->updateInspector();

    auto* second = dynamic_cast<ZQ_View_EditMenus*>(findNamedNode(root(), "*i*CtrlColour1"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getDisplayText(), "blue");
    EXPECT_TRUE(second->isVisible());
    // The script sets iterate on row 0 alone, so a clone built from defaults would fail here.
    EXPECT_TRUE(second->isIterate()) << "a clone keeps the field's attributes";
    // Rider top 10, rider height 20 and one row of 20 above it give 50; the pane's scripted y of
    // 40 no longer counts.
    EXPECT_EQ(second->getBounds().y, 50.0f);
}
} // namespace
