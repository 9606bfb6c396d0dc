// The graphic control in the editor: its menus build stacks that an attached node view shows, drags and
// the wheel edit the selected layers and the figures of its strips, and its script lines.
#include "gui/controls/ZQ_ViewGraphicControl.h"
#include "gui/controls/ZQ_View_NodeView.h"
#include "gui/graphics/ZQ_View_StackBlur.h"
#include "gui/graphics/ZQ_View_StackFolder.h"
#include "gui/graphics/ZQ_View_StackGraphic.h"
#include "gui/graphics/ZQ_View_StackImage.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"
#include "support/MenuInput.h"
#include "support/WrittenText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The control at 20, 20, 400 x 300: its top strip 20..60, its bottom strip 280..320.
const char* const graphicScript =
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root'\n"
    "CONTROL type='GraphicControl' name='GC' bounds='20.00 20.00 400.00 300.00' parent='Main'\n"
    "CONTROL type='NodeView' name='Tree' bounds='430.00 20.00 150.00 300.00' parent='Main'\n"
    "PROPERTY control='GC' name='clientNodeView' id='1' value='Tree'\n";

// The centre of a top-strip column (x, y, w, h, value), 80 units each.
ZQ_Point topColumn(int column)
{
    return {20.0f + 80.0f * float(column) + 40.0f, 40.0f};
}

class GraphicControlTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ZQ_Graphic::setGraphicsCounter(0);
        ZQ_View_StackElement::setElementCounter(1);
        editor.writeImage("Other/red.png", 20, 10, 0xFFFF0000u);
        editor.writeScript(graphicScript);
        editor.open();
        control = dynamic_cast<ZQ_ViewGraphicControl*>(editor.findControl("GC"));
        tree = dynamic_cast<ZQ_View_NodeView*>(editor.findControl("Tree"));
        ASSERT_NE(control, nullptr);
        ASSERT_NE(tree, nullptr);
    }

    // Each gesture a second after the last, so that no two presses make a double click.
    void choose(std::vector<std::string> texts)
    {
        editor.advanceClock(1000);
        editor.chooseInNextMenu(std::move(texts));
        editor.click(200, 150, 2);
    }

    // A stack of its own, chosen from the control's stack list: a root and images at the bounds.
    std::vector<ZQ_View_StackImage*> chooseStackOf(const std::vector<ZQ_Rect>& layers)
    {
        auto* stack = new ZQ_View_StackGraphic(&editor.getViewMan(), 0);
        editor.getViewMan().addGraphic(stack);
        auto* root = new ZQ_View_StackFolder();
        stack->setRoot(root);
        std::vector<ZQ_View_StackImage*> images;
        for (const ZQ_Rect& bounds : layers)
        {
            auto* image = new ZQ_View_StackImage();
            image->setBounds(bounds);
            root->add(image);
            image->setSelected(true);
            images.push_back(image);
        }
        choose({stack->getName()});
        EXPECT_EQ(control->getEditedStack(), stack);
        return images;
    }

    // The texts of the context menu, which then gets Escape.
    std::vector<std::string> shownMenuTexts()
    {
        std::vector<std::string> texts;
        editor.advanceClock(1000);
        editor.click(200, 150, 2);
        if (!editor.shownMenu()) return texts;
        const ZQ_ViewMan& viewMan = editor.getViewMan();
        for (int32_t i = 1; i <= viewMan.getMenuItemCount(); ++i)
            if (const char* text = viewMan.getMenuEntries()[i].text) texts.emplace_back(text);
        editor.closeMenu();
        return texts;
    }

    void dragBy(ZQ_Point from, float dx, float dy, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.press(from.x, from.y, modifiers);
        editor.drag(from.x + dx / 2, from.y + dy / 2);
        editor.drag(from.x + dx, from.y + dy);
        editor.release(from.x + dx, from.y + dy);
    }

    EditorFixture editor;
    ZQ_ViewGraphicControl* control = nullptr;
    ZQ_View_NodeView* tree = nullptr;
};
} // namespace

TEST_F(GraphicControlTest, TheTopStripShowsTheUnionOfTheSelectedImages)
{
    chooseStackOf({{10, 20, 30, 40}, {-5, 50, 4, 3}, {60, 0, 5, 5}});
    control->updateSelectionRecords();
    EXPECT_EQ(control->getSelectionBounds(), (ZQ_Rect{-5, 0, 70, 60}));
}

TEST_F(GraphicControlTest, ACtrlDragShrinksEveryLayerCentredUntilTheSmallestIsTenUnits)
{
    const std::vector<ZQ_View_StackImage*> images = chooseStackOf({{100, 100, 30, 40}, {0, 0, 14, 60}});
    // Far to the left and down: the width may shrink by 4 only, the height by 30.
    dragBy({200, 150}, -50, 30, 4);
    EXPECT_EQ(images[0]->getBounds(), (ZQ_Rect{102, 115, 26, 10}));
    EXPECT_EQ(images[1]->getBounds(), (ZQ_Rect{2, 15, 10, 30}));
    // With shift as well, both ways by the upward motion.
    dragBy({200, 150}, 0, -6, 4 | 1);
    EXPECT_EQ(images[1]->getBounds(), (ZQ_Rect{-1, 12, 16, 36}));
}

TEST_F(GraphicControlTest, DraggingOnTheTopStripChangesTheSelectionAndThePreview)
{
    struct Case
    {
        int column;
        float dy;
        ZQ_Rect bounds;
        float preview;
    };
    const std::vector<Case> cases = {
        {0, -5, {15, 20, 30, 40}, 0}, // x: up moves right
        {1, 5, {10, 25, 30, 40}, 0},  // y: down moves down
        {2, -5, {10, 20, 35, 40}, 0}, // w: up widens
        {3, -5, {10, 20, 30, 45}, 0}, // h: up heightens
        {4, -5, {10, 20, 30, 40}, 5}, // value: up raises
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.column);
        const std::vector<ZQ_View_StackImage*> images = chooseStackOf({{10, 20, 30, 40}});
        const float previewBefore = control->getPreviewValue();
        dragBy(topColumn(test.column), 0, test.dy);
        EXPECT_EQ(images[0]->getBounds(), test.bounds);
        EXPECT_FLOAT_EQ(control->getPreviewValue() - previewBefore, test.preview);
    }
}

TEST_F(GraphicControlTest, APlainDragMovesTheSelectionAndTheBottomStripEditsTheSelectedLayer)
{
    const std::vector<ZQ_View_StackImage*> images = chooseStackOf({{10, 20, 30, 40}});
    dragBy({200, 150}, 7, -3);
    EXPECT_EQ(images[0]->getBounds(), (ZQ_Rect{17, 17, 30, 40}));
    // Bottom strip: "Opacity", "Blendmode", "Name", 133 units each.
    const ZQ_ViewProperty* records = nullptr;
    ASSERT_EQ(control->getElementRecords(records), 3);
    dragBy({80, 300}, 0, -20);
    EXPECT_FLOAT_EQ(images[0]->getOpacity(), 100.0f);
    dragBy({80, 300}, 0, 30);
    EXPECT_FLOAT_EQ(images[0]->getOpacity(), 70.0f);
    editor.wheel(200, 300, 3);
    EXPECT_EQ(images[0]->getBlendMode(), 4);
}

TEST_F(GraphicControlTest, TheWheelMovesThePreviewWithinItsRangeAndNothingLastsOverX)
{
    const std::vector<ZQ_View_StackImage*> images = chooseStackOf({{10, 20, 30, 40}});
    const ZQ_Point value = topColumn(4);
    editor.wheel(value.x, value.y, 3);
    EXPECT_FLOAT_EQ(control->getPreviewValue(), 3.0f);
    editor.wheel(value.x, value.y, -10);
    EXPECT_FLOAT_EQ(control->getPreviewValue(), 0.0f);
    for (int i = 0; i < 40; ++i)
        editor.wheel(value.x, value.y, 3);
    EXPECT_FLOAT_EQ(control->getPreviewValue(), 100.0f);

    const ZQ_Point x = topColumn(0);
    editor.wheel(x.x, x.y, 5);
    control->updateSelectionRecords();
    EXPECT_EQ(images[0]->getBounds(), (ZQ_Rect{10, 20, 30, 40}));
    EXPECT_FLOAT_EQ(control->getSelectionBounds().x, 10.0f);
}

TEST_F(GraphicControlTest, TheMenuOffersLayersOnlyWhileAStackIsEdited)
{
    auto has = [](const std::vector<std::string>& texts, const char* text)
    { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    std::vector<std::string> texts = shownMenuTexts();
    EXPECT_TRUE(has(texts, "New Stack"));
    for (const char* text : {"Add New...", "New Folder", "Add Graphic"})
        EXPECT_FALSE(has(texts, text)) << text;

    choose({"New Stack"});
    texts = shownMenuTexts();
    for (const char* text : {"Add New...", "blur", "hsv", "texture", "New Folder", "Add Graphic", "New Stack", "Stack 1"})
        EXPECT_TRUE(has(texts, text)) << text;
}

TEST_F(GraphicControlTest, NewStackNewFolderAndBlurFromTheMenuBuildAStackTheNodeViewShows)
{
    choose({"New Stack"});
    ZQ_View_StackGraphic* stack = control->getEditedStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_STREQ(stack->getName(), "Stack 1");
    EXPECT_EQ(editor.getViewMan().findGraphicAnyPath("Stack 1"), stack);
    EXPECT_EQ(tree->getRoot(), stack->getRoot());

    choose({"New Folder"});
    auto* folder = dynamic_cast<ZQ_View_StackFolder*>(stack->getRoot()->getFirstChildElement());
    ASSERT_NE(folder, nullptr);
    EXPECT_NE(folder->getContext(), nullptr);
    EXPECT_EQ(stack->getSelectedElement(), folder);

    choose({"Add New...", "blur"});
    auto* layer = dynamic_cast<ZQ_View_StackImage*>(stack->getRoot()->getFirstChildElement());
    ASSERT_NE(layer, nullptr);
    auto* blur = dynamic_cast<ZQ_View_StackBlur*>(layer->getGraphic());
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(layer->getNext(), folder);
    EXPECT_EQ(stack->getSelectedElement(), layer);
    EXPECT_EQ(layer->getController(), control);
    EXPECT_EQ(editor.getViewMan().findGraphicAnyPath(blur->getName()), blur);

    choose({"Add New...", "glow"});
    EXPECT_EQ(stack->getRoot()->getFirstChildElement(), layer);

    choose({"Add Graphic", "Other", "red"});
    auto* red = dynamic_cast<ZQ_View_StackImage*>(stack->getRoot()->getFirstChildElement());
    ASSERT_NE(red, nullptr);
    EXPECT_STREQ(red->getName(), "red");
    // Centred in the control's size.
    EXPECT_EQ(red->getBounds(), (ZQ_Rect{190, 145, 20, 10}));
    EXPECT_EQ(red->getNext(), layer);
}

TEST_F(GraphicControlTest, TheEditMenuAttachesANodeView)
{
    auto* other = new ZQ_View_NodeView(&editor.getViewMan(), {0, 350, 50, 40});
    other->setName("Other Tree");
    editor.findControl("Main")->addChildControl(other);
    // A right click in edit mode opens the edit menu.
    control->setEditMode(true);
    choose({"Attach NodeView", "Other Tree"});
    EXPECT_EQ(control->getClientNodeView(), other);
    choose({"Attach NodeView", "Tree"});
    EXPECT_EQ(control->getClientNodeView(), tree);
}

TEST_F(GraphicControlTest, ItsScriptLinesKeepTheBlendModeAndTheNodeView)
{
    struct Case
    {
        const char* value;
        int32_t mode;
        const char* written;
    };
    const std::vector<Case> cases = {
        {"multiply", 2, "value='multiply'"}, {"7", 7, "value='colourdodge'"}, {"nonsense", -1, "value='-1'"},
        {"0", 0, nullptr},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.value);
        control->setProperty("blendMode", 0, test.value);
        EXPECT_EQ(control->getBlendMode(), test.mode);
        const std::string lines = writtenText(
            [&](FILE* file)
            {
                control->outputControl(file);
                control->outputProperties(file);
            });
        const size_t blend = lines.find("name='blendMode' id='0' ");
        if (test.written)
            EXPECT_NE(lines.find(std::string("name='blendMode' id='0' ") + test.written), std::string::npos) << lines;
        else
            EXPECT_EQ(blend, std::string::npos) << lines;
        EXPECT_NE(lines.find("\nPROPERTY control='GC' name='clientNodeView' id='1' value='Tree'"), std::string::npos);
    }

    testing::internal::CaptureStdout();
    control->setProperty("clientNodeView", 1, "Nobody");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WOOOPS... GC wants clientNodeView Nobody, but it doesn't exist...\n");
    EXPECT_EQ(control->getClientNodeView(), tree);
}

TEST_F(GraphicControlTest, EveryDrawLogsItsDuration)
{
    startLogCapture();
    editor.getViewMan().repaintAll();
    const std::string log = capturedLog();
    EXPECT_NE(log.find("GraphicControl::draw took "), std::string::npos) << log;
    EXPECT_NE(log.find(" Microseconds\n"), std::string::npos);
}

TEST_F(GraphicControlTest, TheAttachedNodeViewListsTheLayersAndItsEyeHidesOneInTheGraphic)
{
    const std::vector<ZQ_View_StackImage*> images = chooseStackOf({{10, 20, 30, 40}, {60, 0, 5, 5}});
    EXPECT_EQ(tree->nodeAtY(0.0f, nullptr), images[0]);
    EXPECT_EQ(tree->nodeAtY(40.0f, nullptr), images[1]);
    // As the layers the control adds itself, they report their changes to it.
    for (ZQ_View_StackImage* image : images)
        image->setController(control);

    startLogCapture();
    editor.advanceClock(1000);
    // The eye of the first line: the tree at 430, 20 under its 24-unit header.
    editor.click(450.0f, 64.0f);
    const std::string log = capturedLog();
    EXPECT_TRUE(images[0]->isHidden());
    EXPECT_FALSE(images[1]->isHidden());
    EXPECT_NE(log.find("ZQ_ViewGraphicControl::StackHasChanged()"), std::string::npos) << log;
}
