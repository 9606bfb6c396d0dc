// The GUI switch's menu sets the window size in fourteen steps (kept in PCore "GScale"), switches text
// antialiasing for all editors, and offers themes only when some are declared.
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_View_GSwitch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
class GSwitchTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ViewsTest::open(editor, "CONTROL type='GSwitch' name='gs' bounds='10 10 16 16' parent='Main'\n", 800, 560);
    }
    std::vector<std::pair<std::string, uint32_t>> menu()
    {
        return ViewsTest::shownMenu(editor, [this] { editor.click(15, 15); });
    }
    void choose(const std::string& text)
    {
        editor.advanceClock(1000);
        editor.chooseInNextMenu({text});
        editor.click(15, 15);
    }
    std::string antialiasing()
    {
        const char* stored = editor.getViewMan().getPreference("AllViews", "Text Antialiasing", 0);
        return stored ? stored : "";
    }

    EditorFixture editor;
};
} // namespace

TEST_F(GSwitchTest, TheMenuOffersTheSizesOfTheRootWithoutThemesWhenNoneAreDeclared)
{
    const auto entries = menu();
    ASSERT_GE(entries.size(), 14u);
    EXPECT_EQ(entries[0].first, "70% - 560 x 392");
    EXPECT_EQ(entries[3].first, "100% - 800 x 560");
    EXPECT_EQ(entries[13].first, "200% - 1600 x 1120");
    EXPECT_NE(entries[3].second & ZQ_Menu::flagChecked, 0u);
    for (const auto& entry : entries)
        EXPECT_NE(entry.first, "make default");
}

TEST_F(GSwitchTest, ASizeStepSetsTheScaleAndKeepsItInTheState)
{
    choose("150% - 1200 x 840");
    EXPECT_EQ(editor.value("PCore", "GScale"), 5.0f);
    EXPECT_EQ(editor.getViewMan().getGUIScale(), 1.5f);
    const auto entries = menu();
    ASSERT_GE(entries.size(), 9u);
    EXPECT_NE(entries[8].second & ZQ_Menu::flagChecked, 0u);
    EXPECT_EQ(entries[3].second & ZQ_Menu::flagChecked, 0u);

    choose("70% - 560 x 392");
    EXPECT_EQ(editor.value("PCore", "GScale"), -3.0f);
}

TEST_F(GSwitchTest, TextAntialiasingTogglesAndAnyOtherStoredTextCountsAsOff)
{
    editor.getViewMan().storePreference("AllViews", "Text Antialiasing", "YES", 0, 1, false);
    choose("Text Antialiasing");
    EXPECT_EQ(antialiasing(), "NO");
    choose("Text Antialiasing");
    EXPECT_EQ(antialiasing(), "YES");
    editor.getViewMan().storePreference("AllViews", "Text Antialiasing", "maybe", 0, 1, false);
    choose("Text Antialiasing");
    EXPECT_EQ(antialiasing(), "YES");
}
