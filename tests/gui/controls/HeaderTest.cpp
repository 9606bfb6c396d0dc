// Section headers in the editor: the triangle's square toggles the section, the header's height follows
// its content, and a layout stacks headers with their contents.
#include "TextRecordingContext.h"
#include "support/EditorFixture.h"

#include "gui/controls/ZQ_View_Header.h"
#include "gui/core/ZQ_View_MouseDelegate.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char* const stackScript =
    "CONTROL type='Pane' name='Main' bounds='0 0 400 300' parent='root' layerMask='ffffffff'\n"
    "CONTROL type='Layout-Stack' name='stack' bounds='10 10 200 280' parent='Main'\n"
    "CONTROL type='Header' name='first' bounds='0 0 200 16' parent='stack'\n"
    "PROPERTY control='first' name='labeltext' id='0' value='First'\n"
    "PROPERTY control='first' name='triangle position' id='0' value='left'\n"
    "CONTROL type='Pane' name='firstContent' bounds='0 0 200 50' parent='first'\n"
    "CONTROL type='Header' name='second' bounds='0 0 200 16' parent='stack'\n"
    "PROPERTY control='second' name='triangle position' id='0' value='right'\n"
    "CONTROL type='Pane' name='secondContent' bounds='0 0 200 30' parent='second'\n";

struct Collapses : ZQ_HeaderCollapseListener
{
    void headerCollapseChanged(ZQ_View_Header* header) override { states.push_back(header->isCollapsed()); }
    std::vector<bool> states;
};

struct TakesRightPresses : ZQ_View_MouseDelegate
{
    Answer delegateMouseDown(ZQ_ViewControl*, ZQ_Point, int32_t) override { return {true, true}; }
};

class HeaderTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.writeScript(stackScript);
        editor.open();
        editor.tick();
        first = dynamic_cast<ZQ_View_Header*>(editor.findControl("first"));
        second = dynamic_cast<ZQ_View_Header*>(editor.findControl("second"));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }
    EditorFixture editor;
    ZQ_View_Header* first = nullptr;
    ZQ_View_Header* second = nullptr;
};
} // namespace

TEST_F(HeaderTest, APressInsideTheTrianglesSquareTogglesTheSection)
{
    Collapses listener;
    first->setCollapseListener(&listener);
    const ZQ_Rect a = first->getBounds();
    const ZQ_Rect b = second->getBounds();
    struct Case
    {
        ZQ_View_Header* header;
        ZQ_Point point;
        bool toggles;
    };
    const Case cases[] = {
        {first, {a.x + 16, a.y + 5}, true},        // the right edge of the left square
        {first, {a.x + 5, a.y + 16}, true},        // its bottom edge
        {first, {a.x + 16.5f, a.y + 5}, false},    // beside it
        {second, {b.x + b.w - 16, b.y + 5}, true}, // the left edge of the right square
        {second, {b.x + 5, b.y + 5}, false},
    };
    for (const Case& c : cases)
    {
        const bool before = c.header->isCollapsed();
        EXPECT_FALSE(c.header->mouseDown(c.point, 0));
        EXPECT_EQ(c.header->isCollapsed() != before, c.toggles) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(listener.states, (std::vector<bool>{true, false}));

    // Without a triangle presses never toggle; code still can.
    first->setProperty("triangle position", 0, "none");
    first->mouseDown({a.x + 5, a.y + 5}, 0);
    EXPECT_FALSE(first->isCollapsed());
    first->setCollapsed(true);
    EXPECT_TRUE(first->isCollapsed());

    // A right press the delegate takes does not toggle, inside the square too.
    TakesRightPresses delegate;
    second->setMouseDelegate(&delegate);
    const bool before = second->isCollapsed();
    EXPECT_TRUE(second->mouseDown({b.x + b.w - 5, b.y + 5}, 2));
    EXPECT_EQ(second->isCollapsed(), before);
}

TEST_F(HeaderTest, TheHeightFollowsTheContentAndTheStackMovesTheNextSection)
{
    ZQ_ViewControl* content = editor.findControl("firstContent");
    EXPECT_EQ(first->getBounds().h, 66.0f);
    EXPECT_EQ(content->getBounds().y, first->getBounds().y + 16.0f);
    EXPECT_EQ(content->getBounds().x, first->getBounds().x);
    EXPECT_EQ(second->getBounds().y, first->getBounds().y + 66.0f);

    const ZQ_Rect a = first->getBounds();
    editor.click(a.x + 5, a.y + 5);
    editor.tick();
    EXPECT_TRUE(first->isCollapsed());
    EXPECT_EQ(first->getBounds().h, 16.0f);
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(second->getBounds().y, first->getBounds().y + 16.0f);

    // Whatever the content's size while collapsed.
    ZQ_Rect taller = content->getBounds();
    taller.h = 120.0f;
    content->setBounds(taller);
    editor.getViewMan().repaintAll();
    editor.tick();
    EXPECT_EQ(first->getBounds().h, 16.0f);

    first->setCollapsed(false);
    editor.getViewMan().repaintAll();
    editor.tick();
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(first->getBounds().h, 136.0f);
    EXPECT_EQ(second->getBounds().y, first->getBounds().y + 136.0f);
}

TEST_F(HeaderTest, TheTitleIsCutAtItsFrontBesideTheTriangle)
{
    struct Case
    {
        const char* position;
        const char* shown;
        float x, w;
    };
    // Six pixels a character. Left: the title moves beside the square; right: it loses the square's width.
    const Case cases[] = {
        {"left", "...fghijkl", 16, 60}, {"right", "...ijkl", 0, 44}, {"none", "...fghijkl", 0, 60}};
    for (const Case& c : cases)
    {
        first->setBounds({0, 0, 60, 66});
        first->setProperty("triangle position", 0, c.position);
        first->setText("abcdefghijkl");
        TextRecordingContext context;
        first->draw(&context);
        ASSERT_EQ(context.lines.size(), 1u) << c.position;
        EXPECT_EQ(context.lines[0], c.shown) << c.position;
        EXPECT_EQ(context.lineRects[0].x, c.x) << c.position;
        EXPECT_EQ(context.lineRects[0].w, c.w) << c.position;
    }
}
