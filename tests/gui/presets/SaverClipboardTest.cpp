// The save button of the product "Stampo", which alone offers the whole settings text on the system
// clipboard: the text goes out with its preset-name line and comes back in, but a text the host-state
// check refuses loads nothing. Without a preset list the tag pane cannot be opened.
#include "PresetViewsFixture.h"

#include "gui/core/ZQ_DropServices.h"
#include "gui/core/ZQ_Menu.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/presets/ZQ_GuiPresets.h"
#include "support/CapturedLog.h"
#include "support/EditorFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
class SaverClipboardTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ZQ_GuiPresets::install();
        editor.writeScript("CONTROL type='PresetSaver' name='SaveButton' bounds='10 10 60 16' parent='root'\n"
                           "CONTROL type='Pane' name='TagPane' bounds='10 40 100 40' parent='root'\n");
        editor.open(300, 200);
        editor.findControl("TagPane")->setVisible(false, ZQ_ViewControl::allLayers, false);
    }
    void TearDown() override
    {
        editor.close();
        ZQ_DropServices::setInstance(nullptr);
    }
    void rightClick()
    {
        const ZQ_Rect& r = editor.findControl("SaveButton")->getBounds();
        editor.advanceClock(1000);
        editor.click(r.x + r.w / 2, r.y + r.h / 2, 2);
        editor.tick();
    }
    std::map<std::string, uint32_t> menu() { return menuEntriesShownBy(editor, [&] { rightClick(); }); }
    void choose(const std::string& entry)
    {
        editor.chooseInNextMenu({entry});
        rightClick();
    }
    float wet() { return editor.value("ZOF2", "Wet"); }

    EditorFixture editor{std::make_unique<KindsProduct>(ZQ_FourCC("ZQst"), "Stampo")};
};
} // namespace

TEST_F(SaverClipboardTest, TheSettingsTextGoesToTheClipboardAndComesBack)
{
    const std::map<std::string, uint32_t> shown = menu();
    EXPECT_EQ(shown.count("Copy current settings to clipboard"), 1u);
    EXPECT_EQ(shown.count("Load settings from clipboard"), 1u);
    ASSERT_EQ(shown.count("Tag this Patch"), 1u);
    EXPECT_TRUE(shown.at("Tag this Patch") & ZQ_Menu::flagDisabled) << "no preset database";

    editor.setValue("ZOF2", "Wet", 20.0f);
    choose("Copy current settings to clipboard");
    const std::string copied = editor.getViewMan().getClipboardText();
    ASSERT_EQ(copied.rfind("#pgm=", 0), 0u);
    const std::string settings = copied.substr(copied.find('\n'));
    EXPECT_NE(settings.find("\n#ZQ=Stampo"), std::string::npos);

    // With the name line and without it: the settings text alone is loaded.
    for (const std::string& text : {copied, settings.substr(1)})
    {
        editor.setValue("ZOF2", "Wet", 60.0f);
        editor.getViewMan().copyTextToClipboard(text.c_str());
        choose("Load settings from clipboard");
        EXPECT_FLOAT_EQ(wet(), 20.0f) << text.substr(0, 40);
    }
}

TEST_F(SaverClipboardTest, ATextTheStateCheckRefusesLoadsNothing)
{
    editor.setValue("ZOF2", "Wet", 60.0f);
    editor.getViewMan().copyTextToClipboard("#pgm=Other\n#ZQ=Someone\n#cm=ZOF2\nWet=5.00\n");
    startLogCapture();
    choose("Load settings from clipboard");
    const std::string log = capturedLog();
    EXPECT_FLOAT_EQ(wet(), 60.0f);
    EXPECT_NE(log.find("Load settings from clipboard refused: it names no product this plug-in reads"),
              std::string::npos)
        << log;

    editor.getViewMan().copyTextToClipboard("");
    startLogCapture();
    choose("Load settings from clipboard");
    EXPECT_NE(capturedLog().find("menuCommand_LoadPresetFromClipBoard -> clipboard is empty?"), std::string::npos);
    EXPECT_FLOAT_EQ(wet(), 60.0f);
}
