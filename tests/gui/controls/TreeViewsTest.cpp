// The tree views in the editor: a node view over stack layers and a tree graph over the controls.
#include "gui/controls/ZQ_View_NodeView.h"
#include "gui/controls/ZQ_View_TreeGraph.h"
#include "gui/core/editing/ZQ_ControlScriptWriter.h"
#include "gui/graphics/ZQ_View_StackFolder.h"
#include "gui/graphics/ZQ_View_StackImage.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"
#include "support/WrittenText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Named, as the unity build joins this file with others.
namespace TreeViewsTests
{
// Both views at 10, 10 with room for ten lines of 40 below their 24-unit header.
const char* const script =
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 460.00' parent='root'\n"
    "CONTROL type='NodeView' name='Tree' bounds='10.00 10.00 200.00 424.00' parent='Main'\n"
    "CONTROL type='TreeGraph' name='Outline' bounds='220.00 10.00 200.00 424.00' parent='Main'\n"
    "CONTROL type='Label' name='First' bounds='440.00 10.00 40.00 20.00' parent='Main'\n"
    "CONTROL type='Label' name='Second' bounds='440.00 40.00 40.00 20.00' parent='Main'\n";

constexpr float eyeX = 30.0f;
constexpr float nameX = 120.0f;
constexpr float bandX = 200.0f;

// The centre of a line; offset moves it within the line (-20..20).
float lineY(int line, float offset = 0.0f)
{
    return 10.0f + 24.0f + 40.0f * float(line) + 20.0f + offset;
}

std::string namesOf(ZQ_Tree* parent)
{
    std::string names;
    for (ZQ_Tree* node = parent->getFirstChild(); node; node = node->getNext())
        names += std::string(names.empty() ? "" : ",") + node->getName();
    return names;
}

class NodeViewTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.writeScript(script);
        editor.open(600, 460);
        tree = dynamic_cast<ZQ_View_NodeView*>(editor.findControl("Tree"));
        ASSERT_NE(tree, nullptr);
        root->setName("Stack");
    }
    void TearDown() override
    {
        if (tree) tree->setRootNode(nullptr);
    }

    template <class Element = ZQ_View_StackImage> Element* addTo(ZQ_View_StackElement* parent, const char* name)
    {
        auto* element = new Element();
        element->setName(name);
        parent->add(element);
        return element;
    }
    std::vector<ZQ_View_StackImage*> images(int count)
    {
        std::vector<ZQ_View_StackImage*> made;
        const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
        for (int i = 0; i < count; ++i)
            made.push_back(addTo(root.get(), names[i]));
        tree->setRootNode(root.get());
        return made;
    }
    // A gesture a second after the last, so that no two presses make a double click.
    void dragLine(float x, float fromY, float toY, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.press(x, fromY, modifiers);
        editor.drag(x, (fromY + toY) / 2.0f);
        editor.drag(x, toY);
        editor.release(x, toY);
    }

    EditorFixture editor;
    ZQ_View_NodeView* tree = nullptr;
    std::unique_ptr<ZQ_View_StackFolder> root = std::make_unique<ZQ_View_StackFolder>();
};

TEST_F(NodeViewTest, AnEmptyRootListsNothingAndAPressBelowTheLinesClearsTheSelection)
{
    tree->setRootNode(root.get());
    EXPECT_EQ(tree->nodeAtY(0.0f, nullptr), nullptr);

    const std::vector<ZQ_View_StackImage*> layers = images(2);
    layers[1]->setSelected(true);
    editor.click(nameX, lineY(5));
    EXPECT_FALSE(layers[1]->isSelected());
    EXPECT_EQ(tree->getMode(), ZQ_TreeLineView::modeHiding);
}

TEST_F(NodeViewTest, TheEyePaintsHiddenOrShownOverTheLinesDraggedAcross)
{
    const std::vector<ZQ_View_StackImage*> layers = images(4);
    dragLine(eyeX, lineY(0), lineY(2));
    EXPECT_TRUE(layers[0]->isHidden());
    EXPECT_TRUE(layers[1]->isHidden());
    EXPECT_TRUE(layers[2]->isHidden());
    EXPECT_FALSE(layers[3]->isHidden());

    dragLine(eyeX, lineY(1), lineY(3));
    EXPECT_TRUE(layers[0]->isHidden()) << "a press on a hidden one shows only the lines dragged over";
    EXPECT_FALSE(layers[1]->isHidden());
    EXPECT_FALSE(layers[2]->isHidden());
    EXPECT_FALSE(layers[3]->isHidden());
}

TEST_F(NodeViewTest, PressingNamesSelectsAndModifierPaintingAddsOrRemoves)
{
    const std::vector<ZQ_View_StackImage*> layers = images(4);
    layers[3]->setSelected(true);
    editor.advanceClock(1000);
    editor.click(nameX, lineY(0));
    EXPECT_TRUE(layers[0]->isSelected());
    EXPECT_FALSE(layers[3]->isSelected()) << "a plain press selects the one line";

    dragLine(nameX, lineY(1), lineY(2), 1);
    EXPECT_TRUE(layers[0]->isSelected());
    EXPECT_TRUE(layers[1]->isSelected());
    EXPECT_TRUE(layers[2]->isSelected());

    dragLine(nameX, lineY(1), lineY(2), 1);
    EXPECT_FALSE(layers[1]->isSelected());
    EXPECT_FALSE(layers[2]->isSelected());
}

TEST_F(NodeViewTest, AReleaseInALinesLowerHalfInsertsAfterItAndInItsUpperHalfBefore)
{
    images(4);
    startLogCapture();
    dragLine(nameX, lineY(0), lineY(2, 10));
    std::string log = capturedLog();
    EXPECT_EQ(namesOf(root.get()), "B,C,A,D");
    EXPECT_NE(log.find("inserting after C"), std::string::npos) << log;

    startLogCapture();
    dragLine(nameX, lineY(3), lineY(0, -10));
    log = capturedLog();
    EXPECT_EQ(namesOf(root.get()), "D,B,C,A");
    EXPECT_NE(log.find("inserting before B"), std::string::npos) << log;
    EXPECT_EQ(tree->getTarget(), nullptr);
}

TEST_F(NodeViewTest, ANodeDroppedOnItselfOrAFolderIntoItsDescendantStaysWhereItWas)
{
    images(2);
    auto* folder = addTo<ZQ_View_StackFolder>(root.get(), "Folder");
    folder->setOpen(true);
    addTo(folder, "Inner");
    tree->setRootNode(root.get());

    startLogCapture();
    dragLine(nameX, lineY(1), lineY(1, 10));
    EXPECT_NE(capturedLog().find("Collision: on same!"), std::string::npos);
    EXPECT_EQ(namesOf(root.get()), "A,B,Folder");

    startLogCapture();
    dragLine(nameX, lineY(2), lineY(3, 10));
    EXPECT_NE(capturedLog().find("Collision: on same!"), std::string::npos);
    EXPECT_EQ(namesOf(root.get()), "A,B,Folder");
    EXPECT_EQ(namesOf(folder), "Inner");
}

TEST_F(NodeViewTest, ALowerHalfReleaseOnAFolderMovesIntoIt)
{
    images(2);
    auto* empty = addTo<ZQ_View_StackFolder>(root.get(), "Empty");
    auto* full = addTo<ZQ_View_StackFolder>(root.get(), "Full");
    addTo(full, "Inner");
    tree->setRootNode(root.get());

    dragLine(nameX, lineY(0), lineY(2, 10));
    EXPECT_EQ(namesOf(empty), "A");
    dragLine(nameX, lineY(0), lineY(2, 10));
    EXPECT_EQ(namesOf(full), "B,Inner") << "the closed folder is the third line now";
    EXPECT_EQ(namesOf(root.get()), "Empty,Full");
}

TEST_F(NodeViewTest, FoldersOpenByTheirTriangleAndTheRightBandDrillsDownAndUpReturns)
{
    images(1);
    auto* folder = addTo<ZQ_View_StackFolder>(root.get(), "Folder");
    addTo(folder, "Inner");
    tree->setRootNode(root.get());
    EXPECT_EQ(tree->nodeAtY(80.0f, nullptr), nullptr) << "a closed folder lists no children";

    editor.click(10.0f + 40.0f + 5.0f, lineY(1));
    EXPECT_TRUE(folder->isOpen());
    int32_t depth = 0;
    EXPECT_EQ(tree->nodeAtY(80.0f, &depth), folder->getFirstChild());
    EXPECT_EQ(depth, 1);

    editor.advanceClock(1000);
    editor.click(bandX, lineY(1));
    EXPECT_EQ(tree->getRoot(), folder);
    EXPECT_EQ(tree->nodeAtY(0.0f, nullptr), folder->getFirstChild());

    editor.advanceClock(1000);
    editor.click(15.0f, 20.0f);
    EXPECT_EQ(tree->getRoot(), root.get());
}

TEST_F(NodeViewTest, TheWheelScrollsNoFurtherThanTheListing)
{
    images(5);
    editor.wheel(nameX, lineY(1), -1);
    EXPECT_EQ(tree->getScroll(), 0);

    for (int i = 0; i < 11; ++i)
        addTo(root.get(), "More");
    tree->setRootNode(root.get());
    editor.wheel(nameX, lineY(1), -1);
    EXPECT_EQ(tree->getScroll(), 1);
    editor.wheel(nameX, lineY(1), -5);
    EXPECT_EQ(tree->getScroll(), 6) << "16 nodes in room for 10";
    editor.wheel(nameX, lineY(1), 9);
    EXPECT_EQ(tree->getScroll(), 0);
}

TEST_F(NodeViewTest, ADoubleClickOnAFolderAndTypingRenamesIt)
{
    images(1);
    auto* folder = addTo<ZQ_View_StackFolder>(root.get(), "Folder");
    tree->setRootNode(root.get());
    editor.advanceClock(1000);
    editor.doubleClick(nameX, lineY(1));
    EXPECT_TRUE(tree->isRenamePending());
    editor.type("Drums");
    editor.key(0x0D);
    EXPECT_STREQ(folder->getName(), "Drums");
    EXPECT_FALSE(tree->isRenamePending());

    editor.advanceClock(1000);
    editor.doubleClick(nameX, lineY(0));
    EXPECT_FALSE(tree->isRenamePending()) << "only folders are renamed";
}

class TreeGraphTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.writeScript(script);
        editor.open(600, 460);
        outline = dynamic_cast<ZQ_View_TreeGraph*>(editor.findControl("Outline"));
        main = editor.findControl("Main");
        ASSERT_NE(outline, nullptr);
        // The edited script's own controls, as the GUI editor loads them (the run mode's are included).
        main->setOrigin(true, false, false);
        editor.getViewMan().setEditMode(true);
        main->setEditMode(true);
    }
    float x(float lx) const { return 220.0f + lx; }
    // The editor's own pointer goes to editing the controls in edit mode, so the gestures go straight to
    // the outline, as the editor's pane hands them on.
    void dragLine(float lx, float fromY, float toY)
    {
        if (outline->mouseDown({x(lx), fromY}, 0)) outline->mouseDrag({x(lx), toY}, 0);
        outline->mouseUp({x(lx), toY});
    }

    EditorFixture editor;
    ZQ_View_TreeGraph* outline = nullptr;
    ZQ_ViewControl* main = nullptr;
};

TEST_F(TreeGraphTest, ItListsTheEditRootsControlsAndADragReordersTheirDrawingAndScript)
{
    ASSERT_EQ(outline->getRoot(), editor.getViewMan().getEditRoot());
    ZQ_ViewControl* pane = outline->getRoot();
    if (pane != main) outline->setRoot(main);
    EXPECT_EQ(namesOf(main), "Tree,Outline,First,Second");
    EXPECT_EQ(outline->nodeAtY(120.0f, nullptr), editor.findControl("Second"));

    startLogCapture();
    dragLine(nameX, lineY(3), lineY(0, -10));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("inserting before Tree"), std::string::npos) << log;
    EXPECT_EQ(namesOf(main), "Second,Tree,Outline,First");
    const std::string written = writtenText([this](FILE* file) { ZQ_ControlScriptWriter::writeControls(main, file); });
    ASSERT_NE(written.find("name='First'"), std::string::npos) << written;
    EXPECT_LT(written.find("name='Second'"), written.find("name='First'")) << written;

    startLogCapture();
    dragLine(nameX, lineY(2), lineY(2, 5));
    EXPECT_NE(capturedLog().find("on same!"), std::string::npos);
    EXPECT_EQ(namesOf(main), "Second,Tree,Outline,First");
}

TEST_F(TreeGraphTest, ItsEyeHidesControlsInEditModeAndAPressBelowTheLinesDoesNothing)
{
    outline->setRoot(main);
    ZQ_ViewControl* first = editor.findControl("First");
    dragLine(eyeX, lineY(2), lineY(2));
    EXPECT_NE(first->getEditFlags() & ZQ_ViewControl::editHiddenInEditMode, 0u);

    editor.getViewMan().selectControl(first, false);
    startLogCapture();
    dragLine(nameX, lineY(3), lineY(3));
    const std::string log = capturedLog();
    EXPECT_TRUE(editor.findControl("Second")->isSelected()) << log;
    dragLine(nameX, lineY(7), lineY(7));
    EXPECT_TRUE(editor.findControl("Second")->isSelected());
    EXPECT_EQ(outline->getMode(), ZQ_TreeLineView::modeHiding);
}
} // namespace TreeViewsTests
