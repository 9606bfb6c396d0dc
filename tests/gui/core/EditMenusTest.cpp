/*
 * Binds one edit field in turn to integers, colour components, colour and graphic slots, parameter
 * ports, properties, strings and layers, then works it with mouse and wheel. A test checks both
 * the text the field shows and the value it was bound to. Menus are answered by a choice stored in
 * the view manager, which has to be set before the click that opens the menu. Changes made behind
 * the field's back are picked up by calling timer() on the visible field, as polling would.
 */
#include "EditorToolsTestSupport.h"

#include "TestGraphic.h"

#include "gui/core/ZQ_View_Pane.h"
#include "gui/graphics/ZQ_Colour.h"
#include "support/CapturedLog.h"

#include <cstdio>
#include <cstdlib>

namespace
{
class EditMenusTest : public EditorToolsTest
{
  protected:
    ZQ_View_EditMenus* field = nullptr;
    void SetUp() override
    {
        // The base set-up runs first, because the field is placed under the root it prepares.
        EditorToolsTest::SetUp();
        field = addField(root(), "field");
    }
    void contextClick(ZQ_View_EditMenus* on, const char* choice)
    {
        // The choice is stored before the click, since the menu is opened and answered inside
        // mouseDown. An empty choice picks nothing and only leaves the menu to be read. The 2 asks
        // for the context menu, where a plain click passes 0.
        viewMan.menuChoice = choice;
        on->mouseDown({1, 1}, 2);
    }
};

TEST_F(EditMenusTest, TheFactoryMakesAFieldNamedByItsId)
{
    const ZQ_Rect area{0, 0, 64, 12};
    ZQ_ViewControl* made = viewMan.createControl("EditMenus", &area);
    ASSERT_NE(dynamic_cast<ZQ_View_EditMenus*>(made), nullptr);
    char expected[32];
    std::snprintf(expected, sizeof expected, "EditMenus %d", int(made->getId()));
    EXPECT_STREQ(made->getName(), expected);
    EXPECT_TRUE(made->getObjectFlags() & ZQ_GuiObject::flagTimer);
    // The control was never given a parent, so the test deletes it itself.
    delete made;
}

TEST_F(EditMenusTest, AnIntegerFieldTogglesDragsAndWheelsWithinItsRange)
{
    int32_t flag = 0;
    // A range of 0 to 1 makes the field a switch: a press flips the value at once and returns
    // false, so no drag follows.
    field->bindInt(nullptr, nullptr, &flag, nullptr, 0, 1);
    for (int32_t expected : {1, 0, 1})
    {
        EXPECT_FALSE(field->mouseDown({1, 1}, 0)) << "a switch does not track";
        EXPECT_EQ(flag, expected);
    }

    int32_t value = 10;
    FieldTarget* target = addTarget(root());
    field->bindInt(target, nullptr, &value, nullptr, 0, 20);
    const struct
    {
        float up;
        int32_t change;
    } drags[] = {{10, 2}, {4, 0}, {-10, -2}, {5, 1}};
    // Five pixels make one unit and the rest is cut off towards zero, so 10 up gives 2, 4 up gives
    // 0 and 10 down gives -2. Up means a smaller y: 10 up moves from 50 to 40.
    for (const auto& drag : drags)
    {
        value = 10;
        // The field keeps its own shown value beside the variable, so both are put back before the
        // next drag.
        field->setShownValue(10);
        ASSERT_TRUE(field->mouseDown({1, 50}, 0));
        field->mouseDrag({1, 50 - drag.up}, 0);
        EXPECT_EQ(value, 10 + drag.change) << drag.up << " up";
    }
    // Small steps add up from where the last change was made.
    value = 10;
    field->setShownValue(10);
    field->mouseDown({1, 50}, 0);
    // Three pixels are too few for a unit, and the starting point stays at 50. The next event is
    // then 5 away from it and gives one unit. Were the start moved with each event, steps of 3 and
    // 2 would both be lost.
    field->mouseDrag({1, 47}, 0);
    field->mouseDrag({1, 45}, 0);
    EXPECT_EQ(value, 11);

    // 11 + 30 is limited to 20, and taking 50 from that stops at 0.
    field->mouseWheel(30, 0);
    EXPECT_EQ(value, 20);
    field->mouseWheel(-50, 0);
    EXPECT_EQ(value, 0);
    EXPECT_GT(target->valueChanges, 0) << "the target hears every change";

    // The timer shows a value changed elsewhere.
    field->setVisible(true, ZQ_ViewControl::allLayers, false);
    value = 7;
    // The variable was written directly, so the text is out of date until this poll.
    field->timer();
    EXPECT_EQ(field->getDisplayText(), "7");
}

TEST_F(EditMenusTest, NamedOptionsAreChosenFromAMenu)
{
    static constexpr char names[3][32] = {"low", "mid", "high"};
    int32_t value = 5;
    FieldTarget* target = addTarget(root());
    // Names are counted from the lower bound: with a range of 4 to 6 the value 5 shows names[1],
    // "mid", and choosing "high" stores 6.
    field->bindInt(target, nullptr, &value, names, 4, 6);
    EXPECT_EQ(field->getDisplayText(), "mid");

    viewMan.menuChoice = "high";
    EXPECT_FALSE(field->mouseDown({1, 1}, 0));
    EXPECT_EQ(lastMenuTexts(), (std::vector<std::string>{"low", "mid", "high"}));
    // The menu was built before the choice took effect, so the old value carries the check mark.
    EXPECT_TRUE(viewMan.lastMenu().entry("mid")->isChecked());
    EXPECT_EQ(value, 6);
    EXPECT_EQ(target->inspectorUpdates, 1);
}

TEST_F(EditMenusTest, AColourComponentShowsBytesAndDragsOneUnitPerPixel)
{
    ZQ_Colour colour(&viewMan, "c", 0x00800000u);
    colour.setRGBAFloat(0.2f, 0.5f, 0.9f, 1.0f);
    field->bindColourComponent(nullptr, &colour, ZQ_View_EditMenus::componentGreen);
    // 0.5 * 255 is 127.5, which is shown rounded up.
    EXPECT_EQ(field->getShownValue(), 128);
    EXPECT_EQ(field->getColour(ZQ_View_EditMenus::slotText), viewMan.findColour("trans green"));

    ASSERT_TRUE(field->mouseDown({20, 5}, 0));
    // Colour components are dragged sideways: 10 pixels to the right take 128 to 138, and the
    // other channels keep their values.
    field->mouseDrag({30, 5}, 0);
    field->mouseUp({30, 5});
    EXPECT_FLOAT_EQ(colour.getGreen(), 138.0f / 255.0f);
    EXPECT_FLOAT_EQ(colour.getRed(), 0.2f);
    field->setVisible(true, ZQ_ViewControl::allLayers, false);
    field->timer();
    EXPECT_EQ(field->getShownValue(), 138) << "the poll reads back what was set";

    // Hue is shown in degrees and sets the channels through HSV.
    colour.setRGBAFloat(0.0f, 0.0f, 1.0f, 1.0f);
    field->bindColourComponent(nullptr, &colour, ZQ_View_EditMenus::componentHue);
    EXPECT_EQ(field->getShownValue(), 240);
    // 240 degrees is pure blue, and 120 less is pure green. The channels are compared with a
    // tolerance because they come out of the HSV conversion.
    field->mouseWheel(-120, 0);
    EXPECT_EQ(field->getShownValue(), 120);
    EXPECT_NEAR(colour.getGreen(), 1.0f, 1e-4f);
    EXPECT_NEAR(colour.getBlue(), 0.0f, 1e-4f);
    field->mouseWheel(1000, 0);
    // Hue stops at 360 and does not wrap round.
    EXPECT_EQ(field->getShownValue(), 360);
}

TEST_F(EditMenusTest, PasteIsOfferedOnlyAfterACopyInAnyField)
{
    ZQ_Colour from(&viewMan, "from", 0x11223344u);
    ZQ_Colour to(&viewMan, "to", 0x000000FFu);
    ZQ_View_EditMenus* other = addField(root(), "other");
    FieldTarget* target = addTarget(root());
    field->bindColourComponent(target, &from, ZQ_View_EditMenus::componentRed);
    other->bindColourComponent(target, &to, ZQ_View_EditMenus::componentBlue);

    // Has to come before the copy, as it shows the menu without a paste entry. The empty choice
    // changes nothing.
    contextClick(other, "");
    EXPECT_EQ(lastMenuTexts(), std::vector<std::string>{"copy"});
    contextClick(field, "copy");
    // The copy is shared between fields and holds the whole colour. Although the two fields are
    // bound to red and to blue, all four channels arrive.
    contextClick(other, "paste");
    EXPECT_EQ(lastMenuTexts(), (std::vector<std::string>{"copy", "paste"}));
    float rgba[4];
    to.getRGBA(rgba);
    // Red is the top byte of the packed colour and alpha the lowest, so 0x11223344 gives 0x11 and
    // 0x44 here.
    EXPECT_FLOAT_EQ(rgba[0], float(0x11) / 255.0f);
    EXPECT_FLOAT_EQ(rgba[3], float(0x44) / 255.0f);
    // The HSV value is the largest channel, here blue with 0x33.
    EXPECT_NEAR(to.getValue(), float(0x33) / 255.0f, 1e-5f) << "HSV follows the pasted channels";
}

TEST_F(EditMenusTest, SlotFieldsNameTheSlotOrSayWhyNot)
{
    FieldTarget* bare = addTarget(root());
    FieldTarget* coloured = addTarget(root(), 2, 1);
    coloured->setColour(viewMan.findColour("orange"), 1);
    // Each row calls one bind method through a member pointer. A missing target gets a message of
    // its own, while a target with nothing to name in that slot shows "n/a".
    const struct
    {
        void (ZQ_View_EditMenus::*bind)(ZQ_ViewControl*, int32_t);
        ZQ_ViewControl* target;
        int32_t slot;
        const char* shown;
    } cases[] = {
        {&ZQ_View_EditMenus::bindColourSlot, bare, 0, "n/a"},
        {&ZQ_View_EditMenus::bindColourSlot, nullptr, 0, "no colour object"},
        {&ZQ_View_EditMenus::bindColourSlot, coloured, 1, "orange"},
        {&ZQ_View_EditMenus::bindGraphicSlot, coloured, 0, "n/a"},
        {&ZQ_View_EditMenus::bindGraphicSlot, nullptr, 0, "no graphic object"},
        {&ZQ_View_EditMenus::bindParameterPort, bare, 0, "no parameters"},
    };
    for (const auto& c : cases)
    {
        (field->*c.bind)(c.target, c.slot);
        EXPECT_EQ(field->getDisplayText(), c.shown) << c.shown;
    }

    // The timer follows a slot changed elsewhere.
    field->bindColourSlot(coloured, 1);
    field->setVisible(true, ZQ_ViewControl::allLayers, false);
    // Changes the slot on the target itself, so the field learns of it only through its timer.
    coloured->setColour(viewMan.findColour("grey40"), 1);
    field->timer();
    EXPECT_EQ(field->getDisplayText(), "grey40");

    // A click offers the target's colours; the choice goes to the target.
    viewMan.menuChoice = "red";
    field->mouseDown({1, 1}, 0);
    EXPECT_EQ(lastMenuTexts().front(), "None");
    EXPECT_EQ(coloured->getColour(1), viewMan.findColour("red"));
    // The entry is addressed by its path, the submenu first and then the item.
    EXPECT_NE(viewMan.lastMenu().entry("Standard > red"), nullptr) << "built-in colours are standard ones";
}

TEST_F(EditMenusTest, AChannelFieldDrawsItsRampWithAMarkerAtTheValue)
{
    ZQ_Colour colour(&viewMan, "c", 0x000000FFu);
    colour.setRGBAFloat(0.5f, 0.0f, 0.0f, 1.0f);
    field->setBounds({0, 0, 102, 12});
    // Background and border colours are taken away so that they do not affect the pixels checked
    // below.
    field->setColour(nullptr, ZQ_View_EditMenus::slotBackground);
    field->setColour(nullptr, ZQ_View_EditMenus::slotBorder);
    field->bindColourComponent(nullptr, &colour, ZQ_View_EditMenus::componentRed);
    PlatformTestContext context;
    // The same width as the field, which the row arithmetic in pixel() relies on. It reads row 5
    // of 12, about the middle of the height.
    context.resize(102, 12);
    context.beginDraw();
    field->draw(&context);
    auto pixel = [&context](int32_t x) { return context.getPixels()[size_t(5 * 102 + x)]; };
    EXPECT_EQ(pixel(1), 0xFF000000u) << "the ramp starts at no red";
    EXPECT_EQ(pixel(100), 0xFFFF0000u) << "and ends at full red";
    // Pixels hold red in bits 16 to 23. At x = 60 the ramp is near 0.59, about 150 of 255, which
    // lies between 0x80 and 0xA8.
    const uint32_t red = (pixel(60) >> 16) & 0xFFu;
    EXPECT_GT(red, 0x80u);
    EXPECT_LT(red, 0xA8u);
    // The value 0.5 lies at 1 + 50: a black marker of 3 ending there with a white line inside.
    EXPECT_EQ(pixel(48), 0xFF000000u);
    EXPECT_EQ(pixel(49), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(50), 0xFF000000u);
    EXPECT_NE(pixel(51), 0xFF000000u);
}

TEST_F(EditMenusTest, AGraphicFieldPastesTheCopiedGraphicIntoItsSlot)
{
    auto* face = new TestGraphic(&viewMan, 0);
    auto* knob = new TestGraphic(&viewMan, 0);
    face->setName("face");
    knob->setName("knob");
    viewMan.addGraphic(face);
    viewMan.addGraphic(knob);
    FieldTarget* target = addTarget(root(), 0, 2);
    target->setGraphic(face, 1);
    field->bindGraphicSlot(target, 1);
    EXPECT_EQ(field->getDisplayText(), "face");

    // The empty choice opens the menu without acting on it, so the first entry can be read before
    // anything has been copied.
    viewMan.menuChoice = "";
    field->mouseDown({1, 1}, 0);
    EXPECT_EQ(lastMenuTexts().front(), "Paste Copied") << "nothing copied yet";
    ZQ_MenuEntry copy;
    // Sends the copy command straight to the field without going through a menu label. This value
    // makes it copy the graphic in its slot, as the next check confirms.
    copy.value = ZQ_View_EditMenus::commandSpecific | (1 << 16);
    field->menuCommand({1, 1}, 0, 1, &copy);
    EXPECT_EQ(viewMan.getCopiedGraphic(), face);

    // Puts another graphic into the slot first, so that the paste has something to change. The
    // menu entry now carries the name of the copied graphic.
    target->setGraphic(knob, 1);
    viewMan.menuChoice = "Paste face";
    field->mouseDown({1, 1}, 0);
    EXPECT_EQ(target->getGraphic(1), face);
}

TEST_F(EditMenusTest, AParameterFieldListsTheModulesParametersItsPortTakes)
{
    auto* control = new InputControl(&viewMan, {300, 300, 40, 20});
    root()->addChildControl(control);
    control->connectParameterPort(0, bridge.getParamInfo(3, false));
    field->bindParameterPort(control, 0);
    EXPECT_EQ(field->getDisplayText(), "Param 3");
    viewMan.menuChoice = "Param 5";
    field->mouseDown({1, 1}, 0);
    // Must stop the test when it fails, since the next line follows the pointer.
    ASSERT_NE(control->getPort(0)->parameter, nullptr);
    EXPECT_EQ(control->getPort(0)->parameter->ParamID, 5);
    // The menu dates from before the choice, so it marks parameter 3, the one connected at that
    // time.
    EXPECT_TRUE(viewMan.lastMenu().entry("Param 3")->isChecked());
}

TEST_F(EditMenusTest, PropertyFieldsFollowTheirRecord)
{
    FieldTarget* target = addTarget(root());
    // Sized to the maximum because getProperties is handed only the array and no length.
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    target->getProperties(records);

    field->bindProperty(target, records[0]);
    EXPECT_EQ(field->getKind(), ZQ_View_EditMenus::kindProperty);
    EXPECT_EQ(field->getDisplayText(), "2.00");
    field->mouseWheel(3, 0);
    // Three wheel steps of 0.5 take 2.0 to 3.5. A hundred more would reach 53.5 and are limited to
    // 10.
    EXPECT_FLOAT_EQ(target->width, 3.5f);
    EXPECT_EQ(target->unknownProperties, std::vector<std::string>{"Width"});
    field->mouseWheel(100, 0);
    EXPECT_FLOAT_EQ(target->width, 10.0f);
    field->mouseDoubleClick({1, 1}, 0);
    EXPECT_FLOAT_EQ(target->width, 2.0f) << "a double click restores the default";

    target->step = 0.001f;
    // The records have to be fetched again for the new step to reach the field. A step of 0.001
    // makes it show four decimals where it showed two.
    target->getProperties(records);
    field->bindProperty(target, records[0]);
    EXPECT_EQ(field->getDisplayText(), "2.0000");

    field->bindProperty(target, records[1]);
    EXPECT_EQ(field->getDisplayText(), "NO");
    // A yes/no property flips on a plain click, without a menu.
    field->mouseDown({1, 1}, 0);
    EXPECT_TRUE(target->flat);
    EXPECT_EQ(field->getDisplayText(), "YES");
}

TEST_F(EditMenusTest, ATextFieldEditsItsVariableWithinItsCapacity)
{
    char text[8] = "abc";
    FieldTarget* target = addTarget(root());
    field->bindString(target, text, int32_t(sizeof text), "Name");
    EXPECT_EQ(field->getDisplayText(), "abc");
    field->mouseDoubleClick({1, 1}, 0);
    ASSERT_EQ(viewMan.textInputs.size(), 1u);
    EXPECT_EQ(viewMan.textInputs.back(), "abc");
    viewMan.typed = "a much longer text";
    viewMan.commitTextInput();
    // The buffer of 8 holds seven characters and the terminating zero, so the typed text is cut
    // after "a much ", with its trailing space.
    EXPECT_STREQ(text, "a much ");
    EXPECT_EQ(field->getDisplayText(), "a much ");

    // Writes to the variable directly, and the field shows it after the next poll.
    std::snprintf(text, sizeof text, "xyz");
    field->setVisible(true, ZQ_ViewControl::allLayers, false);
    field->timer();
    EXPECT_EQ(field->getDisplayText(), "xyz");
}

TEST_F(EditMenusTest, ALayerFieldMarksTheCurrentLayerAndSelectsItsOwn)
{
    ZQ_ViewControl* pane = viewMan.createControl("Pane", nullptr);
    root()->addChildControl(pane);
    pane->addLayer();
    pane->addLayer();
    dynamic_cast<ZQ_View_Pane*>(pane)->setLayerName(1, "Second");
    // Makes another layer current, so the field bound to layer 1 starts without the mark. The
    // click selects its layer, and the leading "* " then shows that it is the current one.
    pane->selectLayer(0);
    field->bindLayer(pane, 1);
    EXPECT_EQ(field->getDisplayText(), "Second");
    field->mouseDown({1, 1}, 0);
    EXPECT_EQ(pane->getCurrentLayer(), 1);
    EXPECT_EQ(field->getDisplayText(), "* Second");
}

TEST_F(EditMenusTest, AFieldLetsGoOfATargetThatIsDestroyed)
{
    auto* target = new FieldTarget(&viewMan, {300, 300, 40, 20});
    root()->addChildControl(target);
    ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
    target->getProperties(records);
    field->bindProperty(target, records[0]);
    // Destroyed while the field is still bound to it. The field must forget the target, since the
    // wheel, double click and timer below would otherwise reach freed memory.
    delete target;
    EXPECT_EQ(field->getTarget(), nullptr);
    field->mouseWheel(1, 0);
    field->mouseDoubleClick({1, 1}, 0);
    field->setVisible(true, ZQ_ViewControl::allLayers, false);
    field->timer();
    EXPECT_EQ(field->getDisplayText(), "");
}

TEST_F(EditMenusTest, IterateIsReadWrittenAndCloned)
{
    // The value text does not have to be "yes" to switch the option on, but it is written back as
    // "yes" below.
    field->setProperty("iterate", 1, "whatever");
    EXPECT_TRUE(field->isIterate());
    field->setEditMode(true);
    char* bytes = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&bytes, &size);
    field->outputProperties(file);
    // Closing the stream completes bytes and size, so neither may be read earlier. The buffer
    // comes from malloc and is copied into a string before it is freed.
    std::fclose(file);
    const std::string written(bytes, size);
    std::free(bytes);
    EXPECT_NE(written.find("\nPROPERTY control='field' name='iterate' id='1' value='yes'"), std::string::npos);

    auto* copy = dynamic_cast<ZQ_View_EditMenus*>(field->clone(false, nullptr, 0, 20));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isIterate());
}
} // namespace
