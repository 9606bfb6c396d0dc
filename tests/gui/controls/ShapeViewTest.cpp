#include "EditingViewsTestSupport.h"

#include "gui/controls/ZQ_View_ColourView.h"
#include "gui/controls/ZQ_View_ShapeView.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Context.h"
#include "gui/graphics/ZQ_Shape.h"
#include "support/CapturedLog.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const shapeScript =
    "COLOUR name='ink' rgba='ff8000ff'\n"
    "COLOUR name='paper' rgba='2040ffff'\n"
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root' "
    "layerMask='ffffffff'\n"
    "CONTROL type='ShapeEditView' name='Shapes' bounds='20.00 30.00 300.00 100.00' "
    "parent='Main' layerMask='ffffffff'\n"
    "CONTROL type='ColourView' name='*i*Col_Co1' bounds='20.00 200.00 30.00 30.00' "
    "parent='Main' layerMask='ffffffff'\n"
    "CONTROL type='ColourView' name='*i*Col_Co2' bounds='60.00 200.00 30.00 30.00' "
    "parent='Main' layerMask='ffffffff'\n";

// Three parameters "a", "b", "c" and three colour slots; it notes the parameter changes.
class NotingShape : public ZQ_Shape
{
  public:
    NotingShape(ZQ_GuiOwner* owner) : ZQ_Shape(owner, 0) { setName("probe shape"); }
    int32_t getNumColours() const override { return 3; }
    int32_t getNumParams() override { return 3; }
    const char* getParamName(int32_t index) override { return index == 0 ? "a" : index == 1 ? "b" : "c"; }
    void changeParam(int32_t index, float delta) override { changes.emplace_back(index, delta); }
    std::vector<std::pair<int32_t, float>> changes;
};

class ShapeViewTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.writeScript(shapeScript);
        editor.writeImage("Controls/knob.png", 4, 4, 0xFF00FF00u);
        editor.open();
        view = dynamic_cast<ZQ_View_ShapeView*>(editor.findControl("Shapes"));
        ASSERT_NE(view, nullptr);
        probe = new NotingShape(&viewMan());
        viewMan().addGraphic(probe);
        view->createLabel(0);
    }
    ZQ_AGG_ViewMan& viewMan() { return editor.getViewMan(); }
    ZQ_Colour* colour(const char* name) { return viewMan().findColour(name); }
    // The menu opens by a press above the bar, apart from the press before (no double click).
    void openMenu()
    {
        editor.advanceClock(1000);
        editor.click(100, 60);
    }
    void choose(std::vector<std::string> texts)
    {
        editor.chooseInNextMenu(std::move(texts));
        openMenu();
        editor.tick();
    }
    ZQ_View_ColourView* colourView(int32_t number)
    {
        const std::string name = "*i*Col_Co" + std::to_string(number);
        return dynamic_cast<ZQ_View_ColourView*>(editor.findControl(name.c_str()));
    }

    EditorFixture editor;
    ZQ_View_ShapeView* view = nullptr;
    NotingShape* probe = nullptr;
};
} // namespace

TEST_F(ShapeViewTest, PreviewsAndTheBarFollowTheBounds)
{
    struct Case
    {
        ZQ_Rect bounds;
        float s, d;
    } cases[] = {{{20, 30, 300, 100}, 84, 108}, {{5, 5, 50, 100}, 50, 0}, {{0, 0, 101, 40}, 24, 38}};
    for (const Case& c : cases)
    {
        std::unique_ptr<ZQ_ViewControl> control(viewMan().createControl("ShapeEditView", &c.bounds));
        auto* made = dynamic_cast<ZQ_View_ShapeView*>(control.get());
        ASSERT_NE(made, nullptr);
        const float x = c.bounds.x, y = c.bounds.y;
        EXPECT_EQ(made->getSquare(), (ZQ_Rect{x, y, c.s, c.s}));
        EXPECT_EQ(made->getPreview(), (ZQ_Rect{x + c.d, y, c.s, c.s}));
        EXPECT_EQ(made->getEndSquare(), (ZQ_Rect{x + 2 * c.d, y, c.s, c.s}));
        EXPECT_EQ(made->getParamBar(), (ZQ_Rect{x, y + c.bounds.h - 16, c.bounds.w, 16}));
        ASSERT_NE(made->getOffscreen(), nullptr);
        EXPECT_EQ(made->getOffscreen()->getWidth(), int32_t(c.bounds.w));
    }
    EXPECT_STREQ(view->getControlType(), "ShapeEditView");
    ZQ_Rect bounds{0, 0, 300, 100};
    auto made = std::unique_ptr<ZQ_ViewControl>(viewMan().createControl("ShapeEditView", &bounds));
    EXPECT_EQ(std::string(made->getName()), "ShapeView " + std::to_string(made->getId()));

    // A new size lays the view out again, the off-screen surface with it.
    view->growBy(0, 0, 100.5f, 20, false);
    EXPECT_EQ(view->getSquare(), (ZQ_Rect{20, 30, 104, 104}));
    EXPECT_EQ(view->getParamBar(), (ZQ_Rect{20, 134, 400.5f, 16}));
    EXPECT_EQ(view->getOffscreen()->getWidth(), 400);
    EXPECT_EQ(view->getOffscreen()->getHeight(), 120);
}

TEST_F(ShapeViewTest, ABarPressPicksTheCellAndUpwardMovesChangeThatParameter)
{
    choose({"select shape", "probe shape"});
    ASSERT_EQ(view->getShape(), probe);
    // 90 % of the bar's width: the third of three cells, shown at once.
    editor.advanceClock(1000);
    editor.press(20 + 270, 122);
    EXPECT_EQ(view->getSelectedParam(), 2);
    editor.drag(290, 112);
    editor.drag(290, 102);
    editor.drag(300, 102); // sideways only
    editor.drag(300, 106); // downwards
    editor.release(300, 101);
    EXPECT_EQ(probe->changes, (std::vector<std::pair<int32_t, float>>{{2, 0}, {2, 10}, {2, 10}, {2, -4}, {2, 5}}));

    // Cells clamp at both ends; a press elsewhere ends the selection.
    probe->changes.clear();
    editor.advanceClock(1000);
    editor.click(20, 125);
    editor.advanceClock(1000);
    editor.click(320, 125);
    EXPECT_EQ(probe->changes, (std::vector<std::pair<int32_t, float>>{{0, 0}, {2, 0}}));
    choose({});
    EXPECT_EQ(view->getSelectedParam(), -1);
}

TEST_F(ShapeViewTest, ThePreviewPortsSizeTheShapeToTheLivePreview)
{
    const float half = 0.5f, full = 1.0f;
    // Without a shape only the view takes the values.
    view->listenerValueChanged(1, &half);
    choose({"select shape", "probe shape"});
    const float width = probe->getWidth();
    view->listenerValueChanged(0, &half);
    EXPECT_EQ(probe->getWidth(), width);
    // round(84 * 0.8 * v + 84 * 0.2)
    view->listenerValueChanged(1, &half);
    view->listenerValueChanged(2, &full);
    EXPECT_EQ(probe->getWidth(), 50.0f);
    EXPECT_EQ(probe->getHeight(), 84.0f);
}

TEST_F(ShapeViewTest, TheMenuListsTheKindsTheShapesTheColourSlotsAndNativeDrawing)
{
    SeenMenu menu = readNextMenu(editor, [&] { openMenu(); });
    EXPECT_EQ(menu.textsIn("create new"),
              (std::vector<std::string>{"Circ Shape", "Ticks", "Rot Triangle", "Star Shape", "Rounded Rect",
                                        "Lolli Rect", "Captioned Rect", "Hexrect"}));
    // Shapes only: the PNG graphics stay out.
    const std::vector<std::string> shapes = menu.textsIn("select shape");
    EXPECT_NE(std::find(shapes.begin(), shapes.end(), "probe shape"), shapes.end());
    EXPECT_EQ(std::find(shapes.begin(), shapes.end(), "knob"), shapes.end());
    ASSERT_NE(viewMan().findGraphic("knob", 0), nullptr);
    EXPECT_EQ(menu.find("colour 1"), nullptr) << "no shape, no colour slots";
    const SeenEntry* native = menu.find("prefer native drawing");
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->value, 0x640005);
    EXPECT_EQ(native->flags & 0x60000u, 0x20000u) << "checkable, not checked";

    choose({"select shape", "probe shape"});
    choose({"prefer native drawing"});
    EXPECT_TRUE(view->isPreferNative());
    menu = readNextMenu(editor, [&] { openMenu(); });
    ASSERT_NE(menu.find("prefer native drawing"), nullptr);
    EXPECT_EQ(menu.find("prefer native drawing")->flags & 0x60000u, 0x60000u);
    EXPECT_EQ(menu.textsIn("probe shape"), (std::vector<std::string>{"colour 1", "colour 2", "colour 3"}));
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        const std::string title = "colour " + std::to_string(slot + 1);
        const std::vector<std::string> entries = menu.textsIn(title);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front(), "no colour");
        EXPECT_NE(std::find(entries.begin(), entries.end(), "ink"), entries.end()) << title;
        EXPECT_NE(std::find(entries.begin(), entries.end(), "paper"), entries.end()) << title;
    }
    const SeenEntry* ink = nullptr;
    for (const SeenEntry& e : menu.entries)
        if (e.text == "ink" && e.value == (18 | 2 << 16)) ink = &e;
    ASSERT_NE(ink, nullptr) << "slot 3's entry carries the slot above command 18";
    EXPECT_EQ(ink->data, colour("ink"));
}

TEST_F(ShapeViewTest, EachNewKindStartsWithItsValuesOnTheShapesPath)
{
    viewMan().setCurrentGraphicPath(3);
    struct Case
    {
        const char* entry;
        const char* type;
    } cases[] = {{"Circ Shape", "circ"},         {"Ticks", "tick ring"},         {"Rot Triangle", "rotate tri"},
                 {"Star Shape", "star shape"},   {"Rounded Rect", "rounded rect"}, {"Lolli Rect", "lolli rect"},
                 {"Captioned Rect", "captioned rect"}, {"Hexrect", "hexarect"}};
    ZQ_Shape* previous = probe;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        choose({"create new", c.entry});
        ZQ_Shape* made = view->getShape();
        ASSERT_NE(made, previous);
        EXPECT_STREQ(made->getTypeName(), c.type);
        EXPECT_EQ(made->getPath(), 1);
        EXPECT_STREQ(viewMan().getGraphicPathName(made->getPath()), "Shapes");
        EXPECT_EQ(made->getThemeIndex(), 3);
        EXPECT_TRUE(made->isUserDefined());
        EXPECT_EQ(viewMan().findGraphic(made->getName(), 3), made) << "one of the view manager's graphics";
        EXPECT_STREQ(view->getLabelText(), made->getName());
        previous = made;
    }
    EXPECT_EQ(viewMan().findGraphic("probe shape", 0), probe) << "the shapes before stay";
}

TEST_F(ShapeViewTest, NewShapesTakeTheirKindsValuesAtCreation)
{
    // The values as their property records or status lines show them.
    auto record = [](ZQ_Shape* shape, const char* name) {
        ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
        const int count = shape->getProperties(records);
        for (int i = 0; i < count; ++i)
            if (std::strcmp(records[i].name, name) == 0) return *static_cast<float*>(records[i].value);
        return -999.0f;
    };
    auto status = [&](ZQ_Shape* shape, int32_t param) {
        shape->changeParam(param, 0);
        return std::string(viewMan().getStatusInfo(1)->text);
    };
    choose({"create new", "Rot Triangle"});
    EXPECT_EQ(record(view->getShape(), "minAngle"), -150.0f);
    EXPECT_EQ(record(view->getShape(), "maxAngle"), 150.0f);
    EXPECT_EQ(record(view->getShape(), "innerRadius"), 50.0f);
    EXPECT_EQ(record(view->getShape(), "outerRadius"), 70.0f);
    EXPECT_EQ(record(view->getShape(), "arrowAngle"), 60.0f);
    choose({"create new", "Hexrect"});
    EXPECT_EQ(record(view->getShape(), "hexOut"), 0.0f);
    struct Case
    {
        const char* entry;
        std::vector<std::string> lines;
    } cases[] = {
        {"Rounded Rect", {"border: 0.10", "radius: 0.10"}},
        {"Lolli Rect", {"border: 0.10", "radius: 0.10", "shadowSize: 0.00", "shadowAlpha: 1.00"}},
        {"Captioned Rect", {"border: 0.10", "radius: 0.10", "caption: 12.00"}},
        {"Star Shape", {"minAngle: 0.00", "maxAngle: 0.00", "numEdges: 5.00", "cornerRadius: 0.00", "edgeBow: 0.00"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        choose({"create new", c.entry});
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(status(view->getShape(), int32_t(i)), c.lines[i]);
    }
}

TEST_F(ShapeViewTest, ColourSlotEntriesAndColourViewChoicesSetTheShapesColours)
{
    choose({"select shape", "probe shape"});
    // The colour views show the shape's slots: none yet.
    EXPECT_EQ(colourView(1)->getEditedColour(), nullptr);
    EXPECT_EQ(colourView(1)->getRequester(), view);

    choose({"probe shape", "colour 2", "ink"});
    EXPECT_EQ(probe->getColour(1), colour("ink"));
    EXPECT_EQ(colourView(2)->getEditedColour(), colour("ink")) << "the colour views follow";

    // "no colour" clears the slot, and the shape's change message redraws the view.
    choose({"create new", "Rounded Rect"});
    ZQ_Shape* box = view->getShape();
    choose({box->getName(), "colour 1", "paper"});
    ASSERT_EQ(box->getColour(0), colour("paper"));
    ZQ_MenuEntry noColour;
    noColour.value = 18;
    const int32_t redraws = view->getRedrawCount();
    view->menuCommand({}, 0, 1, &noColour);
    EXPECT_EQ(box->getColour(0), nullptr);
    EXPECT_GT(view->getRedrawCount(), redraws);

    // A colour view's choice for a slot; slots beyond the shape's are ignored, and this view's own
    // background stays.
    ZQ_Colour* background = view->getColour(0);
    view->receiveMessage(colourView(2), 108, 1, colour("ink"));
    view->receiveMessage(colourView(2), 108, 2, colour("paper"));
    EXPECT_EQ(box->getColour(1), colour("ink"));
    EXPECT_EQ(box->getColour(2), nullptr);
    view->receiveMessage(colourView(2), 108, 0, colour("ink"));
    EXPECT_EQ(box->getColour(0), colour("ink"));
    EXPECT_EQ(view->getColour(0), background);
}

TEST_F(ShapeViewTest, ColourViewsAreFoundByNameAndMissingOnesAreLogged)
{
    choose({"select shape", "probe shape"});
    probe->setColour(0, colour("ink"));
    probe->setColour(2, colour("paper"));
    colourView(2)->setProperty("editColour", 0, "paper");
    startLogCapture();
    view->updateColourViews();
    const std::string log = capturedLog();
    EXPECT_EQ(colourView(1)->getEditedColour(), colour("ink"));
    EXPECT_NE(log.find("setting colour for shape c #0"), std::string::npos);
    EXPECT_NE(log.find("setting colour for shape c #1"), std::string::npos);
    EXPECT_EQ(colourView(2)->getEditedColour(), nullptr) << "slot 2 has none";
    EXPECT_EQ(log.find("setting colour for shape c #2"), std::string::npos) << "no view for slot 3";
    EXPECT_NE(log.find("no colour view *i*Col_Co3"), std::string::npos);
    EXPECT_NE(log.find("no colour view *i*Col_Co16"), std::string::npos);

    // An entry without a shape leaves none.
    ZQ_MenuEntry nothing;
    nothing.value = 17;
    view->menuCommand({}, 0, 1, &nothing);
    EXPECT_EQ(view->getShape(), nullptr);
    EXPECT_STREQ(view->getLabelText(), "shape lab");
}

TEST_F(ShapeViewTest, NativeDrawingLeavesTheOffscreenSurfaceAlone)
{
    ZQ_Context* offscreen = view->getOffscreen();
    auto marked = [&] { return offscreen->getPixels()[10 * offscreen->getStride() + 10]; };
    const uint32_t mark = 0xFF123456u;
    choose({"prefer native drawing"});
    offscreen->getPixels()[10 * offscreen->getStride() + 10] = mark;
    viewMan().repaintAll();
    EXPECT_EQ(marked(), mark);
    choose({"prefer native drawing"});
    viewMan().repaintAll();
    EXPECT_NE(marked(), mark) << "drawn again through the off-screen surface";

    startLogCapture();
    view->draw(nullptr);
    EXPECT_NE(capturedLog().find("Woops, inContext == NULL"), std::string::npos);
}

namespace
{
// Notes the frames and texts drawn into it, with the colour and the text size of the moment.
class NotingContext : public TestContext
{
  public:
    struct Drawn
    {
        std::string what; // the text, or "frame"
        ZQ_Rect area;
        uint32_t rgba;
        float fontSize;
    };
    void strokeRect(const ZQ_Rect& rectangle, float) override { note("frame", rectangle); }
    void drawText(const char* text, const ZQ_Rect& rectangle, int32_t alignment, int32_t centred) override
    {
        EXPECT_EQ(alignment, 1);
        EXPECT_EQ(centred, 1);
        note(text, rectangle);
    }
    std::vector<Drawn> drawn;

  private:
    void note(const std::string& what, const ZQ_Rect& area)
    {
        float rgba[4];
        getPlainColour().getRGBA(rgba);
        uint32_t word = 0;
        for (float channel : rgba) word = (word << 8) | uint32_t(std::lround(channel * 255.0f));
        drawn.push_back({what, area, word, getFontSize()});
    }
};
} // namespace

TEST_F(ShapeViewTest, ItDrawsItsFramesCellsAndTextsInTheLayoutsPlaces)
{
    choose({"prefer native drawing"});
    NotingContext context;
    view->draw(&context);
    ASSERT_EQ(context.drawn.size(), 1u);
    EXPECT_EQ(context.drawn[0].what, "no shape selected");
    EXPECT_EQ(context.drawn[0].area, view->getBounds());
    EXPECT_EQ(context.drawn[0].rgba, 0xffffff40u);
    EXPECT_EQ(context.drawn[0].fontSize, 24.0f);

    choose({"select shape", "probe shape"});
    const float quarter = 0.25f;
    view->listenerValueChanged(1, &quarter); // mw = round(0.4 * 84 * 0.75) = 25
    context.drawn.clear();
    view->draw(&context);
    std::vector<ZQ_Rect> frames;
    std::vector<std::string> texts;
    for (const NotingContext::Drawn& d : context.drawn)
    {
        if (d.what == "frame")
        {
            frames.push_back(d.area);
            EXPECT_EQ(d.rgba, 0xffffff40u);
        }
        else
        {
            texts.push_back(d.what);
            EXPECT_EQ(d.rgba, 0xffffffc0u) << d.what;
            EXPECT_EQ(d.fontSize, 8.0f);
        }
    }
    const float cell = 100.0f;
    EXPECT_EQ(frames, (std::vector<ZQ_Rect>{{19.3f, 29.3f, 85.4f, 85.4f},
                                           {236, 30, 84, 84},
                                           {128 + 25, 30 + 34, 84 - 50, 84 - 68},
                                           {20, 114, cell, 16},
                                           {120, 114, cell, 16},
                                           {220, 114, cell, 16}}));
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c"}));
}
