// The gear of the top strip: the preferences over the pages, their groups and names in the users'
// words, the information label, and a new editor size asked of the host.
#include "ProductEditor.h"

#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/presets/ZQ_View_PreferencesMenu.h"
#include "params/PrefRec.h"
#include "params/ZQ_PreferencesView.h"
#include "support/PreferencesValueCell.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace
{
class ProductPreferencesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ProductEditor::open(editor);
        ProductEditor::startUp(editor, 1.0f);
        clickOn(editor.findControl("PrefsButton"));
        pane = editor.findControl("preferencesPane");
        panel = dynamic_cast<ZQ_View_PreferencesMenu*>(editor.findControl("Prefs"));
        ASSERT_TRUE(pane && panel);
    }

    void clickOn(const ZQ_ViewControl* control)
    {
        ASSERT_NE(control, nullptr);
        const ZQ_Rect r = control->getBounds();
        editor.advanceClock(1000);
        editor.click(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
        editor.tick();
        editor.getViewMan().repaintAll();
    }
    PrefRec* entry(const char* section, const char* key)
    {
        return editor.getViewMan().getPreferencesView()->getSetupPreferences(section, key, 0);
    }
    ZQ_Point valueCell(const PrefRec* shown) { return preferencesValueCell(*panel, shown); }

    EditorFixture editor;
    ZQ_ViewControl* pane = nullptr;
    ZQ_View_PreferencesMenu* panel = nullptr;
};

// A name in the users' words: words of letters, digits and a few signs, no store key run together
// ("AudioPrefs", "BaseLatencyBuffer16").
bool plainWords(const std::string& name)
{
    if (name.empty()) return false;
    for (size_t i = 1; i < name.size(); ++i)
        if (std::islower(static_cast<unsigned char>(name[i - 1])) && std::isupper(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}
} // namespace

TEST_F(ProductPreferencesTest, TheGearShowsThePreferencesInPlainWordsAndCloseHidesThem)
{
    EXPECT_TRUE(pane->isVisible());
    std::set<std::string> groups;
    for (const auto& group : panel->getGroups())
    {
        groups.insert(group->name);
        EXPECT_TRUE(plainWords(group->name)) << group->name;
        for (const PrefRec* shown : group->entries)
        {
            const std::string name = shown->displayName ? shown->displayName : shown->key;
            EXPECT_TRUE(plainWords(name)) << shown->section << ":" << shown->key << " shows as " << name;
        }
    }
    EXPECT_TRUE(groups.count("Editor"));
    EXPECT_TRUE(groups.count("Sound and MIDI"));
    const PrefRec* latency = entry("AudioPrefs", "BaseLatencyBuffer16");
    ASSERT_NE(latency, nullptr);
    ASSERT_NE(latency->displayName, nullptr);
    EXPECT_STREQ(latency->displayName, "Base Latency");
    EXPECT_NE(editor.findControl("PreferencesMenuInfo"), nullptr);

    clickOn(editor.findControl("preferencesClose"));
    EXPECT_FALSE(pane->isVisible());
    clickOn(editor.findControl("PrefsButton"));
    EXPECT_TRUE(pane->isVisible()) << "the gear shows them again";
}

TEST_F(ProductPreferencesTest, ChoosingTheSizeOf120PercentAsksTheHostFor1200By840)
{
    const ZQ_Point at = valueCell(entry("AllViews", "DefaultUISize"));
    editor.chooseInNextMenu({"120%"});
    editor.advanceClock(1000);
    editor.click(at.x, at.y);
    editor.tick();
    EXPECT_FLOAT_EQ(editor.getViewMan().getGUIScale(), 1.2f);
    EXPECT_EQ(editor.getBridge().requestedSize, (std::pair<int32_t, int32_t>{1200, 840}));
}

// What the rows say is true in the pane's words: the editor size is the default one, which this editor
// may have left since, and the controller smoothing reads as words, not store values in capitals.
TEST_F(ProductPreferencesTest, TheRowsSayWhatTheySetInThePanesWords)
{
    const PrefRec* size = entry("AllViews", "DefaultUISize");
    ASSERT_NE(size, nullptr);
    ASSERT_NE(size->displayName, nullptr);
    EXPECT_STREQ(size->displayName, "Default editor size");
    for (const auto& [stored, shown] :
         {std::pair{"OFF", "Off"}, std::pair{"LIGHT", "Light"}, std::pair{"SMOOTH", "Smooth"}})
        EXPECT_STREQ(panel->findValueDisplayName("SmoothMidiCtrls", stored), shown) << stored;
}
