#include "EditorToolsTestSupport.h"

#include "gui/core/ZQ_UndoObject.h"
#include "support/CapturedLog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
class RootViewTest : public EditorToolsTest
{
  protected:
    uint32_t pixelAt(int32_t x, int32_t y) const
    {
        return context.getPixels()[size_t(y) * size_t(context.getWidth()) + size_t(x)];
    }
    void paintRoot()
    {
        context.resize(600, 400);
        context.beginDraw();
        rootView()->drawEditDecoration(&context);
        rootView()->drawForeground(&context);
    }
    void chooseInRootMenu(const char* entry)
    {
        viewMan.menuChoice = entry;
        rootView()->buildEditMenu({5, 5}, true);
    }

    PlatformTestContext context;
};

TEST_F(RootViewTest, TheGridPullsPointsJustPastALineBackOntoIt)
{
    rootView()->setGridSpacing(20);
    ZQ_Point offset;
    EXPECT_FALSE(rootView()->snapToGrid({47, 47}, offset)) << "the grid is off";
    EXPECT_EQ(viewMan.snapToGrid({47, 47}).x, 47.0f);

    rootView()->setGridOn(true);
    const struct
    {
        float coordinate;
        float snapped;
    } cases[] = {
        {47, 40}, // 7 past the line
        {49, 49}, // 9 past: too far
        {59, 59}, // just before the next line: never moved forward
        {40, 40}, {60, 60}, {7.5f, 0}, {-3, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(viewMan.snapToGrid({c.coordinate, 101}).x, c.snapped) << c.coordinate;
        EXPECT_EQ(viewMan.snapToGrid({101, c.coordinate}).y, c.snapped) << c.coordinate;
    }

    // An edit-mode move lands on the grid.
    auto* control = new InputControl(&viewMan, {100, 100, 40, 20});
    rootView()->addChildControl(control);
    viewMan.setFirstClick(false);
    viewMan.handleMouseDown({110, 110}, 0);
    viewMan.handleMouseDrag({137, 110});
    EXPECT_EQ(control->getBounds().x, 120.0f);
    viewMan.handleMouseDrag({139, 110});
    EXPECT_EQ(control->getBounds().x, 129.0f);
    viewMan.handleMouseUp({139, 110});
}

TEST_F(RootViewTest, InEditModeTheInsideIsLightGreyWithTheGridOnTop)
{
    rootView()->setEditFlags(rootView()->getEditFlags() & ~ZQ_ViewControl::editMode);
    paintRoot();
    EXPECT_EQ(pixelAt(300, 200), 0xFF000000u) << "nothing is drawn outside edit mode";

    rootView()->setEditFlags(rootView()->getEditFlags() | ZQ_ViewControl::editMode);
    paintRoot();
    EXPECT_EQ(pixelAt(300, 200), 0xFFE0E0E0u);
    EXPECT_EQ(pixelAt(20, 30), 0xFFE0E0E0u) << "no grid while it is off";

    rootView()->setGridOn(true);
    paintRoot();
    const uint32_t minor = pixelAt(20, 30);
    const uint32_t major = pixelAt(80, 30);
    EXPECT_NE(minor, 0xFFE0E0E0u);
    EXPECT_GT(major & 0xFFu, minor & 0xFFu) << "every fourth line is stronger (more blue)";
    EXPECT_GT(minor & 0xFFu, 0xE0u);
    EXPECT_EQ(pixelAt(30, 30), 0xFFE0E0E0u);
    EXPECT_EQ(pixelAt(30, 60), minor) << "horizontal lines are spaced the same";
}

// The timer redraws the root without clearing what lay under it: its frame must come out the same
// however often it was drawn.
TEST_F(RootViewTest, TheEditFrameLooksTheSameAfterAnyNumberOfRedraws)
{
    rootView()->setEditFlags(rootView()->getEditFlags() | ZQ_ViewControl::editMode);
    paintRoot();
    const uint32_t corner = pixelAt(0, 0), top = pixelAt(300, 0), inside = pixelAt(300, 200);
    EXPECT_NE(top, inside) << "the frame shows";
    for (int redraw = 0; redraw < 3; ++redraw) rootView()->drawEditDecoration(&context);
    EXPECT_EQ(pixelAt(0, 0), corner);
    EXPECT_EQ(pixelAt(300, 0), top);
    EXPECT_EQ(pixelAt(599, 200), pixelAt(0, 200));
    EXPECT_EQ(pixelAt(300, 200), inside);
}

TEST_F(RootViewTest, TheEditMenuSwitchesGridCloningAndEditMode)
{
    // Controls start in edit mode: the editor's mode follows once it was left.
    viewMan.setEditMode(false);
    viewMan.setEditMode(true);
    ASSERT_TRUE(viewMan.isEditMode());

    // Choosing a spacing while the grid is off changes it without a redraw.
    const int32_t redraws = rootView()->getRedrawCount();
    chooseInRootMenu("Grid Spacing > 12px");
    EXPECT_EQ(rootView()->getGridSpacing(), 12);
    EXPECT_EQ(rootView()->getRedrawCount(), redraws);
    chooseInRootMenu("show Grid");
    EXPECT_TRUE(rootView()->isGridOn());
    EXPECT_TRUE(viewMan.lastMenu().entry("Grid Spacing > 12px")->isChecked());
    EXPECT_EQ(viewMan.snapToGrid({15, 0}).x, 12.0f);

    startLogCapture();
    chooseInRootMenu("Cloning > Param +3");
    EXPECT_EQ(viewMan.getCloneMode(), 3);
    EXPECT_NE(capturedLog().find("cloning mode Param +3"), std::string::npos);
    chooseInRootMenu("First Click");
    EXPECT_FALSE(viewMan.isFirstClick());

    chooseInRootMenu("check out");
    EXPECT_FALSE(viewMan.isEditMode());
    const auto& texts = viewMan.lastMenu().texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "check out"), 1);
    chooseInRootMenu("back to edit");
    EXPECT_TRUE(viewMan.isEditMode());
    const auto& after = viewMan.lastMenu().texts();
    EXPECT_EQ(std::count(after.begin(), after.end(), "back to edit"), 1) << "read before the switch back";
    EXPECT_EQ(std::count(after.begin(), after.end(), "save changes"), 0);
    EXPECT_TRUE(viewMan.lastMenu().entry("Cloning > Param +3")->isChecked());
}

TEST_F(RootViewTest, AShortcutEntryActsAsItsKeys)
{
    viewMan.setEditorEnabled(true);
    auto* control = new InputControl(&viewMan, {100, 100, 40, 20});
    rootView()->addChildControl(control);
    viewMan.selectControl(control, true);
    control->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false);
    control->moveBy(30, 0, false, false);
    viewMan.commitUndoStep();

    chooseInRootMenu("Undo");
    EXPECT_EQ(control->getBounds().x, 100.0f);
    chooseInRootMenu("Redo");
    EXPECT_EQ(control->getBounds().x, 130.0f);

    startLogCapture();
    chooseInRootMenu("Inspector");
    EXPECT_NE(capturedLog().find("fake inspector i pressed"), std::string::npos);
}

TEST_F(RootViewTest, TheGridKeySwitchesTheGridAndReportsItInTheStatus)
{
    viewMan.setEditorEnabled(true);
    EXPECT_TRUE(viewMan.handleKeyEvent('g', 0, "g"));
    EXPECT_TRUE(rootView()->isGridOn());
    const ZQ_StatusInfo* status = viewMan.getStatusInfo(0);
    EXPECT_STREQ(status->parameterName, "Grid ON");
    EXPECT_STREQ(status->text, "pix: 20");
    EXPECT_TRUE(viewMan.isStatusInfoShown(0));
    viewMan.handleKeyEvent('g', 0, "g");
    EXPECT_FALSE(rootView()->isGridOn());
    EXPECT_STREQ(status->parameterName, "Grid OFF");
}

TEST_F(RootViewTest, OutsideEditModeTheRootWritesItsPropertiesAnyway)
{
    rootView()->setEditFlags(rootView()->getEditFlags() & ~ZQ_ViewControl::editMode);
    rootView()->setPrototype(root());
    char* bytes = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&bytes, &size);
    startLogCapture();
    rootView()->receiveMessage(&viewMan, ZQ_Message_WriteProperties, 0, file);
    std::fclose(file);
    const std::string written(bytes, size);
    std::free(bytes);
    EXPECT_NE(written.find("name='prototype'"), std::string::npos) << written;
    EXPECT_NE(capturedLog().find("RootControl outputs properties anyway :-p"), std::string::npos);
}

TEST_F(RootViewTest, TheViewInitialisedMessageBindsTheToolFieldsToTheRootsValues)
{
    ZQ_View_EditMenus* spacing = addField(root(), "*i*GridMenu");
    ZQ_View_EditMenus* gridSwitch = addField(root(), "*i*GridSwitch");
    ZQ_View_EditMenus* width = addField(root(), "*i*TF_w");
    ZQ_View_EditMenus* count = addField(root(), "*i*CloneArray");
    rootView()->receiveMessage(&viewMan, ZQ_Message_ViewInitialized, 0, nullptr);

    EXPECT_EQ(spacing->getShownValue(), 20);
    spacing->mouseWheel(40, 0);
    EXPECT_EQ(rootView()->getGridSpacing(), 32) << "held inside 8..32";
    gridSwitch->mouseDown({1, 1}, 0);
    EXPECT_TRUE(rootView()->isGridOn());
    EXPECT_EQ(gridSwitch->getDisplayText(), "on");
    width->mouseWheel(-100, 0);
    EXPECT_EQ(rootView()->getTransformWidth(), 25);
    count->mouseWheel(-3, 0);
    EXPECT_EQ(rootView()->getCloneArrayCount(), 5);

    // The fields let go of the old root view's values when it is replaced.
    viewMan.resetRootControl();
    EXPECT_EQ(spacing->getTarget(), nullptr);
    spacing->mouseWheel(1, 0);
    spacing->timer();
    EXPECT_EQ(rootView()->getGridSpacing(), 20);
}

TEST_F(RootViewTest, TheTransformKeyBindsTheCloneModeField)
{
    viewMan.setEditorEnabled(true);
    ZQ_ViewControl* tools = viewMan.createControl("Pane", nullptr);
    tools->setName("*i*XFormTools");
    root()->addChildControl(tools);
    ZQ_View_EditMenus* mode = addField(tools, "*i*CloneMode");
    EXPECT_TRUE(viewMan.handleKeyEvent('x', 0, "x"));

    mode->mouseDown({1, 1}, 0);
    const auto& offered = viewMan.lastMenu().texts();
    ASSERT_EQ(offered.size(), size_t(ZQ_RootView::numCloneModes));
    EXPECT_EQ(offered.front(), "empty instance");
    EXPECT_EQ(offered.back(), "next Module");
    viewMan.menuChoice = "Param +2";
    mode->mouseDown({1, 1}, 0);
    EXPECT_EQ(viewMan.getCloneMode(), 2);
    EXPECT_EQ(mode->getDisplayText(), "Param +2");
}
} // namespace
