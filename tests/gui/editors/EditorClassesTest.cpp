// The editors library's classes replace their placeholders in the editor the platform makes.
#include "gui/core/ZQ_PlaceholderControl.h"
#include "gui/core/ZQ_ViewMan.h"
#include "gui/editors/ZQ_GuiEditors.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <memory>

// Walks the library's own table, so a class added there is covered without touching this test.
TEST(EditorClassesTest, EveryRowNamesABuiltInTypeAndReplacesItsPlaceholder)
{
    EditorFixture editor;
    editor.open();
    for (const ZQ_ControlClass& row : ZQ_GuiEditors::controlClasses())
    {
        SCOPED_TRACE(row.typeName);
        // The registered factory must be the row's own, which shows that the row took effect.
        EXPECT_EQ(ZQ_ViewMan::getBuiltinFactory(row.typeName), row.factory);
        const std::unique_ptr<ZQ_ViewControl> control(
            editor.getViewMan().createControl(row.typeName, nullptr));
        ASSERT_NE(control, nullptr);
        // A type whose class was not replaced would still produce a control, so a non-null result
        // alone proves nothing.
        EXPECT_EQ(dynamic_cast<ZQ_PlaceholderControl*>(control.get()), nullptr);
        EXPECT_STREQ(control->getControlType(), row.typeName);
    }
}
