// Text inputs in the editor: the inline field a press opens, the listener it tells, and the replacement
// shown while the text is empty.
#include "TextRecordingContext.h"
#include "support/EditorFixture.h"

#include "gui/controls/ZQ_View_TextInput.h"
#include "support/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Ends : ZQ_TextInputListener
{
    void textInputEnded(ZQ_View_TextInput*, const char* text, bool cancelled) override
    {
        calls.push_back(std::string(text) + (cancelled ? " cancelled" : ""));
    }
    std::vector<std::string> calls;
};

class TextInputTest : public testing::Test
{
  protected:
    ZQ_View_TextInput& open(const std::string& extra = "")
    {
        editor.writeScript(
            "COLOUR name='back' rgba='202020ff'\n"
            "COLOUR name='grey back' rgba='404040ff'\n"
            "COLOUR name='hint' rgba='808080ff'\n"
            "COLOUR name='hint off' rgba='606060ff'\n"
            "COLOUR name='ink off' rgba='505050ff'\n"
            "CONTROL type='Pane' name='Main' bounds='0 0 400 300' parent='root' layerMask='ffffffff'\n"
            "CONTROL type='TextInput' name='field' bounds='10 40 120 14' parent='Main'\n" +
            extra);
        editor.open();
        auto* input = dynamic_cast<ZQ_View_TextInput*>(editor.findControl("field"));
        EXPECT_NE(input, nullptr);
        return *input;
    }
    EditorFixture editor;
};
} // namespace

TEST_F(TextInputTest, APressOpensTheFieldAndTheListenerHearsHowItEnded)
{
    ZQ_View_TextInput& input = open();
    Ends ends;
    input.setEditListener(&ends);
    editor.click(20, 45);
    ASSERT_NE(editor.getViewMan().getInlineEdit(), nullptr);
    editor.type("abc");
    editor.key(vkReturn);
    EXPECT_STREQ(input.getText(), "abc");

    editor.advanceClock(1000);
    editor.click(20, 45);
    editor.type("lost");
    editor.key(vkEscape);
    EXPECT_STREQ(input.getText(), "abc");
    EXPECT_EQ(ends.calls, (std::vector<std::string>{"abc", "abc cancelled"}));
    EXPECT_EQ(editor.getViewMan().getInlineEdit(), nullptr);
}

TEST_F(TextInputTest, AnEmptyTextShowsItsReplacementInItsOwnColours)
{
    ZQ_View_TextInput& input =
        open("PROPERTY control='field' name='empty string replace' id='0' value='Search'\n"
             "PROPERTY control='field' name='colours' id='0' value='back'\n"
             "PROPERTY control='field' name='colours' id='4' value='hint'\n");
    EXPECT_STREQ(input.getEmptyText(), "Search");
    struct Case
    {
        const char* text;
        bool enabled;
        const char* notSetDisabled; // slot 5
        const char* textDisabled;   // slot 3
        const char* shown;
        const char* colour;
    };
    const Case cases[] = {
        {"", true, "none", "none", "Search", "hint"},
        {"", false, "hint off", "ink off", "Search", "hint off"},
        {"", false, "none", "ink off", "Search", "ink off"},
        {"", false, "none", "none", "Search", "hint"},
        {"typed", true, "hint off", "ink off", "typed", "black"},
        {"typed", false, "hint off", "ink off", "typed", "ink off"},
    };
    for (const Case& c : cases)
    {
        input.setText(c.text);
        input.setEnabled(c.enabled);
        input.setProperty("colours", 5, c.notSetDisabled);
        input.setProperty("colours", 3, c.textDisabled);
        TextRecordingContext context;
        input.draw(&context);
        EXPECT_EQ(context.lines, (std::vector<std::string>{c.shown})) << c.text << c.enabled;
        EXPECT_EQ(context.lineColours, (std::vector<std::string>{c.colour})) << c.text << c.enabled;
        // Without a disabled background the normal one is drawn.
        EXPECT_EQ(context.fills, (std::vector<std::string>{"back"})) << c.text << c.enabled;
    }
    input.setProperty("colours", 1, "grey back");
    TextRecordingContext context;
    input.draw(&context);
    EXPECT_EQ(context.fills, (std::vector<std::string>{"grey back"}));

    // With an empty replacement too, only the background is drawn.
    input.setEnabled(true);
    input.setText("");
    input.clearEmptyText();
    TextRecordingContext bare;
    input.draw(&bare);
    EXPECT_EQ(bare.lines, (std::vector<std::string>{""}));
    EXPECT_EQ(bare.fills, (std::vector<std::string>{"back"}));
}

TEST_F(TextInputTest, TextsAreCutAtTheirFrontUnlessTruncationIsNone)
{
    ZQ_View_TextInput& input = open();
    input.setBounds({10, 40, 60, 14}); // limit 54: nine characters of 6 pixels
    input.setText("abcdefghijkl");
    TextRecordingContext cut;
    input.draw(&cut);
    EXPECT_EQ(cut.lines, (std::vector<std::string>{"...fghijkl"}));
    input.setText("");
    input.setEmptyText("Type a name here");
    input.draw(&cut);
    EXPECT_EQ(cut.lines.back(), "...me here");

    input.setProperty("text truncation", 0, "none");
    input.setText("abcdefghijkl");
    TextRecordingContext whole;
    input.draw(&whole);
    EXPECT_EQ(whole.lines, (std::vector<std::string>{"abcdefghijkl"}));
}

TEST_F(TextInputTest, AnEmptyReplacementLongerThanItsRoomIsCut)
{
    const std::string long100(100, 'x');
    ZQ_View_TextInput& input =
        open("PROPERTY control='field' name='empty string replace' id='0' value='" + long100 + "'\n");
    EXPECT_EQ(std::string(input.getEmptyText()), std::string(63, 'x'));
}
