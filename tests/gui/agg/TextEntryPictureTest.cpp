#include "support/EditorFixture.h"

#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_Context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
const char* const script =
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 300.00 420.00' parent='root' layerMask='ffffffff'\n";

// A dark label-like strip with its text, and a colour of its own for the inline field.
class Strip : public ZQ_ViewControl
{
  public:
    Strip(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        setEditMode(false);
    }
    const char* getControlType() const override { return "Strip"; }
    void draw(ZQ_Context* context) override
    {
        context->setColourRGBA(0x303840FF);
        context->fillRect(getBounds());
        context->setColourRGBA(0xFFFFFFFF);
        context->setFontSize(12);
        context->drawText(buffer, getBounds(), 0, 1);
    }
    char buffer[64] = "Warm Echo";
};

class TextEntryPictureTest : public testing::TestWithParam<int>
{
  protected:
    void SetUp() override
    {
        editor.writeScript(script);
        editor.open(300, 420);
        editor.getViewMan().setGUIScale(float(GetParam()));
        strip = new Strip(&editor.getViewMan(), {20, 30, 160, 22});
        editor.findControl("Main")->addChildControl(strip);
        editor.getViewMan().repaintAll();
    }
    std::string name(const char* what) const { return std::string("text-") + what + "-x" + std::to_string(GetParam()); }

    EditorFixture editor;
    Strip* strip = nullptr;
};
} // namespace

TEST_P(TextEntryPictureTest, TheInlineFieldOverALabelWithItsSelection)
{
    editor.getViewMan().requestTextInput(strip, int32_t(sizeof strip->buffer), strip->buffer, nullptr);
    editor.key(0x24);                      // Home
    editor.getViewMan().handleTextEntryKey(0x27, "", 1); // Shift+Right: "W" selected
    editor.getViewMan().handleTextEntryKey(0x27, "", 1);
    EXPECT_TRUE(editor.matchesPicture(name("inline"), 1));
}

TEST_P(TextEntryPictureTest, TheSeveralLinesDialog)
{
    char text[] = "first line\nsecond line";
    editor.getViewMan().startTextInput(strip, int32_t(sizeof text), text, nullptr, true);
    EXPECT_TRUE(editor.matchesPicture(name("dialog104"), 1));
}

TEST_P(TextEntryPictureTest, TheSavePresetPanel)
{
    editor.getViewMan().showSavePresetDialog("Presets", "Warm Echo", 64);
    EXPECT_TRUE(editor.matchesPicture(name("savepreset"), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, TextEntryPictureTest, testing::Values(1, 2));
