// A value display reads its parameter on the editor's timer and writes it with its decimal places, as
// seconds and milliseconds, or through the formatter its port names.
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/ZQ_View_ValueDisplay.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string valueDisplayScript(const std::string& parameter, const std::string& properties)
{
    return "COLOUR name='paper' rgba='f0e8d8ff'\n"
           "COLOUR name='ink' rgba='203040ff'\n"
           "CONTROL type='Pane' name='Main' bounds='0 0 200 100' parent='root' layerMask='ffffffff'\n"
           "CONTROL type='ValueDisplay' name='vd' bounds='10 10 64 12' parent='Main'\n"
           "PROPERTY control='vd' name='colours' id='0' value='paper'\n"
           "PROPERTY control='vd' name='colours' id='1' value='ink'\n" +
           properties + parameter;
}

ZQ_View_ValueDisplay* openValueDisplay(EditorFixture& editor, const std::string& parameter,
                                       const std::string& properties = "")
{
    editor.writeScript(valueDisplayScript(parameter, properties));
    editor.open();
    auto* display = dynamic_cast<ZQ_View_ValueDisplay*>(editor.findControl("vd"));
    EXPECT_NE(display, nullptr);
    return display;
}
} // namespace

TEST(ValueDisplayTest, AnEngineSideChangeShowsAtTheNextTick)
{
    EditorFixture editor;
    ZQ_View_ValueDisplay* display = openValueDisplay(
        editor, "PARAMETER control='vd' port='meter / parameter' module='ZOF2' parameter='DyGr1'\n",
        "PROPERTY control='vd' name='Decimal Places' id='0' value='1'\n");
    ASSERT_NE(display, nullptr);
    editor.tick();
    writeEngineMeter(editor, "ZOF2", "DyGr1", 12.34f);
    const int32_t redraws = display->getRedrawCount();
    EXPECT_EQ(display->getShownValue(), 0.0f) << "not before the tick";
    editor.tick();
    EXPECT_FLOAT_EQ(display->getShownValue(), 12.34f);
    EXPECT_GT(display->getRedrawCount(), redraws);
    EXPECT_EQ(display->formatValue(), "12.3");
    // An unchanged value draws nothing new.
    const int32_t settled = display->getRedrawCount();
    editor.tick(3);
    EXPECT_EQ(display->getRedrawCount(), settled);
}

// "Formatter" writes what the port's value-to-string object writes: the one the PARAMETER line names, or
// the generic one of float parameters; its decimal places do not count.
TEST(ValueDisplayTest, TheTextFollowsDecimalPlacesAndTextFormat)
{
    struct Case
    {
        const char* places;
        const char* format;
        const char* key;
        const char* valuestring;
        float value;
        const char* shown;
    } cases[] = {
        {"2", "Seconds", "DyAt1", "", 0.25f, "250.00ms"},
        {"2", "Seconds", "DyAt1", "", 1.5f, "1.50s"},
        {"0", "Seconds", "DyAt1", "", 0.0f, "0ms"},
        {"1", "None", "DyAt1", "", 7.26f, "7.3"},
        {"3", "None", "DyAt1", "", 2.0f, "2.000"},
        {"1", "Minutes", "DyAt1", "", 1.5f, "1.5"},
        {"1", "1", "DyAt1", "", 0.5f, "0.5"}, // only the name "Seconds" chooses seconds
        {"3", "Formatter", "DyTh1", " valuestring='dbval'", -12.345f, "-12.3dB"},
        {"3", "Formatter", "Wet", " valuestring='percent'", 45.0f, "45%"},
        {"3", "Formatter", "Wet", " valuestring='nosuchformatter'", 45.0f, "45.00"},
        {"3", "Formatter", "DyAt1", "", 2.5f, "2.50"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.places) + " " + c.format + " " + c.key + c.valuestring);
        EditorFixture editor;
        ZQ_View_ValueDisplay* display = openValueDisplay(
            editor,
            std::string("PARAMETER control='vd' port='meter / parameter' module='ZOF2' parameter='") + c.key + "'" +
                c.valuestring + "\n",
            std::string("PROPERTY control='vd' name='Decimal Places' id='0' value='") + c.places +
                "'\nPROPERTY control='vd' name='Text Format' id='0' value='" + c.format + "'\n");
        ASSERT_NE(display, nullptr);
        editor.setValue("ZOF2", c.key, c.value);
        EXPECT_EQ(display->formatValue(), c.shown);
        RecordingContext drawn;
        display->draw(&drawn);
        EXPECT_EQ(drawn.texts, std::vector<std::string>{c.shown});
    }
}

TEST(ValueDisplayTest, WhatIsDrawnWithoutAParameterAndWithAValueGraphic)
{
    EditorFixture editor;
    editor.writeImage("Controls/dial.png", 4, 4, 0xFF00FF00u);
    ZQ_View_ValueDisplay* unbound = openValueDisplay(editor, "");
    ASSERT_NE(unbound, nullptr);
    RecordingContext plain;
    unbound->draw(&plain);
    EXPECT_EQ(unbound->formatValue(), "");
    EXPECT_TRUE(plain.texts.empty());
    ASSERT_EQ(plain.fills.size(), 1u) << "the background";
    EXPECT_EQ(plain.fills[0].rect, (ZQ_Rect{10, 10, 64, 12}));
    ASSERT_EQ(plain.strokes.size(), 1u) << "the border";
    EXPECT_EQ(plain.strokes[0], (ZQ_Rect{10.5f, 10.5f, 63, 11}));

    editor.close();
    EditorFixture shown;
    shown.writeImage("Controls/dial.png", 4, 4, 0xFF00FF00u);
    ZQ_View_ValueDisplay* display = openValueDisplay(
        shown, "PARAMETER control='vd' port='meter / parameter' module='ZOF2' parameter='DyAt1'\n",
        "PROPERTY control='vd' name='graphics' id='1' value='dial'\n");
    ASSERT_NE(display, nullptr);
    RecordingContext withGraphic;
    display->draw(&withGraphic);
    EXPECT_TRUE(withGraphic.texts.empty());
    display->setProperty("graphics", 1, "none");
    RecordingContext withText;
    display->draw(&withText);
    EXPECT_EQ(withText.texts, std::vector<std::string>{"3"});
}

TEST(ValueDisplayTest, TheValueGraphicShowsTheValueWithinTheRange)
{
    RecordingGraphic dial;
    EditorFixture editor;
    ZQ_View_ValueDisplay* display = openValueDisplay(
        editor, "PARAMETER control='vd' port='meter / parameter' module='ZOF2' parameter='DyAt1'\n");
    ASSERT_NE(display, nullptr);
    display->setGraphic(&dial, ZQ_View_ValueDisplay::slotDisplayValue);
    editor.setValue("ZOF2", "DyAt1", 7.5f);
    editor.tick();
    dial.draws.clear(); // the tick's repaint drew it too
    RecordingContext context;
    display->draw(&context);
    ASSERT_EQ(dial.draws.size(), 1u);
    EXPECT_EQ(dial.draws[0].rect, (ZQ_Rect{10, 10, 64, 12}));
    EXPECT_FLOAT_EQ(dial.draws[0].value, 0.75f) << "7.5 of 0 to 10";
    EXPECT_TRUE(context.texts.empty());
}
