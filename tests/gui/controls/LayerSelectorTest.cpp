// A layer selector switches the layer its client panes show: by click, by wheel, through its
// parameter, and to the default view kept in the preferences.
#include "gui/controls/KeysTestProduct.h"
#include "gui/controls/LevelTestSupport.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_View_LayerSelector.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string pane(const char* name, float y)
{
    std::string script = std::string("CONTROL type='Pane' name='") + name + "' bounds='0 " +
                         std::to_string(y) + " 300 60' parent='Main'\n";
    const char* layers[] = {"Main", "FX", "Mod"};
    for (int32_t i = 0; i < 3; ++i)
        script += std::string("PROPERTY control='") + name + "' name='layer' id='" + std::to_string(i) +
                  "' value='" + layers[i] + "'\n";
    return script;
}

// Two panes of the layers "Main", "FX" and "Mod" under a selector 300 wide: tabs of 298 / 3.
std::string selectorScript(const std::string& extra)
{
    return pane("pages", 20) + pane("more", 90) +
           "CONTROL type='LayerSelector' name='tabs' bounds='0 0 300 16' parent='Main'\n"
           "PROPERTY control='tabs' name='clientpane' id='0' value='pages'\n"
           "PROPERTY control='tabs' name='clientpane' id='1' value='more'\n" +
           extra;
}

class LayerSelectorTest : public testing::Test
{
  protected:
    ZQ_View_LayerSelector* open(const std::string& extra = "")
    {
        ViewsTest::open(editor, selectorScript(extra), 600, 300);
        pages = editor.findControl("pages");
        more = editor.findControl("more");
        return ViewsTest::find<ZQ_View_LayerSelector>(editor, "tabs");
    }
    void expectShown(int32_t layer)
    {
        ASSERT_TRUE(pages && more);
        EXPECT_EQ(pages->getCurrentLayer(), layer);
        EXPECT_EQ(more->getCurrentLayer(), layer);
    }
    std::vector<std::string> tabTexts(ZQ_View_LayerSelector& selector)
    {
        RecordingContext context;
        selector.draw(&context);
        return context.texts;
    }

    KeysEditor keys;
    EditorFixture& editor = keys.editor;
    ZQ_ViewControl* pages = nullptr;
    ZQ_ViewControl* more = nullptr;
};

const char* const tabColours = "COLOUR name='ink' rgba='e0e0e0ff'\n"
                               "PROPERTY control='tabs' name='colours' id='2' value='ink'\n";
} // namespace

TEST_F(LayerSelectorTest, TheTabsAreTheFirstPanesLayersAndAClickShowsOneOnEveryPane)
{
    ZQ_View_LayerSelector* selector = open(tabColours);
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->getPane(0), pages);
    EXPECT_EQ(selector->getPane(1), more);
    EXPECT_EQ(tabTexts(*selector), (std::vector<std::string>{"Main", "FX", "Mod"}));
    editor.click(250, 8);
    expectShown(2);
    editor.advanceClock(1000);
    editor.click(120, 8);
    expectShown(1);
}

TEST_F(LayerSelectorTest, WithSkipSelectedTheShownLayerHasNoTab)
{
    ZQ_View_LayerSelector* selector =
        open(std::string(tabColours) + "PROPERTY control='tabs' name='skipselected' id='1' value='yes'\n");
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->isSkippingSelected());
    editor.click(200, 8); // the second of two tabs, "FX" and "Mod", while "Main" shows
    expectShown(2);
    pages->selectLayer(1);
    more->selectLayer(1);
    EXPECT_EQ(tabTexts(*selector), (std::vector<std::string>{"Main", "Mod"}));
    editor.advanceClock(1000);
    editor.click(250, 8);
    expectShown(2);
    editor.advanceClock(1000);
    editor.click(50, 8);
    expectShown(0);
}

TEST_F(LayerSelectorTest, ABoundParameterTakesTheTabFromItsMinimum)
{
    ZQ_View_LayerSelector* selector =
        open("PARAMETER control='tabs' port='integer' module='Keys' parameter='Page'\n");
    ASSERT_NE(selector, nullptr);
    EXPECT_FALSE(selector->isNoLayerMode());
    editor.click(150, 8);
    EXPECT_EQ(editor.value("Keys", "Page"), 2.0f);
    expectShown(1);
    editor.setValue("Keys", "Page", 3);
    expectShown(2); // automation switches the page
    editor.setValue("Keys", "Page", 1);
    expectShown(0);
}

TEST_F(LayerSelectorTest, TheWheelStepsThroughTheLayersAndWraps)
{
    ZQ_View_LayerSelector* selector = open("PROPERTY control='tabs' name='scrolling' id='1' value='yes'\n");
    ASSERT_NE(selector, nullptr);
    const struct Case
    {
        int32_t from, steps, shown;
    } cases[] = {{2, 1, 0}, {0, -1, 2}, {0, 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.steps));
        pages->selectLayer(c.from);
        more->selectLayer(c.from);
        editor.wheel(150, 8, c.steps);
        expectShown(c.shown);
        editor.tick(20);
    }
}

TEST_F(LayerSelectorTest, WithoutScrollingTheWheelChangesNothing)
{
    ZQ_View_LayerSelector* selector = open();
    ASSERT_NE(selector, nullptr);
    editor.wheel(150, 8, 1);
    expectShown(0);
}

TEST_F(LayerSelectorTest, InNoLayerModeMinusOneShowsTheStoredDefaultView)
{
    ZQ_View_LayerSelector* selector =
        open("PARAMETER control='tabs' port='integer' module='Keys' parameter='View'\n");
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->isNoLayerMode());
    editor.getViewMan().storePreference("tabs", "default", "FX", 0, 0, false);
    editor.setValue("Keys", "View", 0);
    expectShown(0);
    startLogCapture();
    editor.setValue("Keys", "View", -1);
    EXPECT_NE(capturedLog().find("ZQ_View_LayerSelector tabs set to FX"), std::string::npos);
    expectShown(1);
    EXPECT_EQ(editor.value("Keys", "View"), 1.0f) << "the parameter takes the view's layer";
    editor.getViewMan().storePreference("tabs", "default", "", 0, 0, false);
}

TEST_F(LayerSelectorTest, AClientPaneLineFillsTheFirstFreeSlotUntilSlotZeroIsTaken)
{
    ViewsTest::open(editor,
                    pane("pages", 20) + pane("more", 90) +
                        "CONTROL type='LayerSelector' name='tabs' bounds='0 0 300 16' parent='Main'\n",
                    600, 300);
    auto* selector = ViewsTest::find<ZQ_View_LayerSelector>(editor, "tabs");
    ASSERT_NE(selector, nullptr);
    selector->setProperty("clientpane", 3, "pages");
    EXPECT_EQ(selector->getPane(0), editor.findControl("pages"));
    EXPECT_EQ(selector->getPane(3), nullptr);
    selector->setProperty("clientpane", 3, "more");
    EXPECT_EQ(selector->getPane(3), editor.findControl("more")) << "restored by its slot";
    startLogCapture();
    selector->setProperty("clientpane", 4, "nowhere");
    EXPECT_NE(capturedLog().find("WOOOPS... tabs wants clientpane nowhere, but it doesn't exist..."),
              std::string::npos);
    EXPECT_EQ(selector->getPane(4), nullptr);
}

TEST_F(LayerSelectorTest, ANewPaneFollowsTheBoundValueAndAnAttachedOneLeaves)
{
    ZQ_View_LayerSelector* selector =
        open("PARAMETER control='tabs' port='integer' module='Keys' parameter='Page'\n");
    ASSERT_NE(selector, nullptr);
    editor.click(250, 8);
    selector->attachPane(more, -1);
    EXPECT_EQ(selector->getPane(1), nullptr) << "toggled out";
    more->selectLayer(0);
    selector->attachPane(more, -1);
    EXPECT_EQ(selector->getPane(1), more);
    EXPECT_EQ(more->getCurrentLayer(), 2);
    selector->attachPane(nullptr, -1);
    EXPECT_EQ(selector->getPane(0), nullptr);
}

TEST_F(LayerSelectorTest, SetAsDefaultViewIsWhereTheNextEditorOpens)
{
    {
        ZQ_View_LayerSelector* selector = open();
        ASSERT_NE(selector, nullptr);
        editor.getViewMan().storePreference("tabs", "default", "Main", 0, 0, false);
        editor.click(250, 8);
        editor.advanceClock(1000);
        editor.chooseInNextMenu({"Set as Default View"});
        editor.click(250, 8, 2);
        EXPECT_STREQ(editor.getViewMan().getPreference("tabs", "default", 0), "Mod");
    }
    // Another instance's editor, opened while this one is open: the product's editors share their
    // preferences.
    KeysEditor next;
    ViewsTest::open(next.editor, selectorScript(""), 600, 300);
    EXPECT_STREQ(next.editor.getViewMan().getPreference("tabs", "default", 0), "Mod");
    EXPECT_EQ(next.editor.findControl("pages")->getCurrentLayer(), 2);
    EXPECT_EQ(next.editor.findControl("more")->getCurrentLayer(), 2);
    next.editor.getViewMan().storePreference("tabs", "default", "", 0, 0, false);
}

TEST_F(LayerSelectorTest, WithoutPanesItSelectsAmongTheValueTexts)
{
    ViewsTest::open(editor,
                    std::string("COLOUR name='ink' rgba='e0e0e0ff'\n") +
                        "CONTROL type='LayerSelector' name='tabs' bounds='0 0 302 16' parent='Main'\n"
                        "PROPERTY control='tabs' name='colours' id='2' value='ink'\n"
                        "PARAMETER control='tabs' port='integer' module='Kinds' parameter='Sel39'\n",
                    600, 300);
    auto* selector = ViewsTest::find<ZQ_View_LayerSelector>(editor, "tabs");
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->getValueNames().size(), 40u);
    char third[32] = {};
    const float value = 3;
    editor.getBridge().getParameterText(editor.getBridge().find("Kinds", "Sel39")->ParamID, &value, third,
                                        sizeof third);
    EXPECT_STREQ(selector->getValueNames()[3].data(), third);
    editor.click(1 + 300.0f * 10.5f / 40.0f, 8);
    EXPECT_EQ(editor.value("Kinds", "Sel39"), 10.0f);
    EXPECT_EQ(tabTexts(*selector).size(), 40u);
}

TEST_F(LayerSelectorTest, ThePaneListOfTheEditMenuTicksTheAttachedPanes)
{
    ZQ_View_LayerSelector* selector = open();
    ASSERT_NE(selector, nullptr);
    selector->attachPane(more, -1);
    const std::vector<EditMenuRow> rows = editMenuRows(editor.getViewMan(), *selector);
    const std::vector<EditMenuRow> after = rowsAfter(rows, "Attach Pane");
    const auto flagsOf = [&](const char* text)
    {
        for (const EditMenuRow& row : after)
            if (row.text == text) return row.flags;
        ADD_FAILURE() << text << " is not offered";
        return 0u;
    };
    EXPECT_TRUE(flagsOf("pages") & ZQ_Menu::flagChecked);
    EXPECT_FALSE(flagsOf("more") & ZQ_Menu::flagChecked) << "toggled out";
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[rows.size() - 3].text, "scrolling");
    EXPECT_EQ(rows[rows.size() - 1].text, "skip selected");

    ZQ_MenuEntry entry;
    entry.value = rows.back().value;
    selector->menuCommand({}, ZQ_ViewMan::editMenuType, 1, &entry);
    EXPECT_TRUE(selector->isSkippingSelected());
    const std::string text = writtenText([&](FILE* file) { selector->outputProperties(file); });
    EXPECT_NE(text.find("PROPERTY control='tabs' name='clientpane' id='0' value='pages'"), std::string::npos);
    EXPECT_NE(text.find("PROPERTY control='tabs' name='skipselected' id='1' value='yes'"), std::string::npos);
    EXPECT_EQ(text.find("name='vertical'"), std::string::npos);
}

// Its record and its own line are one setting: a saved selector names it once.
TEST_F(LayerSelectorTest, ThroughMidiLearnIsWrittenOnce)
{
    ZQ_View_LayerSelector* selector = open();
    ASSERT_NE(selector, nullptr);
    selector->setProperty("throughMidiLearn", 0, "yes");
    ASSERT_TRUE(selector->isThroughMidiLearn());
    const std::string text = writtenText([&](FILE* file) { selector->outputProperties(file); });
    const std::string line = "\nPROPERTY control='tabs' name='throughMidiLearn' id='0' value='yes'";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find("name='throughMidiLearn'"), text.rfind("name='throughMidiLearn'")) << text;
}

TEST_F(LayerSelectorTest, AlwaysSyncToPrefsStoresEveryClickAndOffersNoMenu)
{
    ZQ_View_LayerSelector* selector =
        open("PROPERTY control='tabs' name='alwaysSyncToPrefs' id='0' value='YES'\n");
    ASSERT_NE(selector, nullptr);
    editor.click(250, 8);
    EXPECT_STREQ(editor.getViewMan().getPreference("tabs", "default", 0), "Mod");
    editor.advanceClock(1000);
    editor.click(120, 8, 2);
    EXPECT_EQ(editor.shownMenu(), nullptr) << "a menu was shown";
    EXPECT_STREQ(editor.getViewMan().getPreference("tabs", "default", 0), "FX")
        << "the right button picks a tab";
    expectShown(1);
    editor.getViewMan().storePreference("tabs", "default", "", 0, 0, false);
}
