// A state button draws the look its owner chose, with a progress fill and an icon, and hands every
// pointer event to its owner's delegates.
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_StateButton.h"
#include "gui/graphics/ZQ_Colour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using ZQ_StateButton::Control;
using ViewsTest::near;
using ViewsTest::pixelAt;

constexpr uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u, white = 0xFFFFFFFFu;

struct FixedProgress : ZQ_StateButton::StateButtonProgressSource
{
    float fraction = 0.0f;
    float getProgress() const override { return fraction; }
};

struct RecordingDelegate : ZQ_StateButton::StateButtonMouseDelegate
{
    Answer delegateMouseDown(ZQ_ViewControl*, ZQ_Point, int32_t modifiers) override
    {
        presses.push_back(modifiers);
        return {true, true};
    }
    std::vector<int32_t> presses;
};

struct TakingHandler : ZQ_StateButton::StateButtonContextHandler
{
    ZQ_View_MouseDelegate::Answer contextClick(Control&, ZQ_Point, int32_t) override
    {
        ++asked;
        return {true, false};
    }
    int32_t asked = 0;
};

class StateButtonTest : public testing::Test
{
  protected:
    // A state button at (10, 10) of the given size, its first look with these colours.
    Control& open(float width, float height, const std::string& images = "")
    {
        ViewsTest::open(editor, "COLOUR name='red' rgba='ff0000ff'\nCOLOUR name='blue' rgba='0000ffff'\n"
                                "COLOUR name='white' rgba='ffffffff'\n" +
                                    images + "CONTROL type='StateButton' name='sb' bounds='10 10 " +
                                    std::to_string(width) + " " + std::to_string(height) + "' parent='Main'\n");
        Control* button = ViewsTest::find<Control>(editor, "sb");
        return *button;
    }
    ZQ_Colour* colour(const char* name) { return editor.getViewMan().findColour(name); }
    void repaint() { ViewsTest::repaint(editor); }

    // Before the editor, so they outlive the button that points at them.
    FixedProgress progress;
    RecordingDelegate delegate;
    TakingHandler handler;
    EditorFixture editor;
};
} // namespace

TEST_F(StateButtonTest, AProgressFillsItsShareOfTheWidthAndTheBackgroundTheRest)
{
    Control& button = open(100, 20);
    button.states[0].colours = {colour("blue"), nullptr, nullptr, colour("red")};
    button.progressSource = &progress;

    const struct
    {
        float fraction;
        int32_t lastProgressPixel; // -1: none
    } cases[] = {{0.25f, 34}, {1.0f, 109}, {1.5f, 109}, {0.0f, -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        progress.fraction = c.fraction;
        repaint();
        for (const int32_t x : {10, 34, 35, 109})
            EXPECT_TRUE(near(pixelAt(editor, x, 20), x <= c.lastProgressPixel ? red : blue)) << "x " << x;
    }
}

// The fill's share is of the whole button: a redraw of part of it paints that part as a whole draw would.
TEST_F(StateButtonTest, APartialRedrawPaintsItsPartOfTheWholeProgress)
{
    Control& button = open(100, 20);
    button.states[0].colours = {colour("blue"), nullptr, nullptr, colour("red")};
    button.progressSource = &progress;
    progress.fraction = 0.75f; // red up to x 84
    repaint();
    for (const ZQ_Rect part : {ZQ_Rect{70, 10, 40, 20}, ZQ_Rect{10, 10, 30, 20}, ZQ_Rect{80, 15, 10, 5}})
    {
        SCOPED_TRACE(part.x);
        editor.getViewMan().drawRect(&part);
        for (const int32_t x : {10, 39, 70, 84, 85, 109})
            EXPECT_TRUE(near(pixelAt(editor, x, 20), x <= 84 ? red : blue)) << "x " << x;
    }
}

TEST_F(StateButtonTest, InIconModeTheGraphicIsASquareLeftOfTheCaption)
{
    editor.writeImage("Icons/dot.png", 16, 16, 0xFF00FF00u);
    Control& button = open(120, 20);
    button.states[0].graphics = {editor.getViewMan().findGraphicAnyPath("dot")};
    button.states[0].colours = {colour("white")};
    button.iconMode = 1;
    repaint();
    EXPECT_TRUE(near(pixelAt(editor, 12, 12), green));
    EXPECT_TRUE(near(pixelAt(editor, 27, 27), green));
    EXPECT_TRUE(near(pixelAt(editor, 11, 20), white));
    EXPECT_TRUE(near(pixelAt(editor, 28, 20), white));

    button.caption = "Tag";
    ZQ_Context* context = editor.getViewMan().getScreenContext();
    button.iconMode = 0;
    const float plain = button.fitWidthToText(context);
    button.iconMode = 1;
    EXPECT_EQ(button.fitWidthToText(context), plain + 20.0f);
    EXPECT_EQ(button.getBounds().w, plain + 20.0f);
}

TEST_F(StateButtonTest, ACaptionWithoutATextColourIsBlackAndALookShortOfEntriesSkipsThem)
{
    Control& button = open(100, 20);
    button.states[0].colours = {colour("white")}; // no border, text or progress colour
    button.caption = "MMMM";
    repaint();
    bool dark = false;
    for (int32_t x = 10; x < 110; ++x)
        for (int32_t y = 10; y < 30; ++y)
            dark = dark || (pixelAt(editor, x, y) & 0xFFFFFFu) < 0x404040u;
    EXPECT_TRUE(dark);

    // A look with no entries at all, and a state index past the looks, draw nothing and fail nothing.
    button.states.emplace_back();
    button.currentState = 1;
    repaint();
    button.currentState = 5;
    repaint();
}

TEST_F(StateButtonTest, PressesGoToTheDelegateAndRightPressesToTheContextHandlerFirst)
{
    open(100, 20);
    Control& button = *ViewsTest::find<Control>(editor, "sb");
    button.mouseDelegate = &delegate;
    editor.click(20, 20);
    editor.advanceClock(1000);
    editor.click(20, 20, 2);
    EXPECT_EQ(delegate.presses, (std::vector<int32_t>{0, 2}));

    button.contextHandler = &handler;
    editor.advanceClock(1000);
    editor.click(20, 20, 2);
    EXPECT_EQ(handler.asked, 1);
    EXPECT_EQ(delegate.presses.size(), 2u);
}
