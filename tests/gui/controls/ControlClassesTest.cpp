// The control library's classes replace their placeholders in the editor, and a class registered while
// an editor is open is what new controls of its type become.
#include "gui/controls/ZQ_GuiControls.h"
#include "gui/core/ZQ_PlaceholderControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "support/EditorFixture.h"
#include "support/TestPlatformViewMan.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class LateControl : public TestControl
{
  public:
    using TestControl::TestControl;
    static ZQ_ViewControl* create(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds)
    {
        return new LateControl(viewMan, bounds);
    }
};

std::unique_ptr<ZQ_ViewControl> make(EditorFixture& editor, const char* typeName)
{
    return std::unique_ptr<ZQ_ViewControl>(editor.getViewMan().createControl(typeName, nullptr));
}
} // namespace

TEST(ControlClassesTest, EveryRowNamesABuiltInTypeAndReplacesItsPlaceholder)
{
    EditorFixture editor;
    editor.open();
    for (const ZQ_GuiControls::ControlClass& row : ZQ_GuiControls::controlClasses())
    {
        SCOPED_TRACE(row.typeName);
        EXPECT_EQ(ZQ_ViewMan::getBuiltinFactory(row.typeName), row.factory);
        const auto control = make(editor, row.typeName);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(dynamic_cast<ZQ_PlaceholderControl*>(control.get()), nullptr);
    }
}

TEST(ControlClassesTest, AClassRegisteredWhileAnEditorIsOpenMakesTheNextControls)
{
    EditorFixture editor;
    editor.open();
    // A built-in type of the GUI core's own; its factory goes back at the end, so that no later test of
    // the program meets the late class.
    const char* type = "Layout-Spacer";
    const ZQ_ControlFactory own = ZQ_ViewMan::getBuiltinFactory(type);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(dynamic_cast<LateControl*>(make(editor, type).get()), nullptr);
    ASSERT_TRUE(ZQ_ViewMan::registerControlClass(type, &LateControl::create));
    EXPECT_NE(dynamic_cast<LateControl*>(make(editor, type).get()), nullptr);
    EXPECT_FALSE(ZQ_ViewMan::registerControlClass("NoSuchType", &LateControl::create));
    EXPECT_FALSE(ZQ_ViewMan::registerControlClass(type, nullptr));
    ASSERT_TRUE(ZQ_ViewMan::registerControlClass(type, own));
    EXPECT_EQ(dynamic_cast<LateControl*>(make(editor, type).get()), nullptr);
}
