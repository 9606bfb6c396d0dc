// The gallery's "Selectors and trees" page: the segment selector in rows and in 2x2 with round pinched
// handles, patterns on all four rows, a meter's column lit and a hovered handle; and a node view on the
// stack graphic a graphic control edits, with a folder, a hidden layer and a selected one; at GUI scale 1
// and 2. Then the node view used there: its eye and renaming.
#include "engine/ZQ_AudioObject.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_ViewGraphicControl.h"
#include "gui/controls/ZQ_View_NodeView.h"
#include "gui/editors/ZQ_View_SegmentSelector.h"
#include "gui/graphics/ZQ_View_StackElement.h"
#include "gui/graphics/ZQ_View_StackGraphic.h"
#include "support/CapturedLog.h"
#include "support/ViewsTestProduct.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A script cannot say which stack a graphic control edits: the user chooses it in the control's menu,
// which gives the attached node view the stack's tree.
void showStackTree(EditorFixture& editor)
{
    auto* control = dynamic_cast<ZQ_ViewGraphicControl*>(editor.findControl("galleryStackView"));
    auto* tree = dynamic_cast<ZQ_View_NodeView*>(editor.findControl("galleryNodeView"));
    ASSERT_NE(control, nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(control->getClientNodeView(), tree);
    const ZQ_Rect& b = control->getBounds();
    editor.chooseInNextMenu({"galleryStack"});
    editor.click(b.x + b.w / 2.0f, b.y + b.h / 2.0f, 2);
    ZQ_View_StackGraphic* stack = control->getEditedStack();
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(tree->getRoot(), stack->getRoot());
    auto* folder = dynamic_cast<ZQ_View_StackElement*>(stack->getRoot()->find("Badges"));
    auto* hidden = dynamic_cast<ZQ_View_StackElement*>(stack->getRoot()->find("Right badge"));
    auto* selected = dynamic_cast<ZQ_View_StackElement*>(stack->getRoot()->find("Bar"));
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(selected, nullptr);
    folder->setOpen(true);
    hidden->setHidden(true);
    selected->setSelected(true);
}

void showPage(EditorFixture& editor, float guiScale)
{
    startLogCapture();
    openGallery(editor, "Selectors and trees", guiScale);
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("gallery.txt:"), std::string::npos) << log;
    auto* rows = dynamic_cast<ZQ_View_SegmentSelector*>(editor.findControl("gallerySelRows"));
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(editor.findControl("gallerySel2x2"), nullptr);
    const std::pair<const char*, float> masks[] = {{"SA", 0x55}, {"SB", 0x0F}, {"SC", 0x81}, {"SD", 0xF6}};
    for (const auto& [key, mask] : masks)
        editor.setValue("SegSel", key, mask);
    ZQ_AudioObject* module = editor.getAudioMan().findModule("SegSel");
    ASSERT_NE(module, nullptr);
    // Row 2 plays column 5, the others column 0.
    *static_cast<float*>(module->getParameterPointer(5)) = 5.0f;
    editor.tick(8);
    const ZQ_Rect hovered = rows->getCellRect(2, 2, false);
    showStackTree(editor);
    editor.drag(hovered.x + hovered.w / 2.0f, hovered.y + hovered.h / 2.0f);
    editor.getViewMan().repaintAll();
}
} // namespace

TEST(SegmentSelectorGalleryTest, ThePageWithBothLayoutsAndAStackTreeMatchesItsPictures)
{
    for (const int32_t scale : {1, 2})
    {
        SCOPED_TRACE(scale);
        ViewsEditor page;
        showPage(page.editor, float(scale));
        EXPECT_TRUE(page.editor.matchesPicture("gallery-Selectors-x" + std::to_string(scale), 1));
    }
}

// On the page as a user meets it: the node view's eye takes a layer out of the graphic the control
// shows, and a folder's name is changed by a double click and typing.
TEST(SegmentSelectorGalleryTest, TheNodeViewsEyeHidesALayerInTheGraphicAndAFolderIsRenamed)
{
    ViewsEditor page;
    EditorFixture& editor = page.editor;
    showPage(editor, 1.0f);
    auto* control = dynamic_cast<ZQ_ViewGraphicControl*>(editor.findControl("galleryStackView"));
    ZQ_ViewControl* nodeView = editor.findControl("galleryNodeView");
    ASSERT_TRUE(control && nodeView);
    const ZQ_Rect graphic = control->getBounds(), tree = nodeView->getBounds();
    ZQ_View_StackGraphic* stack = control->getEditedStack();
    ASSERT_NE(stack, nullptr);
    // The lines below the 24-unit header, 40 apart: Bar, Badges, Left badge, Right badge.
    const auto lineY = [&tree](int line) { return tree.y + 24.0f + 40.0f * float(line) + 20.0f; };
    const auto shown = [&editor](float x, float y)
    {
        editor.getViewMan().repaintAll();
        return ViewsTest::pixelAt(editor, int32_t(x), int32_t(y));
    };
    // The left badge's centre in the graphic: its layer's bounds (70, 60, 80, 80) in the control.
    const float badgeX = graphic.x + 110.0f, badgeY = graphic.y + 100.0f;
    ASSERT_TRUE(ViewsTest::near(shown(badgeX, badgeY), 0xFFE07040u));

    editor.advanceClock(1000);
    editor.click(tree.x + 20.0f, lineY(2));
    EXPECT_TRUE(dynamic_cast<ZQ_View_StackElement*>(stack->getRoot()->find("Left badge"))->isHidden());
    EXPECT_TRUE(ViewsTest::near(shown(badgeX, badgeY), 0xFF3C6E9Eu)) << "the plate below shows";

    editor.advanceClock(1000);
    editor.doubleClick(tree.x + 110.0f, lineY(1));
    editor.type("Round");
    editor.key(0x0D);
    EXPECT_NE(stack->getRoot()->find("Round"), nullptr);
    EXPECT_EQ(stack->getRoot()->find("Badges"), nullptr);
}
