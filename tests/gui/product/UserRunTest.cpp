// One run through the editor as a user makes it, on the editor opened as the formats open it with the
// factory library in its data folder: the name field at start, the browser, a factory preset loaded and
// stepped through, a preset saved and tagged, the search, the envelope and the assigner on the
// Modulation page with undo, and the editor size from the preferences.
#include "ProductEditor.h"
#include "ProductLibrary.h"

#include "engine/ZQ_MultiStageEnvelope.h"
#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/controls/ZQ_View_InfoDisplay.h"
#include "gui/controls/ZQ_View_TextInput.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/editors/ZQ_View_MultiStage.h"
#include "gui/modulation/ZQ_View_ModAssigner.h"
#include "gui/presets/ZQ_View_PreferencesMenu.h"
#include "gui/presets/ZQ_View_PresetBrowser.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "gui/presets/ZQ_View_PresetTagger.h"
#include "params/PrefRec.h"
#include "params/ZQ_PreferencesView.h"
#include "platform/ZQ_ModifierKeys.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFolder.h"
#include "presets/database/PresetListItem.h"
#include "presets/database/PresetRecord.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_TagsDescription.h"

#include <boost/filesystem/path.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class UserRunTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        editor.getBridge().listsModulators = true;
        ProductEditor::open(editor);
        ProductEditor::startUp(editor, 1.0f);
        library.waitForDatabase();
    }

    void paint()
    {
        editor.tick();
        editor.getViewMan().repaintAll();
    }
    void clickAt(ZQ_Point at, int32_t modifiers = 0)
    {
        editor.advanceClock(1000);
        editor.click(at.x, at.y, modifiers);
        paint();
    }
    ZQ_Point centreOf(const ZQ_ViewControl* control)
    {
        EXPECT_NE(control, nullptr);
        const ZQ_Rect b = control ? control->getBounds() : ZQ_Rect{};
        return {b.x + b.w / 2.0f, b.y + b.h / 2.0f};
    }
    void clickOn(const char* name, int32_t modifiers = 0) { clickAt(centreOf(editor.findControl(name)), modifiers); }
    void dragFromTo(ZQ_Point from, ZQ_Point to)
    {
        editor.advanceClock(1000);
        editor.press(from.x, from.y);
        for (int32_t step = 1; step <= 4; ++step)
            editor.drag(from.x + (to.x - from.x) * float(step) / 4.0f, from.y + (to.y - from.y) * float(step) / 4.0f);
        editor.release(to.x, to.y);
        paint();
    }
    std::string shownName() { return dynamic_cast<ZQ_View_InfoDisplay&>(*editor.findControl("Info")).getShownName(); }
    const ZQ_View_PresetBrowser::Children& browser()
    {
        return dynamic_cast<ZQ_View_PresetBrowser&>(*editor.findControl("PresetBrowser")).getChildren();
    }
    std::vector<std::string> listed()
    {
        std::vector<std::string> names;
        for (const PresetListItem& item : library.presets().getItems())
            names.push_back(item.record->name);
        return names;
    }
    void clickFolder(const std::string& name)
    {
        const std::optional<ZQ_Point> at = library.folderRowPoint(*browser().managerView, name);
        ASSERT_TRUE(at) << name;
        clickAt(*at);
    }
    void clickPreset(const std::string& name)
    {
        ZQ_View_PresetSelector* selector = browser().selectorView;
        const ZQ_Rect r = selector->getBounds();
        for (float y = r.y + 2.0f; y < r.y + r.h; y += 4.0f)
            for (float x = r.x + 8.0f; x < r.x + r.w; x += 24.0f)
                if (PresetListItem* item = selector->itemAt({x, y}); item && item->record->name == name)
                    return clickAt({x, y});
        ADD_FAILURE() << name << " is not listed";
    }
    // The tagger's cell of that text: a left-column cell (in a tagger of sub-categories a click there
    // shows that sub-category's tags, and only a click on the shown one toggles it, so it is clicked
    // only when not shown), else one of the shown sub-category's.
    void clickTag(const char* tagger, const std::string& text)
    {
        auto* view = dynamic_cast<ZQ_View_PresetTagger*>(editor.findControl(tagger));
        ASSERT_NE(view, nullptr);
        for (int32_t i = 0; i < view->cellCount(); ++i)
            if (view->cellText(i) == text)
            {
                if (view->isSubCategoryMode() && view->getSelectedSubCategory() == i) return;
                const ZQ_Rect r = view->cellRect(0, i);
                return clickAt({r.x + r.w / 2.0f, r.y + r.h / 2.0f});
            }
        for (int32_t i = 0; i < 16 && view->getSelectedSubCategory() >= 0; ++i)
            if (view->subCategoryTagText(view->getSelectedSubCategory(), i) == text)
            {
                const ZQ_Rect r = view->cellRect(1, i);
                return clickAt({r.x + r.w / 2.0f, r.y + r.h / 2.0f});
            }
        ADD_FAILURE() << text << " is no cell of " << tagger;
    }
    void chooseInMenuOf(const char* name, const std::string& entry)
    {
        editor.chooseInNextMenu({entry});
        clickOn(name, modifierSecondary);
    }
    int64_t tagID(const char* groupName, const char* tagName)
    {
        const auto* model = static_cast<const ZQ_Tags::Description*>(editor.getViewMan().getPresetsBrowserData());
        const ZQ_Tags::TagGroup* group = model ? model->findGroupByName(groupName, std::strcmp) : nullptr;
        const ZQ_Tags::Tag* tag = group ? group->findTagByName(tagName, std::strcmp) : nullptr;
        EXPECT_NE(tag, nullptr) << groupName << ":" << tagName;
        return tag ? tag->tagID : -1;
    }
    static std::string fileText(const fs::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }
    static float wetOf(const std::string& state)
    {
        const size_t line = state.find("\nWet=", state.find("\n#cm=ZOF2\n"));
        return line == std::string::npos ? -1.0f : std::stof(state.substr(line + 5));
    }
    ZQ_MultiStageEnvelope envelope(const char* module)
    {
        ZQ_MultiStageEnvelope record{};
        std::memcpy(&record, editor.data(module, "Env"), sizeof record);
        return record;
    }

    EditorFixture editor;
    ProductLibrary library{editor};
};
} // namespace

TEST_F(UserRunTest, FromStartUpThroughPresetsModulationAndPreferences)
{
    SCOPED_TRACE("start-up");
    EXPECT_EQ(shownName(), "Init");

    // The browser, a factory preset, and the top strip's steps through its bank.
    clickOn("Info");
    ASSERT_TRUE(editor.findControl("PresetBrowserOVL")->isVisible());
    clickFolder("Echoes");
    const std::vector<std::string> bank = listed();
    // A preset tagged neither "Echo:Tape" nor "Guitar", so that tagging the copy adds both.
    const std::string base = "Digital Eighths";
    const std::string baseMeta = fileText(library.local / "Echoes" / (base + ".qmp"));
    ASSERT_EQ(baseMeta.substr(0, baseMeta.find("*/")).find("Tape"), std::string::npos);
    ASSERT_EQ(baseMeta.substr(0, baseMeta.find("*/")).find("Guitar"), std::string::npos);
    const auto at = std::find(bank.begin(), bank.end(), base);
    ASSERT_TRUE(at != bank.end() && at + 1 != bank.end());
    clickPreset(base);
    EXPECT_EQ(shownName(), base);
    EXPECT_NEAR(editor.value("ZOF2", "Wet"), wetOf(baseMeta), 0.01f);
    clickOn("Info");
    EXPECT_FALSE(editor.findControl("PresetBrowserOVL")->isVisible());
    clickOn("NextPreset");
    EXPECT_EQ(shownName(), *(at + 1));
    clickOn("PrevPreset");
    EXPECT_EQ(shownName(), base);

    // Saved as "My Echo", then tagged from the save button's menu.
    clickOn("Save");
    ZQ_AGG_Dialog* dialog = editor.getViewMan().getDialog();
    ASSERT_NE(dialog, nullptr) << "the save dialog";
    editor.type("My Echo");
    editor.key(ProductEditor::enterKey);
    paint();
    EXPECT_EQ(editor.getViewMan().getDialog(), nullptr);
    const fs::path saved = library.user / "My Echo.qmp";
    ASSERT_TRUE(fs::exists(saved)) << saved;
    EXPECT_EQ(shownName(), "My Echo");
    chooseInMenuOf("Save", "Tag this Patch");
    ASSERT_TRUE(editor.findControl("TagPane")->isVisible());
    clickTag("TagsMetaCat", "Echo");
    clickTag("TagsMetaCat", "Tape");
    clickTag("TagsMetaF", "Guitar");
    const std::string meta = fileText(saved).substr(0, fileText(saved).find("*/"));
    EXPECT_NE(meta.find("Echo:Tape"), std::string::npos) << meta;
    EXPECT_NE(meta.find("Guitar"), std::string::npos) << meta;
    ZQ_Presets::Database::Impl& database = library.presets().getDatabase()->getImpl();
    const std::optional<int64_t> preset = database.findPresetByPath(boost::filesystem::path(saved.native()));
    ASSERT_TRUE(preset.has_value());
    EXPECT_TRUE(database.hasTag(*preset, tagID("Echo", "Tape")));
    EXPECT_TRUE(database.hasTag(*preset, tagID("Features", "Guitar")));
    clickOn("TagPaneClose");
    EXPECT_FALSE(editor.findControl("TagPane")->isVisible());

    // The search field finds it alone.
    clickOn("Info");
    clickAt(centreOf(browser().searchButton));
    clickAt(centreOf(browser().searchTextInput));
    editor.type("My Echo");
    editor.key(ProductEditor::enterKey);
    paint();
    EXPECT_EQ(listed(), std::vector<std::string>{"My Echo"});
    clickOn("Info");

    // The Modulation page: an envelope point and an assigner, both undone.
    ProductEditor::showPage(editor, ProductEditor::modulationPage);
    auto* mseg = dynamic_cast<ZQ_View_MultiStage*>(editor.findControl("MSEG1Editor"));
    ASSERT_NE(mseg, nullptr);
    const ZQ_MultiStageEnvelope before = envelope("MSEG1");
    const ZQ_Point point{mseg->pixelX(before.points[1].x), mseg->pixelY(before.points[1].level)};
    dragFromTo(point, {point.x + 12.0f, point.y + 16.0f});
    EXPECT_NE(std::memcmp(envelope("MSEG1").points, before.points, sizeof before.points), 0);
    const float timeSource = editor.value("ZOFc1", "MSSrc");
    auto* lfo1 = dynamic_cast<ZQ_View_ModAssigner*>(editor.findControl("LFO1Assign"));
    ASSERT_NE(lfo1, nullptr);
    dragFromTo(centreOf(lfo1), centreOf(editor.findControl("LM1MSSrc")));
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "MSSrc"), float(lfo1->resolveSourceIndex()));
    editor.getViewMan().undo();
    editor.getViewMan().undo();
    paint();
    EXPECT_FLOAT_EQ(editor.value("ZOFc1", "MSSrc"), timeSource);
    EXPECT_EQ(std::memcmp(envelope("MSEG1").points, before.points, sizeof before.points), 0);

    // The gear and "120%": the editor asks its host for 1200 x 840.
    clickOn("PrefsButton");
    auto* prefs = dynamic_cast<ZQ_View_PreferencesMenu*>(editor.findControl("Prefs"));
    ASSERT_NE(prefs, nullptr);
    const PrefRec* size = editor.getViewMan().getPreferencesView()->getSetupPreferences("AllViews", "DefaultUISize", 0);
    for (const auto& hit : prefs->getHitAreas())
        if (hit.entry == size)
        {
            editor.chooseInNextMenu({"120%"});
            clickAt({prefs->getBounds().x + hit.area.x + hit.area.w / 2, prefs->getBounds().y + hit.area.y + hit.area.h / 2});
        }
    EXPECT_EQ(editor.getBridge().requestedSize, (std::pair<int32_t, int32_t>{1200, 840}));
}
