#include "EditingViewsTestSupport.h"

#include "gui/controls/ZQ_View_ColourView.h"
#include "gui/controls/ZQ_View_ShapeView.h"
#include "gui/core/ZQ_View_EditMenus.h"
#include "gui/graphics/ZQ_Colour.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
const char* const colourViewColours =
    "COLOUR name='ink' rgba='ff8000ff'\n"
    "COLOUR name='grad' rgba='ffffffff'\n"
    "COL_ELEMENT name='mid' parent='grad' rgba='000000ff' location='0.500000'\n"
    "COL_ELEMENT name='end' parent='grad' rgba='00ff00ff' location='1.000000'\n"
    "COLOUR name='last' rgba='336699ff'\n";
const char* const controls =
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 600.00 400.00' parent='root' layerMask='ffffffff'\n"
    "CONTROL type='Pane' name='Panel' bounds='10.00 10.00 100.00 100.00' parent='Main' layerMask='ffffffff'\n"
    "CONTROL type='ColourView' name='Colours' bounds='20.00 20.00 40.00 40.00' parent='Panel' "
    "layerMask='ffffffff'\n"
    "CONTROL type='ColourView' name='Other' bounds='300.00 20.00 40.00 40.00' parent='Main' "
    "layerMask='ffffffff'\n";

std::string fieldLine(int32_t row, int32_t column)
{
    char line[200];
    std::snprintf(line, sizeof line,
                  "CONTROL type='EditMenus' name='*i*ColSlider_%d_%d' bounds='70.00 %.2f 60.00 16.00' "
                  "parent='Panel' layerMask='ffffffff'\n",
                  int(row), int(column), 20.0 + 18.0 * (column - 1) + 40.0 * (row - 1));
    return line;
}

// The fields of the rows from first to last, all five of each row.
std::string fields(int32_t first, int32_t last)
{
    std::string text;
    for (int32_t row = first; row <= last; ++row)
        for (int32_t column = 1; column <= 5; ++column) text += fieldLine(row, column);
    return text;
}

class ColourViewTest : public testing::Test
{
  protected:
    void open(const std::string& extra = fieldLine(1, 1))
    {
        editor.writeScript(std::string(colourViewColours) + controls + extra);
        editor.open();
        view = dynamic_cast<ZQ_View_ColourView*>(editor.findControl("Colours"));
        other = dynamic_cast<ZQ_View_ColourView*>(editor.findControl("Other"));
        ASSERT_NE(view, nullptr);
        ASSERT_NE(other, nullptr);
        notes = new MessageNotes(&viewMan());
        editor.findControl("Main")->addChildControl(notes);
    }
    ZQ_AGG_ViewMan& viewMan() { return editor.getViewMan(); }
    ZQ_Colour* colour(const char* name) { return viewMan().findColour(name); }
    ZQ_View_EditMenus* field(int32_t row, int32_t column)
    {
        const std::string name = "*i*ColSlider_" + std::to_string(row) + "_" + std::to_string(column);
        return dynamic_cast<ZQ_View_EditMenus*>(editor.findControl(name.c_str()));
    }
    // What another colour view announces; a main editor or a listening view takes it.
    void announce(ZQ_Colour* shown) { view->receiveMessage(other, 107, -1, shown); }
    void connectAllPorts(ZQ_View_ColourView* to, PortsControl* from)
    {
        for (int32_t port = 0; port < 4; ++port) to->setListener(port, from->getPort(port));
    }
    // A press apart from the one before, so it is no double click; Shift asks for the menu.
    void press(float y, int32_t modifiers)
    {
        editor.advanceClock(1000);
        editor.click(40, y, modifiers);
    }
    void chooseInMenu(std::vector<std::string> texts, float y = 40)
    {
        editor.chooseInNextMenu(std::move(texts));
        press(y, 1);
    }
    // The script's colours are included ones outside the GUI editor; these count as the user's.
    void makePersistent(std::initializer_list<const char*> names)
    {
        for (const char* name : names) colour(name)->setOrigin(true, false, false);
    }
    // The colour list's first, last and first persistent colours.
    ZQ_Colour* firstColour() { return viewMan().findColour(nullptr); }
    ZQ_Colour* lastColour()
    {
        ZQ_Colour* c = firstColour();
        while (auto* next = dynamic_cast<ZQ_Colour*>(c->getNext())) c = next;
        return c;
    }
    ZQ_Colour* firstPersistent()
    {
        ZQ_Colour* c = firstColour();
        while (c && !c->isPersistent()) c = dynamic_cast<ZQ_Colour*>(c->getNext());
        return c;
    }
    PortsControl* addPorts()
    {
        auto* ports = new PortsControl(&viewMan());
        editor.findControl("Main")->addChildControl(ports);
        return ports;
    }

    EditorFixture editor;
    ZQ_View_ColourView* view = nullptr;
    ZQ_View_ColourView* other = nullptr;
    MessageNotes* notes = nullptr;
};
} // namespace

TEST_F(ColourViewTest, AGradientInMainEditorModeGetsARowOfFieldsPerElement)
{
    open(fieldLine(1, 1) + "PROPERTY control='Colours' name='MainEditor' id='0' value='NO'\n");
    ASSERT_TRUE(view->isMainEditor()) << "any MainEditor line switches the mode on";
    announce(colour("grad"));
    ASSERT_EQ(view->getEditedColour(), colour("grad"));
    // n = 3: the parent W + 156 by 3 W + 48, the view 3 W high.
    EXPECT_EQ(editor.findControl("Panel")->getBounds(), (ZQ_Rect{10, 10, 196, 168}));
    EXPECT_EQ(view->getBounds(), (ZQ_Rect{30, 30, 40, 120})) << "script bounds are the parent's";
    for (int32_t row = 1; row <= 3; ++row)
        for (int32_t column = 1; column <= 5; ++column)
        {
            SCOPED_TRACE(std::to_string(row) + "_" + std::to_string(column));
            ZQ_View_EditMenus* made = field(row, column);
            ASSERT_NE(made, nullptr) << "cloned from the template";
            EXPECT_EQ(made->getKind(), ZQ_View_EditMenus::kindColourComponent);
            EXPECT_EQ(made->getTarget(), view);
            EXPECT_EQ(made->getLayerMask(), 1u);
            EXPECT_EQ(made->getBounds(), (ZQ_Rect{80, 30.0f + 40.0f * float(row - 1) + 18.0f * float(column - 1), 60, 16}));
        }
    // Row i edits element i: the gradient's white, the black stop, the green stop.
    EXPECT_EQ(field(1, 1)->getShownValue(), 255);
    EXPECT_EQ(field(2, 1)->getShownValue(), 0);
    EXPECT_EQ(field(3, 2)->getShownValue(), 255);
    EXPECT_EQ(field(4, 1), nullptr);

    // A plain colour keeps one row; the others leave.
    announce(colour("ink"));
    EXPECT_EQ(editor.findControl("Panel")->getBounds(), (ZQ_Rect{10, 10, 196, 88}));
    EXPECT_EQ(field(1, 1)->getLayerMask(), 1u);
    for (int32_t row = 2; row <= 3; ++row)
        for (int32_t column = 1; column <= 5; ++column)
        {
            EXPECT_EQ(field(row, column)->getLayerMask(), 4u);
            EXPECT_EQ(field(row, column)->getTarget(), nullptr);
        }
}

TEST_F(ColourViewTest, RowsBeyondTheElementsGoToLayerFourAndAMissingTemplateLaysOutNone)
{
    open(fields(1, 16) + "PROPERTY control='Colours' name='MainEditor' id='0' value='YES'\n");
    announce(colour("grad"));
    for (int32_t row = 1; row <= 16; ++row)
        for (int32_t column = 1; column <= 5; ++column)
            EXPECT_EQ(field(row, column)->getLayerMask(), row <= 3 ? 1u : 4u) << row << "_" << column;

}

TEST_F(ColourViewTest, WithoutTheTemplateNoRowIsAttachedButUnusedRowsStillGo)
{
    // Row 2, row 3 without its last field, and row 4 without its first.
    std::string rows = fields(2, 2);
    for (int32_t column = 1; column <= 4; ++column) rows += fieldLine(3, column);
    rows += fieldLine(4, 2);
    open(rows + "PROPERTY control='Colours' name='MainEditor' id='0' value='YES'\n");
    const uint32_t scriptMask = field(2, 1)->getLayerMask();
    ASSERT_NE(scriptMask, 4u);
    announce(colour("grad"));
    EXPECT_EQ(editor.findControl("*i*ColSlider_1_1"), nullptr);
    EXPECT_EQ(field(2, 1)->getLayerMask(), scriptMask) << "row 2 is used, but not laid out";
    EXPECT_EQ(field(2, 1)->getTarget(), nullptr);
    announce(colour("ink"));
    EXPECT_EQ(field(2, 5)->getLayerMask(), 4u);
    EXPECT_EQ(field(3, 4)->getLayerMask(), 4u);
    EXPECT_EQ(field(4, 2)->getLayerMask(), scriptMask) << "a row ends at its first missing field";
}

TEST_F(ColourViewTest, ListenedValuesChangeTheColourAndTheStatusShowsItsRGBA)
{
    open();
    PortsControl* ports = addPorts();
    connectAllPorts(view, ports);
    // A listening view takes what another view announces; the ports follow the colour.
    announce(colour("ink"));
    ASSERT_EQ(view->getEditedColour(), colour("ink"));
    EXPECT_EQ(ports->shown[0], 1.0f);
    EXPECT_FLOAT_EQ(ports->shown[1], 128.0f / 255.0f);
    EXPECT_EQ(ports->shown[2], 0.0f);

    const float values[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    for (int32_t port = 0; port < 4; ++port) ports->setParameterValue(port, &values[port]);
    ZQ_Colour* ink = colour("ink");
    EXPECT_EQ(ink->getGreen(), 0.5f);
    EXPECT_STREQ(viewMan().getStatusInfo(1)->parameterName, "ink");
    EXPECT_STREQ(viewMan().getStatusInfo(1)->text, "RGBA: FF7F00FF");

    // Without an edited colour the values change nothing.
    view->receiveMessage(notes, 107, 1, nullptr);
    ASSERT_EQ(view->getEditedColour(), nullptr);
    const float red = 0.25f;
    ports->setParameterValue(0, &red);
    EXPECT_EQ(ink->getRed(), 1.0f);
}

TEST_F(ColourViewTest, AListenedRedChangeRedrawsTheShapesThatUseTheColour)
{
    open("GRAPHIC name='box' path='1' type='rounded rect'\n"
         "GR_PROPERTY graphic='box' name='colour' id='0' value='ink'\n");
    ZQ_Graphic* box = viewMan().findGraphic("box", 0);
    ASSERT_NE(box, nullptr);
    PortsControl* ports = addPorts();
    view->setListener(0, ports->getPort(0));
    announce(colour("ink"));
    notes->notes.clear();
    const float red = 0.25f;
    ports->setParameterValue(0, &red);
    EXPECT_EQ(colour("ink")->getRed(), 0.25f);
    bool colourChanged = false, shapeChanged = false;
    for (const MessageNotes::Note& n : notes->only({56, 54}))
    {
        colourChanged |= n.message == 56 && n.data == colour("ink");
        shapeChanged |= n.message == 54 && n.data == box;
    }
    EXPECT_TRUE(colourChanged);
    EXPECT_TRUE(shapeChanged);
}

TEST_F(ColourViewTest, TheWheelStepsThroughTheColourListAndWrapsAtTheEnd)
{
    open();
    ASSERT_FALSE(firstColour()->isPersistent()) << "the built-in colours come first";
    struct Case
    {
        bool mainEditor;
        const char* start; // a name, "<first>", "<last>", "<persistent>" (the first such), or none
        int32_t steps;
        const char* expected;
    } cases[] = {
        {false, "<last>", 1, "<first>"}, {false, "<first>", -1, "<first>"}, {false, "ink", 1, "grad"},
        {false, "grad", -1, "ink"},      {false, nullptr, 1, "<first>"},    {false, "ink", 0, "ink"},
        {true, "<last>", 1, "<persistent>"},
    };
    auto named = [&](const char* name) -> ZQ_Colour* {
        if (!name) return nullptr;
        const std::string n = name;
        return n == "<first>" ? firstColour() : n == "<last>" ? lastColour() : n == "<persistent>" ? firstPersistent()
                                                                                                   : colour(name);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.start ? c.start : "none") + " " + std::to_string(c.steps));
        if (c.mainEditor) view->setProperty("MainEditor", 0, "YES");
        view->receiveMessage(notes, 107, 1, named(c.start));
        if (c.steps == 0)
            view->mouseWheel(0, 0);
        else
            editor.wheel(40, 40, c.steps);
        EXPECT_EQ(view->getEditedColour(), named(c.expected));
    }
    // No listener: the other views hear the new colour.
    EXPECT_FALSE(notes->only({107}).empty());
}

TEST_F(ColourViewTest, OtherViewsFollowWhenTheyListenOrAreMainEditors)
{
    open();
    ZQ_Colour* ink = colour("ink");
    other->receiveMessage(view, 107, -1, ink);
    EXPECT_EQ(other->getEditedColour(), nullptr) << "a plain view ignores it";
    PortsControl* ports = addPorts();
    other->setListener(2, ports->getPort(2));
    other->receiveMessage(view, 107, -1, ink);
    EXPECT_EQ(other->getEditedColour(), ink);
    // A listening main editor takes only persistent colours.
    other->setProperty("MainEditor", 0, "YES");
    other->receiveMessage(view, 107, -1, viewMan().findColour("black"));
    EXPECT_EQ(other->getEditedColour(), ink);
}

TEST_F(ColourViewTest, InHsvModeTheFirstThreeFieldsOfARowEditHueSaturationAndValue)
{
    open(fieldLine(1, 1) + "PROPERTY control='Colours' name='MainEditor' id='0' value='YES'\n");
    ZQ_Colour* ink = colour("ink");
    announce(ink);
    // A plain press in a main editor switches the mode and is not kept.
    press(40, 0);
    ASSERT_TRUE(view->isHsvMode());
    EXPECT_EQ(notes->only({107}).back().data, ink);
    field(1, 1)->setShownValue(120);
    field(1, 1)->applyValue();
    EXPECT_NEAR(ink->getRed(), 0.0f, 0.01f);
    EXPECT_NEAR(ink->getGreen(), 1.0f, 0.01f);
    field(1, 3)->setShownValue(128);
    field(1, 3)->applyValue();
    EXPECT_NEAR(ink->getGreen(), 0.5f, 0.01f);
    field(1, 4)->setShownValue(51);
    field(1, 4)->applyValue();
    EXPECT_NEAR(ink->getAlpha(), 0.2f, 0.01f) << "the fourth stays alpha";

    press(40, 0);
    EXPECT_FALSE(view->isHsvMode());
    field(1, 1)->setShownValue(255);
    field(1, 1)->applyValue();
    EXPECT_NEAR(ink->getRed(), 1.0f, 0.01f);
}

TEST_F(ColourViewTest, ScriptPropertiesNameTheColourAndSwitchTheMainEditorOn)
{
    struct Case
    {
        const char* value;
        const char* expected;
    } cases[] = {{"ink", "ink"}, {"no such colour", nullptr}, {"", nullptr}};
    open();
    for (const Case& c : cases)
    {
        view->setProperty("editColour", 0, "grad");
        view->setProperty("editColour", 0, c.value);
        EXPECT_EQ(view->getEditedColour(), c.expected ? colour(c.expected) : nullptr) << c.value;
    }
    auto written = [&] {
        FILE* file = std::tmpfile();
        view->outputControl(file);
        std::rewind(file);
        std::string text;
        for (int ch; (ch = std::fgetc(file)) != EOF;) text += char(ch);
        std::fclose(file);
        return text;
    };
    EXPECT_EQ(written().find("editColour"), std::string::npos);
    EXPECT_EQ(written().find("MainEditor"), std::string::npos);
    view->setProperty("editColour", 0, "ink");
    view->setProperty("MainEditor", 0, "NO");
    const std::string text = written();
    EXPECT_NE(text.find("\nPROPERTY control='Colours' name='editColour' id='0' value='ink'"), std::string::npos);
    EXPECT_NE(text.find("\nPROPERTY control='Colours' name='MainEditor' id='0' value='YES'"), std::string::npos);
}

TEST_F(ColourViewTest, ARequesterHearsTheColourChosenFromTheMenu)
{
    open();
    makePersistent({"grad"});
    view->receiveMessage(notes, 107, 2, colour("ink"));
    EXPECT_EQ(view->getRequester(), notes);
    EXPECT_EQ(view->getEditedColour(), colour("ink"));
    // Shift: the menu, not the HSV switch.
    chooseInMenu({"grad"});
    ASSERT_EQ(view->getEditedColour(), colour("grad"));
    ASSERT_FALSE(notes->only({108}).empty());
    EXPECT_EQ(notes->only({108}).back().param, 2);
    EXPECT_EQ(notes->only({108}).back().data, colour("grad"));

    chooseInMenu({"create new Colour"});
    ZQ_Colour* made = view->getEditedColour();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::string(made->getName()).rfind("Colour ", 0), 0u) << made->getName();
    EXPECT_EQ(colour(made->getName()), made) << "in the view manager's list";
    EXPECT_EQ(made->getAlpha(), 1.0f);
    EXPECT_EQ(made->getRed() + made->getGreen() + made->getBlue(), 0.0f);
    EXPECT_EQ(notes->only({108}).back().data, made);

    // Index 1 without a colour clears the view; other indexes keep it.
    view->receiveMessage(notes, 107, 0, nullptr);
    EXPECT_EQ(view->getEditedColour(), made);
    view->receiveMessage(notes, 107, 1, nullptr);
    EXPECT_EQ(view->getEditedColour(), nullptr);
}

TEST_F(ColourViewTest, TheMenuOffersThePersistentColoursAndTheEditedOnesCommands)
{
    open();
    makePersistent({"ink", "grad", "last"});
    view->receiveMessage(notes, 107, 0, colour("grad"));
    const SeenMenu menu = readNextMenu(editor, [&] { press(40, 1); });
    std::vector<std::string> texts = menu.textsIn("");
    ASSERT_GE(texts.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 7),
              (std::vector<std::string>{"create new Colour", "create new Gradient", "-", "Duplicate grad",
                                        "Rename grad", "add Gradient Element", "-"}));
    auto listed = [&](const char* name) { return std::find(texts.begin(), texts.end(), name) != texts.end(); };
    for (const char* name : {"ink", "grad", "last"}) EXPECT_TRUE(listed(name)) << name;
    // Neither the included colours nor the gradient's stops.
    for (const char* name : {"black", "mid", "end"}) EXPECT_FALSE(listed(name)) << name;
    EXPECT_EQ(menu.find("ink")->value, 18);
    EXPECT_EQ(menu.find("ink")->data, colour("ink"));
    view->receiveMessage(notes, 107, 0, colour("ink"));
    EXPECT_EQ(readNextMenu(editor, [&] { press(40, 1); }).find("add Gradient Element"), nullptr);
}

TEST_F(ColourViewTest, GradientsAreMadeGrownDuplicatedAndRenamed)
{
    open();
    // The label sits at the top; the presses go below it.
    view->createLabel(0);
    view->receiveMessage(notes, 107, 3, colour("ink"));
    chooseInMenu({"create new Gradient"}, 52);
    ZQ_Colour* gradient = view->getEditedColour();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(std::string(gradient->getName()).rfind("Gradient ", 0), 0u) << gradient->getName();
    EXPECT_EQ(gradient->getRed() + gradient->getGreen() + gradient->getBlue() + gradient->getAlpha(), 4.0f);
    ASSERT_EQ(gradient->getNumElements(), 2);
    EXPECT_EQ(gradient->getElement(1)->getLocation(), 1.0f);
    EXPECT_TRUE(gradient->getElement(1)->isElement());
    EXPECT_STREQ(view->getLabelText(), gradient->getName());

    chooseInMenu({"add Gradient Element"}, 52);
    EXPECT_EQ(gradient->getNumElements(), 3);
    EXPECT_TRUE(gradient->getElement(2)->isElement());

    chooseInMenu({std::string("Duplicate ") + gradient->getName()}, 52);
    ZQ_Colour* copy = view->getEditedColour();
    ASSERT_NE(copy, gradient);
    EXPECT_EQ(std::string(copy->getName()), std::string("Copy of ") + gradient->getName());
    EXPECT_EQ(copy->getNumElements(), 3);
    EXPECT_EQ(colour(copy->getName()), copy);
    EXPECT_EQ(notes->only({108}).back().param, 3);
    EXPECT_EQ(notes->only({108}).back().data, copy);

    chooseInMenu({std::string("Rename ") + copy->getName()}, 52);
    ASSERT_NE(viewMan().getDialog(), nullptr);
    editor.type("Tint");
    editor.key(0x0D);
    EXPECT_STREQ(copy->getName(), "Tint");
    EXPECT_STREQ(view->getLabelText(), "Tint");
}

TEST_F(ColourViewTest, TheEditMenuSwitchesTheMainEditorMode)
{
    open();
    SeenMenu menu = readNextMenu(editor, [&] { view->buildEditMenu({30, 30}, true); });
    const SeenEntry* entry = menu.find("MainEditor");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->value, 5 | 1 << 16);
    EXPECT_EQ(menu.entries[1].text, "Colours") << "a pop-up opens with the control's name";
    editor.chooseInNextMenu({"MainEditor"});
    view->buildEditMenu({30, 30}, true);
    editor.tick();
    EXPECT_TRUE(view->isMainEditor());
    menu = readNextMenu(editor, [&] { view->buildEditMenu({30, 30}, true); });
    EXPECT_EQ(menu.find("MainEditor")->flags & 0x40000u, 0x40000u) << "ticked";
}
