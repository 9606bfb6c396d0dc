#include "PaintTestControls.h"

#include "gui/graphics/ZQ_Graphic.h"
#include "params/MidiAssignMap.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
struct LockGraphic : ZQ_Graphic
{
    LockGraphic(ZQ_GuiOwner* owner, float w, float h) : ZQ_Graphic(owner, 0)
    {
        setName("Lock");
        setWidth(w);
        setHeight(h);
    }
    void draw(ZQ_Context&, const ZQ_Rect& rectangle, float, float, float, const ZQ_Colour*,
              const ZQ_Colour*) override
    {
        drawn.push_back(rectangle);
    }
    std::vector<ZQ_Rect> drawn;
};

class ControlDrawingTest : public ControlTreeTest
{
  protected:
    RecordingContext& context() { return viewMan.recorder; }
};
} // namespace

TEST_F(ControlDrawingTest, RedrawsOfHiddenOrEmptyControlsInvalidateNothingAndEditModeAlwaysDoes)
{
    FillControl* shown = add(root, {10, 10, 20, 20});
    FillControl* flat = add(root, {50, 10, 20, 0});
    FillControl* hidden = add(root, {90, 10, 20, 20});
    hidden->setVisible(false, ZQ_ViewControl::allLayers, false);
    emptyStore();
    const int32_t erased = hidden->getRedrawCount(); // hiding erased it once

    hidden->redraw();
    flat->redraw();
    EXPECT_EQ(storedRects(), 0);
    EXPECT_EQ(hidden->getRedrawCount(), erased);
    EXPECT_EQ(flat->getRedrawCount(), 0);

    shown->redraw();
    EXPECT_EQ(shown->getRedrawCount(), 1);
    EXPECT_EQ(viewMan.getDirtyRects()[0], (ZQ_Rect{10, 10, 20, 20}));
    emptyStore();

    // In edit mode the whole subtree's area, and no count.
    add(flat, {200, 100, 10, 10});
    emptyStore();
    flat->setEditMode(true);
    flat->redraw();
    EXPECT_EQ(flat->getRedrawCount(), 0);
    EXPECT_EQ(viewMan.getDirtyRects()[0], (ZQ_Rect{50, 10, 160, 100}));
}

TEST_F(ControlDrawingTest, ALockedParameterShowsTheLockGraphicOrTheTextLocked)
{
    const ZQ_ParameterInfo locked = parameterRecord(3, ZQ_PF_LOCKED);
    const ZQ_ParameterInfo free = parameterRecord(4, 0);
    FillControl* control = add(root, {100, 100, 40, 20});
    FillControl* box = add(root, {200, 100, 40, 20}, true);
    FillControl* unlocked = add(root, {300, 100, 40, 20});
    control->holdParameter(&locked);
    box->holdParameter(&locked);
    unlocked->holdParameter(&free);
    viewMan.repaintAll();
    EXPECT_EQ(context().texts, (std::vector<std::string>{"locked"}));
    EXPECT_EQ(context().textRects[0], control->getBounds());
    EXPECT_EQ(context().alignments[0], 1);
    EXPECT_NE(std::find(context().colours.begin(), context().colours.end(), 0xFF8800FFu),
              context().colours.end());
    EXPECT_FLOAT_EQ(context().getFontSize(), 10.0f);

    // A "Lock" graphic is fitted into the bounds, never enlarged, centred at the bottom.
    auto* graphic = new LockGraphic(&viewMan, 16, 40);
    viewMan.addGraphic(graphic);
    context().texts.clear();
    control->drawLockIndicator(&context(), control->getBounds());
    control->drawLockIndicator(&context(), {0, 0, 100, 100});
    EXPECT_TRUE(context().texts.empty());
    ASSERT_EQ(graphic->drawn.size(), 2u);
    EXPECT_EQ(graphic->drawn[0], (ZQ_Rect{116, 100, 8, 20}));
    EXPECT_EQ(graphic->drawn[1], (ZQ_Rect{42, 60, 16, 40}));
}

TEST_F(ControlDrawingTest, EditDecorationShowsHandlesOnlyForAFreeSelectedControlUnderLiveScale)
{
    FillControl* control = add(root, {40, 40, 100, 60});
    control->setEditMode(true);
    struct Case
    {
        uint32_t extraFlags;
        bool liveScale;
        size_t handles;
        uint32_t colour;
    } cases[] = {
        {0, true, 0, 0x8080FF40u},
        {ZQ_ViewControl::editSelected, true, 8, 0xFF0000FFu},
        {ZQ_ViewControl::editSelected, false, 0, 0xFF0000FFu},
        {ZQ_ViewControl::editSelected | ZQ_ViewControl::editNoHandles, true, 0, 0xFF0000FFu},
        {ZQ_ViewControl::editSelected | ZQ_ViewControl::editLocked, true, 0, 0xFF0000FFu},
        {ZQ_ViewControl::editInsideSelected, true, 0, 0x8080FFA0u},
        {ZQ_ViewControl::editSelected | ZQ_ViewControl::editInsideSelected, true, 0, 0xFF0000A0u},
    };
    for (const Case& c : cases)
    {
        control->setEditFlags(ZQ_ViewControl::editMode | c.extraFlags);
        viewMan.setLiveScale(c.liveScale);
        context().fills.clear();
        context().strokes.clear();
        context().colours.clear();
        control->drawEditDecoration(&context());
        EXPECT_EQ(context().fills.size(), c.handles) << std::hex << c.extraFlags;
        ASSERT_EQ(context().strokes.size(), 1u);
        EXPECT_EQ(context().strokes[0].first, (ZQ_Rect{40.5f, 40.5f, 99, 59}));
        EXPECT_EQ(context().colours, (std::vector<uint32_t>{c.colour}));
    }
    control->setEditFlags(ZQ_ViewControl::editMode | ZQ_ViewControl::editSelected);
    viewMan.setLiveScale(true);
    context().fills.clear();
    control->drawEditDecoration(&context());
    const std::vector<ZQ_Rect> handles = {{40, 40, 5, 5},  {88, 40, 5, 5}, {135, 40, 5, 5}, {40, 68, 5, 5},
                                          {135, 68, 5, 5}, {40, 95, 5, 5}, {88, 95, 5, 5},  {135, 95, 5, 5}};
    EXPECT_EQ(context().fills, handles);

    // Surfaces name themselves; outside edit mode nothing is drawn.
    control->changeObjectFlags(ZQ_GuiObject::flagSurface, 0);
    control->setName("Surface");
    control->drawEditDecoration(&context());
    EXPECT_EQ(context().texts, (std::vector<std::string>{"Surface"}));
    control->setEditMode(false);
    context().strokes.clear();
    control->drawEditDecoration(&context());
    EXPECT_TRUE(context().strokes.empty());
}

TEST_F(ControlDrawingTest, TheActiveKeyControlIsHighlighted)
{
    const ZQ_ParameterInfo value = parameterRecord(1, 0);
    const ZQ_ParameterInfo volatileValue = parameterRecord(2, ZQ_PF_VOLATILE);
    FillControl* control = add(root, {10, 10, 30, 20});
    control->holdParameter(&value);
    viewMan.setActiveControl(control);
    control->drawEditDecoration(&context());
    EXPECT_FALSE(control->isKeyHighlightDrawn()); // key control is off
    viewMan.setKeyControlEnabled(true);
    control->drawEditDecoration(&context());
    EXPECT_TRUE(control->isKeyHighlightDrawn());
    ASSERT_EQ(context().strokes.size(), 1u);
    EXPECT_EQ(context().strokes[0], (std::pair<ZQ_Rect, float>{{11, 11, 28, 18}, 2.0f}));
    EXPECT_EQ(context().colours, (std::vector<uint32_t>{0xFF800080u}));

    control->holdParameter(&volatileValue);
    EXPECT_FALSE(control->acceptsKeyControl());
    control->holdParameter(nullptr);
    EXPECT_FALSE(control->acceptsKeyControl());
}

TEST_F(ControlDrawingTest, TheMidiLearnHighlightShowsAssignmentAndSelection)
{
    auto* set = new ZQ_Colour(&viewMan, "CC set", 0x00FF00FFu);
    auto* unset = new ZQ_Colour(&viewMan, "CC unset", 0x808080FFu);
    auto* select = new ZQ_Colour(&viewMan, "CC select", 0xFFFF00FFu);
    for (ZQ_Colour* colour : {set, unset, select})
        viewMan.addColour(colour);
    const ZQ_ParameterInfo learnable = parameterRecord(5, 0);
    FillControl* control = add(root, {10, 10, 30, 20});
    control->drawMidiLearnState(&context());
    EXPECT_TRUE(context().strokes.empty()); // nothing learnable

    control->holdParameter(&learnable);
    control->drawMidiLearnState(&context());
    EXPECT_TRUE(context().fills.empty());
    EXPECT_EQ(context().getPaintColour(), unset);

    // An assignment of a kind that does not count, then one that does.
    MidiAssignMap& map = viewMan.getMidiAssignMap();
    map.items[0] = MidiAssignItem{1, 7, 5, 0, 0, 6, 0, 0, 0};
    map.count = 1;
    context().fills.clear();
    control->drawMidiLearnState(&context());
    EXPECT_TRUE(context().fills.empty());
    map.items[1] = MidiAssignItem{1, 8, 5, 0, 0, 0, 0, 0, 0};
    map.count = 2;
    control->drawMidiLearnState(&context());
    EXPECT_EQ(context().fills, (std::vector<ZQ_Rect>{{11, 11, 28, 18}}));
    EXPECT_EQ(context().getPaintColour(), unset);
}

TEST_F(ControlDrawingTest, TheWalkSkipsHiddenControlsAndContainersOutsideTheClip)
{
    FillControl* plain = add(root, {10, 10, 20, 20});
    FillControl* strayOfPlain = add(plain, {200, 200, 10, 10});
    FillControl* box = add(root, {50, 10, 20, 20}, true);
    FillControl* strayOfBox = add(box, {220, 200, 10, 10});
    FillControl* hidden = add(root, {200, 200, 50, 50});
    hidden->setVisible(false, ZQ_ViewControl::allLayers, false);
    root->drawTree(&context(), {195, 195, 50, 50}, true, true, true);
    EXPECT_EQ(plain->draws, 0);
    EXPECT_EQ(strayOfPlain->draws, 1);
    EXPECT_EQ(box->draws, 0);
    EXPECT_EQ(strayOfBox->draws, 0);
    EXPECT_EQ(hidden->draws, 0);
    box->setEditMode(true);
    root->drawTree(&context(), {195, 195, 50, 50}, true, true, true);
    EXPECT_EQ(strayOfBox->draws, 1);
    // Everything without clipping, hidden or not.
    root->drawAll(&context(), false);
    EXPECT_EQ(hidden->draws, 1);
    EXPECT_EQ(plain->draws, 1);
}
