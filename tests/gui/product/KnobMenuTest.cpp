// The knob's right-click menu in the product, out of learn mode: the entries it offers for Feedback.
#include "ProductEditor.h"

#include "gui/controls/ViewsTestSupport.h"
#include "gui/core/ZQ_ViewControl.h"
#include "platform/ZQ_ModifierKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(KnobMenuTest, FeedbackOffersLockAndNoEmptyAssignSubmenu)
{
    EditorFixture editor;
    ProductEditor::open(editor);
    ProductEditor::startUp(editor, 1.0f);
    ZQ_ViewControl* feedback = editor.findControl("FBM");
    ASSERT_NE(feedback, nullptr);
    const ZQ_Rect b = feedback->getBounds();
    // ZOF2 has no meta parameters: nothing can be assigned to Feedback.
    const auto shown = ViewsTest::shownMenu(
        editor, [&] { editor.click(b.x + b.w / 2.0f, b.y + b.h / 2.0f, modifierSecondary); });
    EXPECT_EQ(ViewsTest::texts(shown), std::vector<std::string>{"Lock"});
}
