/*
 * Checks the arithmetic and life cycle of the layout containers: Stack, which shares out space
 * along one direction, LineFlow, which breaks children into lines, and Spacer, which draws a line.
 * Many tests call layout directly and compare bounds; others paint the root, because a container
 * marked dirty is laid out at its next draw. Children are Items, which can be fixed or flexible
 * per direction. Later tests cover drawing, hit testing, script properties and creation by type
 * name.
 */
#include "PaintTestControls.h"

#include "gui/core/ZQ_Layout.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using ZQ_Layout::LineFlow;
using ZQ_Layout::ResizeSetable;
using ZQ_Layout::Spacer;
using ZQ_Layout::Stack;

// A child that can be flexible in a stack.
class Item : public FillControl, public ResizeSetable
{
  public:
    using FillControl::FillControl;
};

// Records the lines and graphics it is asked to draw.
class LineContext : public RecordingContext
{
  public:
    void drawLine(ZQ_Point from, ZQ_Point to, float width) override
    {
        // Recorded and then still drawn, so a context needs pixels bound before a control draws
        // into it.
        lines.push_back({from, to, width});
        ZQ_Context::drawLine(from, to, width);
    }
    struct Line
    {
        ZQ_Point from, to;
        float width;
    };
    std::vector<Line> lines;
};

// Paints nothing and keeps the rectangle and opacity of each draw, so a test sees how often and
// where a container used its graphic.
struct CountingGraphic : ZQ_Graphic
{
    explicit CountingGraphic(ZQ_GuiOwner* owner) : ZQ_Graphic(owner, 0) {}
    void draw(ZQ_Context&, const ZQ_Rect& r, float, float, float opacity, const ZQ_Colour*,
              const ZQ_Colour*) override
    {
        drawn.push_back(r);
        opacities.push_back(opacity);
    }
    std::vector<ZQ_Rect> drawn;
    std::vector<float> opacities;
};

class LayoutTest : public ControlTreeTest
{
  protected:
    // Edit mode is switched off because a container in edit mode lays out at each draw, which
    // would hide whether the dirty flag works.
    template <typename T> T* container(ZQ_ViewControl* parent, const ZQ_Rect& bounds)
    {
        auto* made = new T(&viewMan, bounds);
        parent->addChildControl(made);
        made->setEditMode(false);
        return made;
    }
    // The position is left at 0,0, so a y or x found later comes from the layout. Only the
    // vertical resize type is set here; tests that depend on the horizontal one set it themselves.
    Item* item(ZQ_ViewControl* parent, float w, float h, bool flexibleV = false, float weightV = 100)
    {
        auto* made = new Item(&viewMan, {0, 0, w, h});
        parent->addChildControl(made);
        made->setEditMode(false);
        made->setResizeTypeV(flexibleV ? ResizeSetable::flexible : ResizeSetable::fixed);
        made->setWeightV(weightV);
        return made;
    }
    // Covers the root's whole area, so dirty containers inside it get their layout.
    void paint()
    {
        const ZQ_Rect all{0, 0, 400, 300};
        viewMan.drawRect(&all);
    }
    // Returns the script text the control writes for its properties.
    static std::string written(ZQ_ViewControl* control)
    {
        char* text = nullptr;
        size_t size = 0;
        FILE* file = open_memstream(&text, &size);
        control->outputProperties(file);
        // open_memstream makes text and size valid on flush or close, so the stream is closed
        // before they are read. The buffer comes from malloc and is freed once copied.
        std::fclose(file);
        std::string result(text, size);
        std::free(text);
        return result;
    }
};
} // namespace

TEST_F(LayoutTest, StackSharesTheFreeHeightByWeightWithTheLeftoverOnTheHeaviest)
{
    struct Case
    {
        const char* what;
        float height, spacing, marginV;
        std::vector<float> fixedHeights; // fixed children first
        std::vector<float> weights;      // then flexible ones
        std::vector<float> expected;     // heights of the flexible children
    };
    // Row 1: 100 splits into 33.3 and 66.7, cut to 33 and 66, and the missing 1 goes to the
    // heavier child, 67. Row 2: 50.5 each, cut to 50, and the leftover makes the later one 51. Row
    // 3: 100 less margins of 4, the fixed 20 and two gaps of 5 leaves 66, or 33 each. Row 4: 50
    // less 40 and two gaps of 10 leaves -10, or -5 each.
    const Case cases[] = {
        {"weights 100 and 200", 100, 0, 0, {}, {100, 200}, {33, 67}},
        {"equal weights, odd free height: the later child gets the leftover",
         101,
         0,
         0,
         {},
         {100, 100},
         {50, 51}},
        {"fixed children, spacing and margins come off first", 100, 5, 2, {20}, {100, 100}, {33, 33}},
        {"more fixed than room: sizes go negative, unclamped", 50, 10, 0, {40}, {100, 100}, {-5, -5}},
    };
    for (const Case& c : cases)
    {
        auto* stack = container<Stack>(root, {10, 20, 50, c.height});
        // The order is horizontal margin, vertical margin, spacing, alignment.
        stack->setParameters({0, c.marginV, c.spacing, Stack::alignMin});
        std::vector<Item*> flexible;
        for (float h : c.fixedHeights)
            item(stack, 10, h);
        for (float w : c.weights)
            flexible.push_back(item(stack, 10, 1, true, w));
        stack->layout(nullptr, {});
        for (size_t i = 0; i < flexible.size(); ++i)
            EXPECT_EQ(flexible[i]->getBounds().h, c.expected[i]) << c.what << " child " << i;
        // Children follow each other from the top margin with the spacing between them.
        float y = 20 + c.marginV;
        // Walks the fixed children as well, so their placing is checked along with the flexible
        // ones.
        for (ZQ_ViewControl* child = stack->getFirstChildControl(); child; child = child->getNextControl())
        {
            EXPECT_EQ(child->getBounds().y, y) << c.what;
            y += child->getBounds().h + c.spacing;
        }
    }
}

TEST_F(LayoutTest, FitToContentTakesTheContentsExtentInTheStacksDirection)
{
    auto* stack = container<Stack>(root, {0, 10, 60, 300});
    stack->setParameters({0, 4, 5, Stack::alignMin});
    stack->setFitToContent(true);
    for (int i = 0; i < 3; ++i)
        item(stack, 10, 20);
    stack->layout(nullptr, {});
    // Three items of 20, two gaps of 5 and two margins of 4 make 78; the 300 it started with is
    // dropped.
    EXPECT_EQ(stack->getBounds().h, 78.0f);

    auto* row = container<Stack>(root, {30, 0, 300, 40});
    row->setOrientation(Stack::horizontal);
    row->setParameters({3, 0, 2, Stack::alignMin});
    row->setFitToContent(true);
    item(row, 10, 5);
    item(row, 20, 5);
    row->layout(nullptr, {});
    EXPECT_EQ(row->getBounds().w, 3 + 10 + 2 + 20 + 3.0f);
    // Across the stack's direction the size stays as given, although the items are just 5 high.
    EXPECT_EQ(row->getBounds().h, 40.0f);
}

TEST_F(LayoutTest, ChildrenAreAlignedOrStretchedAcrossTheStack)
{
    struct Case
    {
        int32_t align;
        bool flexibleAcross;
        float x, w;
    };
    // Stack at x 100, 100 wide, margin H 10: the inner width 80 starts at 110.
    for (const Case& c : {Case{Stack::alignMin, false, 110, 20}, Case{Stack::alignCenter, false, 140, 20},
                          Case{Stack::alignMax, false, 170, 20}, Case{Stack::alignMin, true, 110, 80}})
    {
        // With 80 of inner width and an item of 20, centring adds (80 - 20) / 2 = 30 to 110, and
        // the far edge adds 60. A flexible item fills the 80, whatever the alignment.
        auto* stack = container<Stack>(root, {100, 0, 100, 100});
        stack->setParameters({10, 0, 0, c.align});
        Item* child = item(stack, 20, 10);
        child->setResizeTypeH(c.flexibleAcross ? ResizeSetable::flexible : ResizeSetable::fixed);
        stack->layout(nullptr, {});
        EXPECT_EQ(child->getBounds().x, c.x) << "align " << c.align;
        EXPECT_EQ(child->getBounds().w, c.w) << "align " << c.align;
    }
    // Horizontally the alignment acts on y and the flexible direction is V.
    auto* row = container<Stack>(root, {0, 100, 100, 50});
    row->setOrientation(Stack::horizontal);
    row->setParameters({0, 5, 0, Stack::alignMax});
    Item* fixedChild = item(row, 10, 10);
    Item* tall = item(row, 10, 10, true);
    // Fixed along the row, so just the stretch across it is being tested.
    tall->setResizeTypeH(ResizeSetable::fixed);
    row->layout(nullptr, {});
    // The inner height is 50 less two margins of 5, so 40 from y 105; the item's 10 ends at its
    // lower edge, which puts its top at 135.
    EXPECT_EQ(fixedChild->getBounds().y, 100 + 5 + 40 - 10.0f);
    EXPECT_EQ(tall->getBounds().y, 105.0f);
    EXPECT_EQ(tall->getBounds().h, 40.0f);
}

TEST_F(LayoutTest, HiddenChildrenTakeNoRoomAndShowingOneMarksNothingDirty)
{
    auto* stack = container<Stack>(root, {0, 0, 50, 100});
    stack->setParameters({0, 0, 10, Stack::alignMin});
    Item* first = item(stack, 10, 20);
    Item* hidden = item(stack, 10, 20);
    Item* last = item(stack, 10, 1, true);
    hidden->setVisible(false, ZQ_ViewControl::allLayers, false);
    paint();
    EXPECT_FALSE(stack->isLayoutDirty());
    EXPECT_EQ(first->getBounds().y, 0.0f);
    // First child 20 plus one gap of 10: the hidden child takes neither height nor a gap, and the
    // last one gets the remaining 70.
    EXPECT_EQ(last->getBounds().y, 30.0f);
    EXPECT_EQ(last->getBounds().h, 70.0f);

    hidden->setVisible(true, ZQ_ViewControl::allLayers, false);
    EXPECT_FALSE(stack->isLayoutDirty());
    // Showing a child leaves the old layout in place, so code that changes visibility must
    // invalidate the tree itself to have the room shared out again.
    stack->invalidateLayoutTree();
    paint();
    // Now 20, 10, 20 and 10 come before it, leaving 40 of the 100.
    EXPECT_EQ(last->getBounds().y, 60.0f);
    EXPECT_EQ(last->getBounds().h, 40.0f);
}

TEST_F(LayoutTest, ContainersAreLaidOutWhenDirtyOrInEditModeAtTheirNextDraw)
{
    // The stack is a later sibling, so the draw reaches it through the sibling walk.
    add(root, {300, 0, 10, 10});
    auto* stack = container<Stack>(root, {0, 0, 50, 100});
    auto* nested = container<Stack>(stack, {0, 0, 50, 30});
    Item* inner = item(nested, 10, 10, true);
    // A new container starts dirty, so its first draw lays it out without further calls.
    EXPECT_TRUE(stack->isLayoutDirty());
    paint();
    EXPECT_FALSE(stack->isLayoutDirty());
    EXPECT_FALSE(nested->isLayoutDirty());
    // The one flexible item fills the nested stack's 30, which shows that the draw laid out both
    // levels.
    EXPECT_EQ(inner->getBounds().h, 30.0f);

    // Clean outside edit mode: a changed child is not followed until something marks the tree dirty.
    inner->setBounds({0, 0, 10, 5});
    paint();
    // Still 5: a clean container ignores a child's new bounds.
    EXPECT_EQ(inner->getBounds().h, 5.0f);

    struct Marker
    {
        const char* what;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*mark)(Stack*);
    };
    // Each row is one action that must mark the tree dirty. They run in turn on the same stack, so
    // the child added by the first is still there for the others.
    const Marker markers[] = {
        {"a child added", [](Stack* s) { s->addChildControl(new Item(s->getViewMan(), {}), 1, false); }},
        {"a resize record",
         [](Stack* s) { s->addUndoRecord("resize", ZQ_ViewControl::undoResize, false, false); }},
        {"a move record", [](Stack* s) { s->addUndoRecord("move", ZQ_ViewControl::undoMove, false, false); }},
        {"a delete record",
         [](Stack* s) { s->addUndoRecord("delete", ZQ_ViewControl::undoDelete, false, false); }},
        {"create control chosen",
         [](Stack* s)
         {
             // The value 1 stands for a chosen control type; the menu command then marks the
             // layout dirty.
             ZQ_MenuEntry entry{};
             entry.value = 1;
             s->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry);
         }},
    };
    for (const Marker& m : markers)
    {
        // Painting first brings the stack back to clean, otherwise the mark of the previous row
        // would carry over.
        paint();
        ASSERT_FALSE(stack->isLayoutDirty()) << m.what;
        m.mark(stack);
        EXPECT_TRUE(stack->isLayoutDirty()) << m.what;
        // The mark reaches nested containers too, not just the one acted upon.
        EXPECT_TRUE(nested->isLayoutDirty()) << m.what;
    }
    paint();
    // A record of another kind leaves the layout alone, since it changes neither place nor size.
    stack->addUndoRecord("other", 2, false, false);
    EXPECT_FALSE(stack->isLayoutDirty());
    ZQ_MenuEntry nothing{};
    EXPECT_TRUE(stack->menuCommand({}, ZQ_ViewMan::editMenuType, 0, &nothing));

    // In edit mode every draw lays out again.
    stack->setEditMode(true);
    inner->setBounds({0, 0, 10, 5});
    paint();
    // Edit mode is set on the outer stack alone, yet the item in the nested one is back at 30
    // although nothing was marked dirty.
    EXPECT_EQ(inner->getBounds().h, 30.0f);
}

TEST_F(LayoutTest, AnInactiveContainerIsNeitherShownNorLaidOut)
{
    auto* stack = container<Stack>(root, {0, 0, 50, 100});
    Item* child = item(stack, 10, 1, true);
    stack->setActive(false);
    EXPECT_FALSE(stack->isVisible());
    paint();
    // The inactive stack is skipped by the draw and keeps its dirty flag; that is why painting
    // once after activation is enough to lay it out.
    EXPECT_TRUE(stack->isLayoutDirty());
    EXPECT_EQ(child->draws, 0);
    stack->setActive(true);
    paint();
    EXPECT_EQ(child->getBounds().h, 100.0f);
    EXPECT_GT(child->draws, 0);
}

TEST_F(LayoutTest, LineFlowFillsLinesAndAlignsEachLineSeparately)
{
    struct Case
    {
        // 0 puts a line at the left, 1 in the middle and 2 at the right.
        int32_t alignLine;
        std::vector<float> xs; // of the three items
    };
    // Items 40, 40, 40 with spacing 10 in a flow 100 wide at x 20: lines of 90 and 40.
    for (const Case& c : {Case{0, {20, 70, 20}}, Case{1, {25, 75, 50}}, Case{2, {30, 80, 80}}})
    {
        auto* flow = container<LineFlow>(root, {20, 10, 100, 5});
        // A third item would need 40 + 10 + 40 + 10 + 40 = 140, more than 100, so it starts line
        // two. The lines leave 10 and 60 free: centring shifts them by 5 and 30, right alignment
        // by the full amount.
        flow->setItemSpacing(10);
        flow->setAlignLine(c.alignLine);
        flow->setAlignItem(0);
        std::vector<Item*> items{item(flow, 40, 10), item(flow, 40, 10), item(flow, 40, 10)};
        flow->layout(nullptr, {});
        // Two lines at the default line height of 16; the height of 5 the flow was made with is
        // replaced.
        EXPECT_EQ(flow->getBounds().h, 2 * 16.0f) << "align " << c.alignLine;
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(items[i]->getBounds().x, c.xs[i]) << "align " << c.alignLine << " item " << i;
            EXPECT_EQ(items[i]->getBounds().y, i < 2 ? 10.0f : 26.0f)
                << "align " << c.alignLine << " item " << i;
        }
    }
}

TEST_F(LayoutTest, LineFlowAlignsItemsVerticallyInTheirLine)
{
    // An item of 10 in a line of 16 leaves 6: top alignment adds 0, centring 3 and bottom
    // alignment 6 to the flow's y of 10.
    for (const auto& [align, y] : {std::pair{0, 10.0f}, std::pair{1, 13.0f}, std::pair{2, 16.0f}})
    {
        auto* flow = container<LineFlow>(root, {0, 10, 100, 5});
        flow->setAlignItem(align);
        Item* child = item(flow, 10, 10);
        flow->layout(nullptr, {});
        EXPECT_EQ(child->getBounds().y, y) << "align " << align;
    }
}

TEST_F(LayoutTest, AnItemWiderThanTheFlowGetsALineOfItsOwn)
{
    auto* flow = container<LineFlow>(root, {0, 0, 100, 5});
    flow->setAlignLine(0);
    flow->setLineHeight(20);
    Item* small = item(flow, 30, 10);
    Item* wide = item(flow, 150, 10);
    Item* after = item(flow, 30, 10);
    flow->layout(nullptr, {});
    // Three lines of 20: the wide item shares its line with neither neighbour.
    EXPECT_EQ(flow->getBounds().h, 60.0f);
    // The item alignment is left at its default, which centres: (20 - 10) / 2 = 5.
    EXPECT_EQ(small->getBounds().y, 5.0f);
    EXPECT_EQ(wide->getBounds().y, 25.0f);
    // The wide item starts at the flow's left edge and runs 50 past its right one; it is not
    // shrunk.
    EXPECT_EQ(wide->getBounds().x, 0.0f);
    EXPECT_EQ(after->getBounds().y, 45.0f);

    // The same in pairs mode, for a pair wider than the flow.
    auto* pairs = container<LineFlow>(root, {0, 100, 100, 5});
    pairs->setLineFlowMode(LineFlow::modePairs);
    pairs->setLineHeight(20);
    item(pairs, 80, 10);
    item(pairs, 80, 10);
    item(pairs, 20, 10);
    item(pairs, 20, 10);
    pairs->layout(nullptr, {});
    // The first pair needs 160 and fills a line alone, the second needs 40 and takes the next: two
    // lines of 20.
    EXPECT_EQ(pairs->getBounds().h, 40.0f);
}

TEST_F(LayoutTest, PairsStayTogetherAndAnOddLastItemStaysWhereItWas)
{
    auto* flow = container<LineFlow>(root, {0, 0, 100, 5});
    flow->setLineFlowMode(LineFlow::modePairs);
    flow->setAlignLine(0);
    flow->setAlignItem(0);
    flow->setItemSpacing(10);
    Item* a = item(flow, 20, 10);
    Item* b = item(flow, 15, 10);
    Item* c = item(flow, 20, 10);
    Item* d = item(flow, 15, 10);
    Item* e = item(flow, 20, 10); // 35 + 10 + 35 = 80; a third pair would not fit
    Item* f = item(flow, 20, 10);
    Item* odd = item(flow, 20, 10);
    // Put somewhere the layout would not choose, so that an unchanged position proves it was
    // skipped.
    odd->setBounds({300, 200, 20, 10});
    flow->layout(nullptr, {});
    EXPECT_EQ(a->getBounds().x, 0.0f);
    EXPECT_EQ(b->getBounds().x, 20.0f); // no spacing inside a pair
    // The first pair ends at 35 and the spacing of 10 follows it.
    EXPECT_EQ(c->getBounds().x, 45.0f);
    EXPECT_EQ(d->getBounds().x, 65.0f);
    // The third pair would start at 90 and end at 130, past the 100 available, so it opens line
    // two.
    EXPECT_EQ(e->getBounds().y, 16.0f);
    EXPECT_EQ(f->getBounds().x, 20.0f);
    EXPECT_EQ(odd->getBounds(), (ZQ_Rect{300, 200, 20, 10}));
    // Two lines of 16; the odd item adds no line of its own.
    EXPECT_EQ(flow->getBounds().h, 32.0f);

    // A hidden first member takes its partner out of the line with it.
    c->setVisible(false, ZQ_ViewControl::allLayers, false);
    // Moved away first, so that a layout touching it would show.
    d->setBounds({300, 0, 15, 10});
    flow->layout(nullptr, {});
    EXPECT_EQ(d->getBounds().x, 300.0f);
    // With the second pair out, the third follows the first at 35 + 10 = 45 and ends at 85, so it
    // now fits on line one.
    EXPECT_EQ(e->getBounds(), (ZQ_Rect{45, 0, 20, 10}));
}

TEST_F(LayoutTest, AnEmptyOrNarrowFlowHasNoHeight)
{
    auto* empty = container<LineFlow>(root, {0, 0, 100, 50});
    empty->layout(nullptr, {});
    // Without content the 50 it was made with collapses to 0.
    EXPECT_EQ(empty->getBounds().h, 0.0f);
    // Less than one unit wide: the flow gives up on lines even though it has an item.
    auto* narrow = container<LineFlow>(root, {0, 0, 0.5f, 50});
    item(narrow, 10, 10);
    narrow->layout(nullptr, {});
    EXPECT_EQ(narrow->getBounds().h, 0.0f);
}

TEST_F(LayoutTest, PlaceContentPutsTheFlowsContentAtItsMargins)
{
    auto* flow = container<LineFlow>(root, {10, 10, 100, 5});
    flow->setAlignLine(0);
    flow->setMargins(4, 6);
    // As high as the default line, so vertical alignment adds no offset to the numbers below.
    Item* first = item(flow, 20, 16);
    Item* second = item(flow, 20, 16);
    Item* grandchild = item(second, 5, 5);
    flow->layout(nullptr, {});
    EXPECT_EQ(first->getBounds().x, 10.0f); // margins unused by the layout itself
    // Placed by hand at 32,13, relative to its parent's spot at 30,10, to see whether it moves
    // along.
    grandchild->setBounds({second->getBounds().x + 2, second->getBounds().y + 3, 5, 5});
    flow->placeContent();
    // The content moves by the margins, 4 across and 6 down: 10 becomes 14 here, and the
    // grandchild goes from 32,13 to 36,19, so whole subtrees are shifted.
    EXPECT_EQ(first->getBounds().x, 14.0f);
    EXPECT_EQ(first->getBounds().y, 16.0f);
    EXPECT_EQ(second->getBounds().x, 34.0f);
    EXPECT_EQ(grandchild->getBounds().x, 36.0f);
    EXPECT_EQ(grandchild->getBounds().y, 19.0f);
}

TEST_F(LayoutTest, SpacerDrawsItsLineAlongTheLongerSide)
{
    struct Case
    {
        ZQ_Rect bounds;
        int32_t align;
        float size;
        ZQ_Point from, to;
    };
    // The line is kept inside the bounds by half its width: for width 2 in x 100 to 110 that gives
    // 101 at the near side, 105 in the middle and 109 at the far side. Lying flat with width 4, y
    // is 52 or 58. Alignment 7 is out of range and is drawn as centred.
    const Case cases[] = {
        {{100, 50, 10, 40}, 0, 2, {101, 50}, {101, 90}}, {{100, 50, 10, 40}, 1, 2, {105, 50}, {105, 90}},
        {{100, 50, 10, 40}, 2, 2, {109, 50}, {109, 90}}, {{100, 50, 10, 40}, 7, 2, {105, 50}, {105, 90}},
        {{100, 50, 40, 10}, 0, 4, {100, 52}, {140, 52}}, {{100, 50, 40, 10}, 2, 4, {100, 58}, {140, 58}},
        {{100, 50, 10, 10}, 1, 1, {105, 50}, {105, 60}}, // square: vertical
    };
    ZQ_Colour line(&viewMan, "l", 0xFF0000FF);
    for (const Case& c : cases)
    {
        LineContext context;
        // The context draws into this buffer of 200 by 100, which holds all the lines above; it is
        // declared in the loop so each case starts empty.
        std::vector<uint32_t> pixels(200 * 100);
        context.bindPixels(pixels.data(), 200, 100);
        Spacer spacer(&viewMan, c.bounds);
        spacer.setColour(&line, Spacer::slotLine);
        spacer.setLine(c.size, c.align);
        spacer.draw(&context);
        // Asserted because the lines after it index element 0.
        ASSERT_EQ(context.lines.size(), 1u);
        EXPECT_EQ(context.lines[0].from.x, c.from.x) << "align " << c.align;
        EXPECT_EQ(context.lines[0].from.y, c.from.y) << "align " << c.align;
        EXPECT_EQ(context.lines[0].to.x, c.to.x) << "align " << c.align;
        EXPECT_EQ(context.lines[0].to.y, c.to.y) << "align " << c.align;
        EXPECT_EQ(context.lines[0].width, c.size);
        EXPECT_TRUE(context.fills.empty()); // a new spacer paints no background
    }
}

TEST_F(LayoutTest, ContainersDrawGraphicBackgroundAndBorder)
{
    ZQ_Colour fill(&viewMan, "f", 0x00FF00FF);
    ZQ_Colour border(&viewMan, "b", 0x0000FFFF);
    CountingGraphic graphic(&viewMan);
    for (ZQ_Layout::Base* made : std::vector<ZQ_Layout::Base*>{new Stack(&viewMan, {5, 6, 30, 40}),
                                                               new LineFlow(&viewMan, {5, 6, 30, 40})})
    {
        // Joins the root's tree, so the test does not delete it.
        root->addChildControl(made);
        RecordingContext context;
        std::vector<uint32_t> pixels(100 * 100);
        context.bindPixels(pixels.data(), 100, 100);
        made->draw(&context);
        // With no colour or graphic set a container draws nothing. This draw shares its context
        // with the next, so it must leave the lists empty for the counts of 1 below.
        EXPECT_TRUE(context.fills.empty() && context.strokes.empty()) << made->getControlType();
        made->setColour(&fill, ZQ_Layout::Base::slotBackground);
        made->setColour(&border, ZQ_Layout::Base::slotBorder);
        made->setGraphic(&graphic, 0);
        made->draw(&context);
        ASSERT_EQ(context.fills.size(), 1u);
        EXPECT_EQ(context.fills[0], made->getBounds());
        ASSERT_EQ(context.strokes.size(), 1u);
        EXPECT_EQ(context.strokes[0].first, made->getBounds());
        // The border is stroked 2 wide along the container's own bounds.
        EXPECT_EQ(context.strokes[0].second, 2.0f);
        // Empties the slot while the graphic, a local of this test, still exists; the container
        // stays in the root's tree.
        made->setGraphic(nullptr, 0);
    }
    // One entry per container, since the first draw came before the graphic was set.
    EXPECT_EQ(graphic.drawn, (std::vector<ZQ_Rect>{{5, 6, 30, 40}, {5, 6, 30, 40}}));
    EXPECT_EQ(graphic.opacities, (std::vector<float>{1, 1}));
}

TEST_F(LayoutTest, ClicksOnTheEmptyPartOfALayoutReachTheControlBelow)
{
    FillControl* below = add(root, {0, 0, 200, 200});
    auto* stack = container<Stack>(root, {0, 0, 100, 100});
    Item* child = item(stack, 20, 20);
    // Placed by hand, as no layout runs here; this leaves 50,50 on an empty part of the stack.
    child->setBounds({10, 10, 20, 20});
    auto* spacer = container<Spacer>(root, {150, 150, 20, 20});
    struct Case
    {
        ZQ_Point point;
        // The expected hit outside edit mode, followed by the one with stack and spacer in edit
        // mode.
        ZQ_ViewControl* outside;
        ZQ_ViewControl* editing;
    };
    for (const Case& c :
         {Case{{50, 50}, below, stack}, Case{{15, 15}, child, child}, Case{{160, 160}, below, spacer}})
    {
        // Asked of the first sibling, yet the answer can be a later one, so the search covers the
        // siblings that lie over it.
        EXPECT_EQ(root->getFirstChildControl()->getControlInPoint(c.point, false, nullptr), c.outside)
            << c.point.x;
        stack->setEditMode(true);
        spacer->setEditMode(true);
        EXPECT_EQ(root->getFirstChildControl()->getControlInPoint(c.point, false, nullptr), c.editing)
            << c.point.x;
        // Switched back for the next case, whose first check expects normal mode.
        stack->setEditMode(false);
        spacer->setEditMode(false);
    }
}

TEST_F(LayoutTest, SettingsAreScriptPropertiesThatSurviveTheRoundTrip)
{
    auto* stack = container<Stack>(root, {0, 0, 50, 50});
    stack->factory = &Stack::create;
    // getProperties fills this array and returns the number of records used; it is sized for the
    // maximum.
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    EXPECT_EQ(stack->getProperties(records), 9);
    EXPECT_EQ(LineFlow(&viewMan, {}).getProperties(records), 11);
    EXPECT_EQ(Spacer(&viewMan, {}).getProperties(records), 6);

    // Enumerations read by name or number; a number outside the range takes the record's default.
    stack->setProperty("orientation", 0, "horizontal");
    stack->setProperty("align (non orientation)", 0, "min");
    stack->setProperty("Resize Type V", 0, "Flexible");
    stack->setProperty("Weight V", 0, "250");
    stack->setProperty("margin H", 0, "3");
    EXPECT_EQ(stack->getOrientation(), Stack::horizontal);
    EXPECT_EQ(stack->getParameters().align, Stack::alignMin);
    EXPECT_EQ(stack->getResizeTypeV(), ResizeSetable::flexible);
    EXPECT_EQ(stack->getWeightV(), 250.0f);
    // The number form of the same enumeration: 1 is flexible.
    stack->setProperty("Resize Type H", 0, "1");
    EXPECT_EQ(stack->getResizeTypeH(), ResizeSetable::flexible);
    stack->setProperty("orientation", 0, "5");
    // 5 is no orientation, so the property falls back to vertical instead of keeping the
    // horizontal set before.
    EXPECT_EQ(stack->getOrientation(), Stack::vertical);
    // Set again so that the round trip carries a value that differs from a new stack's.
    stack->setProperty("orientation", 0, "horizontal");

    // "min" equals the record default but not the value a new stack starts with, so it is written.
    const std::string text = written(stack);
    auto* copy = container<Stack>(root, {0, 0, 50, 50});
    std::string rest = text;
    // A small reader for the written text: 6 and 7 are the lengths of name=' and value=', and each
    // part ends at the next quote. It would cut a value containing a quote, which none of the
    // settings here has.
    for (size_t at = rest.find("name='"); at != std::string::npos; at = rest.find("name='", at + 1))
    {
        const size_t nameEnd = rest.find('\'', at + 6);
        const size_t valueAt = rest.find("value='", nameEnd) + 7;
        copy->setProperty(rest.substr(at + 6, nameEnd - at - 6).c_str(), 0,
                          rest.substr(valueAt, rest.find('\'', valueAt) - valueAt).c_str());
    }
    EXPECT_EQ(copy->getOrientation(), Stack::horizontal);
    // Depends on "min" having been written; if it were skipped as a default, the copy would keep
    // its different starting alignment.
    EXPECT_EQ(copy->getParameters().align, Stack::alignMin);
    EXPECT_EQ(copy->getParameters().marginH, 3.0f);
    EXPECT_EQ(copy->getResizeTypeV(), ResizeSetable::flexible);
    EXPECT_EQ(copy->getWeightV(), 250.0f);
    // The spacing was not changed, so it must be missing from the text.
    EXPECT_EQ(text.find("spacing"), std::string::npos) << text;
}

TEST_F(LayoutTest, TheEditorCreatesLayoutsByTypeName)
{
    // Registers the type names; createControl below looks them up.
    viewMan.registerBuiltins();
    struct Case
    {
        const char* type;
        // Checks the concrete class, because the name alone does not prove which factory ran.
        bool (*isRight)(ZQ_ViewControl*);
    };
    for (const Case& c :
         {Case{"Layout-Stack", [](ZQ_ViewControl* v) { return dynamic_cast<Stack*>(v) != nullptr; }},
          Case{"Layout-LineFlow", [](ZQ_ViewControl* v) { return dynamic_cast<LineFlow*>(v) != nullptr; }},
          Case{"Layout-Spacer", [](ZQ_ViewControl* v) { return dynamic_cast<Spacer*>(v) != nullptr; }}})
    {
        const ZQ_Rect area{0, 0, 10, 10};
        ZQ_ViewControl* made = viewMan.createControl(c.type, &area);
        ASSERT_NE(made, nullptr) << c.type;
        EXPECT_TRUE(c.isRight(made)) << c.type;
        EXPECT_STREQ(made->getControlType(), c.type);
        // A new control is named after its type and id, for example "Layout-Stack 7" for id 7.
        EXPECT_EQ(std::string(made->getName()), std::string(c.type) + " " + std::to_string(made->getId()));
        root->addChildControl(made);
    }
}
