#include "support/EditorFixture.h"

#include "support/CapturedLog.h"

#include "engine/ZQ_ParameterInfo.h"
#include "engine/ZQ_ValueNames.h"
#include "formats/common/ZQ_WindowsWindow.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/graphics/ZQ_AGG_Context.h"
#include "gui/graphics/ZQ_Graphic.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
const char* const mainScript =
    "CONTROL type='Pane' name='Main' bounds='0.00 0.00 120.00 80.00' parent='root' layerMask='ffffffff'\n";

// Records what reaches it, with the modifiers; draws a blue field with a white title.
class Probe : public ZQ_ViewControl
{
  public:
    Probe(ZQ_ViewMan* viewMan, const ZQ_Rect& bounds) : ZQ_ViewControl(viewMan, bounds)
    {
        setupControl(0, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, false);
        setEditMode(false);
    }
    const char* getControlType() const override { return "Probe"; }
    bool mouseDown(ZQ_Point point, int32_t modifiers) override { return note("down", point, modifiers), true; }
    void mouseDrag(ZQ_Point point, int32_t modifiers) override { note("drag", point, modifiers); }
    void mouseUp(ZQ_Point point) override { note("up", point, 0); }
    void mouseDoubleClick(ZQ_Point point, int32_t modifiers) override { note("double", point, modifiers); }
    void mouseWheel(int32_t amount, int32_t modifiers) override { note("wheel " + std::to_string(amount), {}, modifiers); }
    bool menuCommand(ZQ_Point, int32_t, int32_t chosen, const ZQ_MenuEntry* entry) override
    {
        calls.push_back("menu " + std::to_string(chosen && entry ? entry->value : 0));
        return true;
    }
    void draw(ZQ_Context* context) override
    {
        const ZQ_Rect& b = getBounds();
        context->setColourRGBA(0x204080FF);
        context->fillRect(b);
        context->setColourRGBA(0xF0C000FF);
        context->fillRect({b.x + 8, b.y + 8, 24, 16});
        context->setColourRGBA(0xFFFFFFFF);
        context->setFontSize(12);
        context->drawText("ZOF2", b, 1, 1);
    }

    std::vector<std::string> calls;

  private:
    void note(const std::string& what, ZQ_Point point, int32_t modifiers)
    {
        calls.push_back(what + " " + std::to_string(int(point.x)) + "," + std::to_string(int(point.y)) + "/" +
                        std::to_string(modifiers));
    }
};

class EditorFixtureTest : public testing::Test
{
  protected:
    Probe* openWithProbe(EditorFixture& editor)
    {
        editor.writeScript(mainScript);
        editor.open();
        ZQ_ViewControl* main = editor.findControl("Main");
        EXPECT_NE(main, nullptr);
        // Over the whole pane, so that only the probe shows.
        auto* probe = new Probe(&editor.getViewMan(), {0, 0, 120, 80});
        if (main) main->addChildControl(probe);
        editor.getViewMan().repaintAll();
        return probe;
    }
};
} // namespace

TEST_F(EditorFixtureTest, OpensTheEditorAsTheFormatsDo)
{
    EditorFixture editor;
    editor.writeScript(mainScript);
    editor.writeImage("Controls/knob.png", 4, 4, 0xFFFF0000u);
    editor.open();
    ZQ_AGG_ViewMan& viewMan = editor.getViewMan();
    EXPECT_EQ(viewMan.getPath(ZQ_ViewMan::pathFonts), editor.getDataFolder() / "Fonts");
    EXPECT_STREQ(viewMan.getProcessDescription().productName, "ZOF2");
    EXPECT_NE(editor.findControl("Main"), nullptr) << "the test's script was read";
    ZQ_Graphic* knob = viewMan.findGraphic("knob", 0);
    ASSERT_NE(knob, nullptr) << "the test's image was loaded";
    EXPECT_EQ(knob->getPath(), viewMan.findGraphicPath("Controls"));
    // The window has the size initialize settled on, and shows the screen context's pixels.
    EXPECT_EQ(editor.getWindow().getWidth(), int32_t(viewMan.getWindowRect().w));
    EXPECT_EQ(viewMan.getScreenContext()->getWindow(), editor.getWindow().getNativeWindow());
    editor.close();
    EXPECT_FALSE(editor.isOpen());
}

TEST_F(EditorFixtureTest, InputReachesControlsAtGuiPointsThroughTheWindow)
{
    EditorFixture editor;
    Probe* probe = openWithProbe(editor);
    editor.press(20, 30, 1 | 8);
    editor.drag(25, 31);
    editor.release(25, 31);
    editor.advanceClock(1000);
    editor.doubleClick(40, 30);
    editor.wheel(40, 30, -2);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down 20,30/9", "drag 25,31/9", "up 25,31/0", "down 40,30/0",
                                                      "up 40,30/0", "double 40,30/0", "wheel -1 0,0/0",
                                                      "wheel -1 0,0/0"}));
    // The secondary button, and a scaled editor.
    probe->calls.clear();
    editor.getViewMan().setGUIScale(2.0f);
    editor.advanceClock(1000);
    editor.click(30, 20, 2);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"down 30,20/2", "up 30,20/0"}));
}

TEST_F(EditorFixtureTest, TicksRunTheWindowTimer)
{
    struct Client : ZQ_TimerClient
    {
        bool timerCallback() override { return ++calls, true; }
        int32_t calls = 0;
    } client;
    EditorFixture editor;
    editor.writeScript(mainScript);
    editor.open();
    editor.getViewMan().addTimerClient(&client);
    editor.tick(3);
    EXPECT_GE(client.calls, 3);
    EXPECT_EQ(client.calls % 3, 0) << "the same number of calls each tick";
    editor.getViewMan().removeTimerClient(&client);
}

TEST_F(EditorFixtureTest, TheKindsProductAddsItsParametersToZof2s)
{
    EditorFixture plain;
    EXPECT_EQ(plain.getBridge().find("Kinds", "Amt"), nullptr);

    EditorFixture editor(EditorFixture::Product::Kinds);
    EXPECT_EQ(editor.value("Kinds", "Amt"), 0.5f);
    editor.setValue("Kinds", "Amt", 0.25f);
    EXPECT_EQ(editor.value("Kinds", "Amt"), 0.25f);
    struct Kind
    {
        const char* key;
        int32_t type;
        float maximum;
    } kinds[] = {{"Sel39", ZQ_PARAM_INTEGER, 39}, {"Sel40", ZQ_PARAM_INTEGER, 40}, {"Sel50", ZQ_PARAM_INTEGER, 50},
                 {"Grid", 0x504, 780},           {"Curve", 0x304, 16},          {"KeyPrs", 0x104, 16},
                 {"Menu", 0x804, 16},            {"Cmd", ZQ_PARAM_BINARY, 4},   {"KeyMtr", ZQ_PARAM_METER, 127}};
    for (const Kind& k : kinds)
    {
        const ZQ_ParameterInfo* info = editor.getBridge().find("Kinds", k.key);
        ASSERT_NE(info, nullptr) << k.key;
        EXPECT_EQ(info->type, k.type) << k.key;
        EXPECT_EQ(info->maxValue, k.maximum) << k.key;
    }
    // A binary value written by the editor comes back from the engine.
    const uint8_t command[4] = {1, 2, 3, 4};
    editor.getBridge().view_setParameter(editor.getBridge().find("Kinds", "Cmd")->ParamID, command);
    ASSERT_NE(editor.data("Kinds", "Cmd"), nullptr);
    EXPECT_EQ(std::memcmp(editor.data("Kinds", "Cmd"), command, 4), 0);
    // A selector's values have names.
    const ZQ_ValueName* names = nullptr;
    const int32_t selector = editor.getBridge().find("Kinds", "Sel50")->ParamID;
    ASSERT_EQ(editor.getAudioMan().getValueStrings(selector, &names, false), 51);
    EXPECT_STREQ(names[50], "Value 50");
}

TEST_F(EditorFixtureTest, TheKindsProductPublishesItsOwnParametersBesideZof2)
{
    EditorFixture plain; // ZOF2's published-parameter table exists from here on
    startLogCapture();
    EditorFixture editor(EditorFixture::Product::Kinds);
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("getInternalIDFromPublished out of bounds!"), std::string::npos);
    ZQ_AudioMan& product = editor.getAudioMan();
    const int32_t published = product.getNumParameters(true);
    ASSERT_GT(published, plain.getAudioMan().getNumParameters(true)); // the kinds are published too
    for (int32_t p = 0; p < published; ++p)
    {
        const ZQ_ParameterInfo* info = product.getParamInfo(p, true);
        ASSERT_NE(info, nullptr) << p;
        EXPECT_EQ(info->publishedIndex, p) << info->key;
    }
    const struct
    {
        const char* key;
        const char* name;
    } names[] = {{"Amt", "Amount"}, {"Sel39", "Selector 40"}, {"PosY", "Position Y"}, {"Title", "Title"}};
    for (const auto& n : names)
        EXPECT_STREQ(editor.getBridge().find("Kinds", n.key)->name, n.name) << n.key;
}

TEST_F(EditorFixtureTest, TheWindowsPictureMatchesItsReference)
{
    EditorFixture editor;
    openWithProbe(editor);
    EXPECT_TRUE(editor.matchesPicture("editor-fixture-probe", 0));
}

TEST_F(EditorFixtureTest, DrawnMenuEntriesAreChosenByTheirTexts)
{
    EditorFixture editor;
    Probe* probe = openWithProbe(editor);
    ZQ_AGG_ViewMan& viewMan = editor.getViewMan();
    struct Case
    {
        std::vector<std::string> texts;
        const char* reached;
    };
    for (const Case& c : {Case{{"Second"}, "menu 22"}, Case{{"More", "Deep"}, "menu 44"}, Case{{}, "menu 0"}})
    {
        probe->calls.clear();
        viewMan.beginMenu(probe, {10, 10}, 0);
        viewMan.addMenuItem(0, 11, "First", nullptr, 0, nullptr);
        viewMan.addMenuItem(0, 22, "Second", nullptr, 0, nullptr);
        const int32_t more = viewMan.addSubMenu(0, "More", nullptr, false);
        viewMan.addMenuItem(more, 44, "Deep", nullptr, 0, nullptr);
        editor.chooseInNextMenu(c.texts);
        viewMan.showMenu(0, 0);
        editor.tick();
        EXPECT_EQ(probe->calls, (std::vector<std::string>{c.reached})) << c.reached;
        EXPECT_EQ(viewMan.getShownMenu(), nullptr);
    }
}
