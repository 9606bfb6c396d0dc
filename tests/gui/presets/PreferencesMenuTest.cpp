// The preferences panel over the editor's preference store: its groups, script records, numeric
// properties, scrolling, value menus and the keys that take more than storing, shown through the
// view manager's preferences pane (tests/data/gui/preferences-menu.txt).
#include "PresetViewsFixture.h"

#include "foundation/ZQ_Messages.h"
#include "gui/agg/ZQ_AGG_PopupMenu.h"
#include "gui/controls/ZQ_View_Label.h"
#include "gui/core/ZQ_PreferenceDescriptions.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_View_Pane.h"
#include "gui/presets/ZQ_View_PreferencesMenu.h"
#include "params/PrefRec.h"
#include "params/ZQ_PreferencesView.h"
#include "support/BuildPaths.h"
#include "support/CapturedLog.h"
#include "support/MenuInput.h"
#include "support/PreferencesValueCell.h"
#include "support/TestContext.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
namespace fs = boost::filesystem;
using Group = ZQ_View_PreferencesMenu::PreferencesMenuGroup;

// The texts a draw writes, in order.
class TextRecorder : public TestContext
{
  public:
    void drawText(const char* text, const ZQ_Rect&, int32_t, int32_t) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

// Hears the preference it is registered to.
class ListenerProbe : public ZQ_View_IPreferenceListener
{
  public:
    void notifyPreferenceChanged(const char* key, const char* value) override
    {
        heard.push_back(std::string(key) + "=" + value);
    }
    std::vector<std::string> heard;
};

// Counts the wire views' message.
class WireProbe : public ZQ_ViewControl
{
  public:
    using ZQ_ViewControl::ZQ_ViewControl;
    const char* getControlType() const override { return "WireProbe"; }
    void receiveMessage(ZQ_Object* sender, int32_t message, int32_t param, void* data) override
    {
        if (message == ZQ_Message_WirePreferencesChanged) ++received;
        ZQ_ViewControl::receiveMessage(sender, message, param, data);
    }
    int received = 0;
};

std::string fileText(const fs::path& file)
{
    std::ifstream stream(file.native(), std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

size_t count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

class PreferencesMenuTest : public PresetViewsFixture
{
  protected:
    void SetUp() override
    {
        PresetViewsFixture::SetUp();
        // A graphic for the gamma to reload.
        editor.writeImage("Presets/defaultFavIcon1.png", 14, 14, 0xFFE0B040u);
        fs::copy_file(fs::path(ZQ_TEST_DATA_DIR) / "gui/preferences-menu.txt",
                      fs::path(editor.getDataFolder().native()) / "Scripts/PreferencesMenu.txt");
        openEditor();
        viewMan().showPreferencesPane();
        panel = dynamic_cast<ZQ_View_PreferencesMenu*>(editor.findControl("Prefs"));
        ASSERT_NE(panel, nullptr);
        paint();
    }
    void TearDown() override
    {
        // The class-wide values are the process's: the next test starts from theirs.
        if (panel)
            for (const auto& [name, value] : {std::pair{"headerHeight", "15"}, std::pair{"gapYRow", "5"}, std::pair{"gapXColumn", "10"}})
                panel->setProperty(name, 0, value);
        PresetViewsFixture::TearDown();
    }

    ZQ_AGG_ViewMan& viewMan() { return editor.getViewMan(); }
    void paint()
    {
        editor.tick();
        viewMan().repaintAll();
    }
    void reshow()
    {
        panel->setVisible(false, ZQ_ViewControl::allLayers, false);
        panel->setVisible(true, ZQ_ViewControl::allLayers, false);
    }
    std::vector<std::string> drawnTexts()
    {
        TextRecorder recorder;
        panel->draw(&recorder);
        return recorder.texts;
    }
    bool drawn(const std::string& text)
    {
        const std::vector<std::string> texts = drawnTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    const Group* group(const std::string& name)
    {
        for (const auto& shown : panel->getGroups())
            if (shown->name == name) return shown.get();
        return nullptr;
    }
    static bool holds(const Group& shown, const char* key)
    {
        return std::any_of(shown.entries.begin(), shown.entries.end(),
                           [&](const PrefRec* entry) { return std::strcmp(entry->key, key) == 0; });
    }
    bool listed(const char* key)
    {
        return std::any_of(panel->getGroups().begin(), panel->getGroups().end(),
                           [&](const auto& shown) { return holds(*shown, key); });
    }
    PrefRec* entry(const char* section, const char* key, int32_t id = 0)
    {
        return viewMan().getPreferencesView()->getSetupPreferences(section, key, id);
    }
    float number(const char* name)
    {
        ZQ_ViewProperty records[ZQ_ViewProperty::maxProperties];
        const ZQ_ViewProperty* record = findViewProperty(records, panel->getProperties(records), name);
        if (!record) return -999.0f;
        if (record->type == ZQ_ViewProperty::typeFloat) return *static_cast<float*>(record->value);
        if (record->type == ZQ_ViewProperty::typeBool) return *static_cast<bool*>(record->value) ? 1.0f : 0.0f;
        return float(*static_cast<int32_t*>(record->value));
    }
    ZQ_Point valueCell(const PrefRec* shown) { return preferencesValueCell(*panel, shown); }
    // Without paint the editor's timer does not run after the choice.
    void choose(const PrefRec* shown, const std::string& option, bool thenPaint = true)
    {
        const ZQ_Point at = valueCell(shown);
        editor.chooseInNextMenu({option});
        editor.advanceClock(1000);
        editor.click(at.x, at.y);
        if (thenPaint) paint();
    }
    // The menu entries of the entry's value cell (text and flags); the menu is left with Escape.
    std::vector<std::pair<std::string, uint32_t>> menuOf(const PrefRec* shown)
    {
        std::vector<std::pair<std::string, uint32_t>> entries;
        const ZQ_Point at = valueCell(shown);
        editor.advanceClock(1000);
        editor.click(at.x, at.y);
        if (!editor.shownMenu()) return entries;
        const ZQ_MenuEntry* table = viewMan().getMenuEntries();
        for (int32_t i = 1; i <= viewMan().getMenuItemCount(); ++i)
            if (table[i].text) entries.emplace_back(table[i].text, table[i].flags);
        editor.closeMenu();
        return entries;
    }
    std::string savedScript()
    {
        const fs::path file = tmp / "saved.txt";
        FILE* out = std::fopen(file.c_str(), "w");
        panel->outputProperties(out);
        std::fclose(out);
        return fileText(file);
    }

    ZQ_View_PreferencesMenu* panel = nullptr;
};
} // namespace

TEST_F(PreferencesMenuTest, TheStoreSortsIntoTheScriptsGroupsAndTheSectionsOfTheRest)
{
    const Group* editorGroup = group("Editor");
    const Group* audio = group("Audio");
    ASSERT_TRUE(editorGroup && audio);
    for (const char* key : {"Graphics Gamma", "MouseWheel Raster", "DefaultUISize", "Text Antialiasing"})
        EXPECT_TRUE(holds(*editorGroup, key)) << key;
    for (const char* key : {"BaseLatencyBuffer16", "SmoothMidiCtrls", "Control A Default", "Control B Default",
                            "Output Clipper Threshold", "Output Clipper Algorithm"})
        EXPECT_TRUE(holds(*audio, key)) << key;
    // The display name sorts the latency row first.
    EXPECT_STREQ(audio->entries.front()->key, "BaseLatencyBuffer16");
    EXPECT_STREQ(audio->entries.front()->displayName, "Base Latency");
    for (const char* hidden : {"KeyControl", "NKS Auto Map", "NKS Colour Fit", "ShowJunk", "Consolidate Library",
                               "Scroll Horizontal", "FontSize"})
        EXPECT_FALSE(listed(hidden)) << hidden;
    // The options and defaults are the store's, not a table of the panel's.
    const PrefRec* clipper = entry("AudioPrefs", "Output Clipper Algorithm");
    ASSERT_NE(clipper, nullptr);
    EXPECT_TRUE(drawn(clipper->value));
}

TEST_F(PreferencesMenuTest, TheShowPreferencesCommandShowsTheHiddenPane)
{
    ZQ_ViewControl* pane = editor.findControl("preferencesPane");
    ASSERT_NE(pane, nullptr);
    pane->setVisible(false, ZQ_ViewControl::allLayers, false);
    ASSERT_FALSE(pane->isVisible());
    // A button's command, 'shpr': the pane is loaded once and shown again.
    viewMan().performCommand(0x73687072, nullptr, 0);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(editor.findControl("preferencesPane"), pane);
}

TEST_F(PreferencesMenuTest, SharedSectionsEmptyGroupsAndValuesOutsideTheOptions)
{
    panel->setProperty("AddToGroup", 0, "AudioPrefs->Engine");
    panel->setProperty("AddToGroup", 0, "Nowhere->Empty");
    viewMan().setPreference("AudioPrefs", "SmoothMidiCtrls", "FAST", 0, 3, false);
    reshow();
    ASSERT_TRUE(group("Audio") && group("Engine") && group("Empty"));
    EXPECT_TRUE(holds(*group("Engine"), "SmoothMidiCtrls"));
    EXPECT_TRUE(holds(*group("Audio"), "SmoothMidiCtrls"));
    EXPECT_TRUE(group("Empty")->entries.empty());

    const std::vector<std::string> texts = drawnTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "ENGINE") + std::count(texts.begin(), texts.end(), "Engine"), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Empty"), 0) << "an empty group draws no header";
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "-select-"), 2) << "in both groups";

    // The empty group's header counts.
    const float rows = ZQ_View_PreferencesMenu::getRowHeight();
    int32_t expected = int32_t(5.0f);
    for (const auto& shown : panel->getGroups())
        expected += int32_t(18.0f + 5.0f) + int32_t(float(shown->entries.size()) * rows) + int32_t(2.5f);
    EXPECT_EQ(panel->getContentHeight(), expected);

    const std::vector<std::pair<std::string, uint32_t>> menu = menuOf(entry("AudioPrefs", "SmoothMidiCtrls"));
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].first, "OFF");
    EXPECT_NE(menu[0].second & 0x40000u, 0u) << "the first option is checked";
    EXPECT_EQ(menu[1].second & 0x40000u, 0u);
}

TEST_F(PreferencesMenuTest, NumericRecordsAreStoredWithoutTheTablesRange)
{
    const struct
    {
        const char* name;
        const char* value;
        float stored;
    } cases[] = {
        {"nameTextAlignment", "7", 2},   {"nameTextAlignment", "-1", -1}, {"valueTextAlignment", "5", 2},
        {"headerWidth", "500", 500},     {"headerWidth", "nan", 500},     {"headerWidth", "inf", 500},
        {"headerHeight", "100", 70},     {"headerHeight", "nan", 70},     {"headerHeight", "3", 10},
        {"scrollSpeed", "0.5", 0.5f},    {"padding", "abc", 4},           {"showExpandButtons", "0", 0},
        {"showExpandButtons", "YES", 1}, {"rowHeightFactor", "-inf", 1.2f},
    };
    for (const auto& record : cases)
    {
        panel->setProperty(record.name, 0, record.value);
        EXPECT_EQ(number(record.name), record.stored) << record.name << " " << record.value;
    }
    EXPECT_EQ(panel->getBounds().w, 2.0f * 4 + 15 + 500 + 4) << "the layout follows";
}

// The numbers the panel writes after its records are not written among the records as well: a saved
// panel names each once, whatever its value, and a script reading them back gets the same values.
TEST_F(PreferencesMenuTest, EachNumberIsWrittenOnceAndReadsBack)
{
    const struct
    {
        const char* name;
        const char* value;
    } records[] = {{"nameTextAlignment", "2"}, {"headerTextAlignment", "0"}, {"valueTextAlignment", "1"},
                   {"padding", "5"},           {"headerTextVOffset", "-3"},  {"showExpandButtons", "1"}};
    std::string script;
    for (const auto& record : records)
        script += std::string("PROPERTY control='Prefs' name='") + record.name + "' id='0' value='" + record.value +
                  "'\n";
    viewMan().loadSetupFromText(script.c_str(), 1, nullptr);
    const std::string saved = savedScript();
    for (const auto& record : records)
    {
        EXPECT_EQ(count(saved, std::string("name='") + record.name + "'"), 1u) << record.name << "\n" << saved;
        EXPECT_EQ(count(saved, std::string("name='") + record.name + "' id='0' value='" + record.value + "'"), 1u)
            << record.name << "\n" << saved;
    }
    for (const auto& record : records)
        panel->setProperty(record.name, 0, "0");
    viewMan().loadSetupFromText(saved.c_str(), 1, nullptr);
    for (const auto& record : records)
        EXPECT_EQ(number(record.name), std::stof(record.value)) << record.name;
}

TEST_F(PreferencesMenuTest, ListRecordsAreLoggedWithoutTheirDelimitersAndWrittenBackAsRead)
{
    startLogCapture();
    panel->setProperty("PreferenceDisplayName", 0, "SmoothMidiCtrls=Smoothing");
    panel->setProperty("ValueDisplayName", 0, "SmoothMidiCtrls->Soft");
    const std::string log = capturedLog();
    EXPECT_NE(log.find("ZQ_View_PreferencesMenu::setProperty no delimiter '->' found, will ignore: "
                       "SmoothMidiCtrls=Smoothing"),
              std::string::npos);
    EXPECT_NE(log.find("ZQ_View_PreferencesMenu::setProperty no delimiter ':' found, will ignore: "
                       "SmoothMidiCtrls->Soft"),
              std::string::npos);

    // Cut to 30 bytes, never inside a character: the "é" (2 bytes) at bytes 29 and 30 goes whole.
    panel->setProperty("PreferenceDisplayName", 0, "SmoothMidiCtrls->Smoothing of the controllers é");
    panel->setProperty("ValueDisplayName", 0, "SmoothMidiCtrls:OFF->None");
    panel->setProperty("AddToPreferenceIgnoreList", 0, "Text Antialiasing");
    panel->setProperty("AddToGroupIgnoreList", 0, "Nowhere");
    reshow();
    EXPECT_FALSE(listed("Text Antialiasing"));
    EXPECT_STREQ(entry("AudioPrefs", "SmoothMidiCtrls")->displayName, "Smoothing of the controllers ");
    EXPECT_STREQ(panel->findValueDisplayName("SmoothMidiCtrls", "OFF"), "None");
    EXPECT_STREQ(panel->findValueDisplayName("MouseWheel Raster", "YES"), "On");
    EXPECT_EQ(panel->findValueDisplayName("SmoothMidiCtrls", "LIGHT"), nullptr);

    const std::string saved = savedScript();
    for (const char* line : {"name='AddToGroup' id='0' value='AllViews->Editor'",
                             "name='PreferenceDisplayName' id='0' value='BaseLatencyBuffer16->Base Latency'",
                             "name='ValueDisplayName' id='0' value='All:YES->On'",
                             "name='ValueDisplayName' id='0' value='SmoothMidiCtrls:OFF->None'",
                             "name='AddToGroupIgnoreList' id='0' value='Nowhere'",
                             "name='nameTextAlignment' id='0' value='0'", "name='showExpandButtons' id='0' value='1'"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;

    // Read back into a fresh panel, the records write the same lines.
    ZQ_View_PreferencesMenu copy(&viewMan(), {0, 0, 300, 300});
    std::istringstream lines(saved);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t name = line.find("name='"), value = line.find("value='");
        if (name == std::string::npos || value == std::string::npos) continue;
        const std::string property = line.substr(name + 6, line.find('\'', name + 6) - name - 6);
        copy.setProperty(property.c_str(), 0, line.substr(value + 7, line.rfind('\'') - value - 7).c_str());
    }
    const fs::path file = tmp / "copy.txt";
    FILE* out = std::fopen(file.c_str(), "w");
    copy.outputProperties(out);
    std::fclose(out);
    std::string again = fileText(file);
    const std::string ownName = std::string("control='") + copy.getName() + "'";
    for (size_t at = again.find(ownName); at != std::string::npos; at = again.find(ownName))
        again.replace(at, ownName.size(), "control='Prefs'");
    EXPECT_EQ(again, saved);
}

TEST_F(PreferencesMenuTest, HiddenKeysAreAddedOncePerShowAndTheThreadsOnlyWithATaskRequest)
{
    reshow();
    reshow();
    const std::string saved = savedScript();
    for (const char* key : {"KeyControl", "LayerSelector", "Iterative Mode", "ShowJunk"})
        EXPECT_EQ(count(saved, std::string("name='AddToPreferenceIgnoreList' id='0' value='") + key + "'"), 1u) << key;
    EXPECT_EQ(count(saved, "Number Of Threads"), 0u);

    editor.getAudioMan().setTaskRequest([](int32_t, void*) { return true; }, nullptr);
    reshow();
    editor.getAudioMan().setTaskRequest(nullptr, nullptr);
    EXPECT_EQ(count(savedScript(), "value='Number Of Threads'"), 1u);
}

TEST_F(PreferencesMenuTest, ThePresetBrowsersOptionsAreLeftOutWithoutALine)
{
    // The browser's own options are hidden here, also those the store holds without values.
    startLogCapture();
    reshow();
    const std::string log = capturedLog();
    for (const char* key : {"Always Save Into User Folder", "Generational Save", "Scan On Startup"})
    {
        EXPECT_FALSE(listed(key)) << key;
        EXPECT_EQ(log.find(std::string("preference ") + key), std::string::npos) << key;
    }
}

// The information names the row and its choices as the pane shows them.
TEST_F(PreferencesMenuTest, TheLatencyRowIsStarredOnlyWithTheInformationLabel)
{
    auto* info = dynamic_cast<ZQ_View_Label*>(editor.findControl("PreferencesMenuInfo"));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(drawn("* Base Latency"));
    EXPECT_STREQ(info->getText(),
                 "* We recommend leaving 'Base Latency' at 'On' (16 samples of latency) unless your host always "
                 "sends blocks of a multiple of 16 samples. At 'Off', a block of another size switches it "
                 "back to 'On', which may click.\n");
    info->setName("SomethingElse");
    EXPECT_TRUE(drawn("Base Latency"));
    EXPECT_FALSE(drawn("* Base Latency"));
}

TEST_F(PreferencesMenuTest, TheWheelMovesTallContentAndResetsShortContent)
{
    panel->setProperty("scrollSpeed", 0, "1");
    panel->setBounds({10, 10, panel->getBounds().w, 80});
    paint();
    ASSERT_GT(float(panel->getContentHeight()), panel->getPaneRect().h);
    panel->setScrollOffset(-20);
    const struct
    {
        const char* speed;
        int32_t amount;
    } still[] = {{"1", 1}, {"1", -1}, {"1", 0}, {"0.5", 3}, {"0.3", -3}};
    for (const auto& wheel : still)
    {
        panel->setProperty("scrollSpeed", 0, wheel.speed);
        panel->mouseWheel(wheel.amount, 0);
        EXPECT_EQ(panel->getScrollOffset(), -20.0f) << wheel.speed << " x " << wheel.amount;
    }
    panel->setProperty("scrollSpeed", 0, "2");
    panel->mouseWheel(-3, 0);
    EXPECT_EQ(panel->getScrollOffset(), -26.0f);
    panel->mouseWheel(20, 0);
    EXPECT_EQ(panel->getScrollOffset(), 0.0f) << "kept at the top";

    panel->setBounds({10, 10, panel->getBounds().w, 380});
    paint();
    panel->setScrollOffset(-30);
    panel->mouseWheel(1, 0);
    EXPECT_EQ(panel->getScrollOffset(), 0.0f);
    drawnTexts();
    const float lane = panel->getTrackHeight() - 2 - 2 * 0.15f * 15;
    EXPECT_FLOAT_EQ(panel->getHandleHeight(), lane) << "the handle fills its lane";
}

TEST_F(PreferencesMenuTest, TheScrollBarsButtonsTrackAndHandle)
{
    panel->setBounds({10, 10, panel->getBounds().w, 100});
    drawnTexts();
    const ZQ_Rect& at = panel->getBounds();
    const float barX = at.x + 4 + 260 + 2 * 4 + 7;
    // The down button steps by at least 10 and stops at the end.
    panel->mouseDown({barX, at.y + 100 - 5}, 0);
    EXPECT_EQ(panel->getScrollOffset(), -10.0f);
    for (int i = 0; i < 40; ++i)
        panel->mouseDown({barX, at.y + 100 - 5}, 0);
    EXPECT_EQ(panel->getScrollOffset(), -(float(panel->getContentHeight()) - panel->getPaneRect().h));
    panel->mouseDown({barX, at.y + 5}, 0);
    EXPECT_EQ(panel->getScrollOffset(), -(float(panel->getContentHeight()) - panel->getPaneRect().h) + 10);

    panel->setScrollOffset(0);
    drawnTexts();
    // A press on the handle grabs it where it was pressed; one beside it keeps that grab.
    const float handle = panel->getHandleTop();
    EXPECT_TRUE(panel->mouseDown({barX, handle + 3}, 0));
    EXPECT_FLOAT_EQ(panel->getGrabOffset(), 3.0f);
    panel->mouseUp({barX, handle + 3});
    EXPECT_TRUE(panel->mouseDown({barX, at.y + 100 - 15 - 3}, 0));
    EXPECT_TRUE(panel->isDraggingHandle());
    EXPECT_FLOAT_EQ(panel->getGrabOffset(), 3.0f);
    panel->mouseUp({barX, 0});
    EXPECT_FALSE(panel->isDraggingHandle());

    // Dragging the handle moves the content by the pointer's way.
    panel->mouseDown({barX, handle + 3}, 0);
    panel->mouseDrag({barX, handle + 3 + 6}, 0);
    EXPECT_NEAR(panel->getScrollOffset(), -6.0f, 1.0f);
    panel->mouseUp({barX, handle + 9});
}

TEST_F(PreferencesMenuTest, AHeadersButtonFoldsItsGroupAndTheNextShowUnfoldsIt)
{
    const Group* audio = group("Audio");
    ASSERT_NE(audio, nullptr);
    drawnTexts();
    const ZQ_Rect button = audio->expandButton;
    ASSERT_GT(button.w, 0.0f);
    const int32_t unfolded = panel->getContentHeight();
    panel->mouseDown({button.x + button.w / 2, button.y + button.h / 2}, 0);
    EXPECT_FALSE(audio->expanded);
    EXPECT_LT(panel->getContentHeight(), unfolded);
    EXPECT_FALSE(drawn("Output Clipper Algorithm"));
    reshow();
    EXPECT_TRUE(group("Audio")->expanded);
}

TEST_F(PreferencesMenuTest, ChoosingAValueStoresItWritesTheFileAndReachesTheEngine)
{
    PrefRec* smoothing = entry("AudioPrefs", "SmoothMidiCtrls");
    ASSERT_NE(smoothing, nullptr);
    drawnTexts();
    choose(smoothing, "OFF");
    EXPECT_STREQ(viewMan().getPreference("AudioPrefs", "SmoothMidiCtrls", 0), "OFF");
    editor.tick(4);
    float value = -1;
    EXPECT_TRUE(editor.getAudioMan().findPreferenceNumber("SmoothMidiCtrls", value));
    EXPECT_EQ(value, 0.0f) << "the engine took \"SmoothMidiCtrls:OFF\"";
    bool written = false;
    for (const fs::path& folder : {tmp, fs::path(editor.getDataFolder().native())})
        for (fs::recursive_directory_iterator it(folder), end; it != end; ++it)
            if (it->path().filename() == "com.q-vo.ZOF2.Preferences.txt")
                written |= fileText(it->path()).find("AudioPrefs:SmoothMidiCtrls:OFF") != std::string::npos;
    EXPECT_TRUE(written) << "the preferences file holds the choice";

    // A display name stands for its option in the menu and the cell.
    const std::vector<std::pair<std::string, uint32_t>> menu = menuOf(entry("All", "MouseWheel Raster"));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].first, "Off");
    EXPECT_EQ(menu[1].first, "On");
    EXPECT_TRUE(drawn("On"));
}

TEST_F(PreferencesMenuTest, GammaSizeAndWireKeysTakeTheirOwnWays)
{
    drawnTexts();
    startLogCapture();
    choose(entry("AllViews", "Graphics Gamma"), "dark");
    EXPECT_NE(capturedLog().find("RELOAD INITIATED"), std::string::npos);
    EXPECT_STREQ(viewMan().getPreference("AllViews", "Graphics Gamma", 0), "dark");

    drawnTexts();
    choose(entry("AllViews", "DefaultUISize"), "120%");
    EXPECT_FLOAT_EQ(viewMan().getGUIScale(), 1.2f);
    EXPECT_STREQ(viewMan().getPreference("AllViews", "DefaultUISize", 0), "120%");
    viewMan().setGUIScale(1.0f);

    // The wire views' preference, registered as they register it.
    const ZQ_PreferenceDescription* weight = ZQ_PreferenceDescriptions::find("Wire In", "WireWeight");
    ASSERT_NE(weight, nullptr);
    viewMan().storePreference("Wire In", "WireWeight", "slim", 1, 1, false);
    viewMan().setPreferenceGUIInfo("Wire In", "WireWeight", 1, weight);
    auto* probe = new WireProbe(&viewMan(), {0, 0, 1, 1});
    viewMan().getRootControl()->addChildControl(probe);
    reshow();
    drawnTexts();
    choose(entry("Wire In", "WireWeight", 1), "hair");
    EXPECT_STREQ(viewMan().getPreference("Wire In", "WireWeight", 1), "hair");
    EXPECT_EQ(probe->received, 1);
}

TEST_F(PreferencesMenuTest, ASkinIsKeptInTheStateSwitchedOnTheTimerAndStoredUnheard)
{
    viewMan().addTheme("Alt.txt", "Alt", 0, false);
    viewMan().addTheme("Other.txt", "Other", 0, false);
    viewMan().registerViewsPreferenceListeners();
    ListenerProbe probe;
    viewMan().registerListenerToPreference("AllViews", "DefaultSkin", 0, &probe);
    reshow();
    PrefRec* skin = entry("AllViews", "DefaultSkin");
    ASSERT_NE(skin, nullptr);
    ASSERT_TRUE(listed("DefaultSkin"));
    drawnTexts();
    const std::string chosen = viewMan().getTheme(1)->name;
    const std::string script = viewMan().getTheme(1)->scriptPath.filename().string();
    startLogCapture();
    choose(skin, chosen, false);
    const std::string log = capturedLog();
    EXPECT_STREQ(viewMan().getPreference("AllViews", "DefaultSkin", 0), chosen.c_str());
    EXPECT_TRUE(probe.heard.empty()) << "stored without notifying";
    EXPECT_NE(log.find(script), std::string::npos) << "the timer switched to the theme";
    EXPECT_EQ(std::string(static_cast<const char*>(editor.data("PCore", "GFile"))), chosen);
    viewMan().unregisterListenerToPreference("AllViews", "DefaultSkin", 0, &probe);
}

TEST_F(PreferencesMenuTest, ShowingThePanelClosesTheOpenOverlaysAndHidingItReopensThem)
{
    ZQ_ViewControl* root = viewMan().getRootControl();
    std::vector<ZQ_ViewControl*> overlays;
    for (const char* name : {"PresetBrowserOVL", "TagPane"})
    {
        auto* overlay = new ZQ_View_Pane(&viewMan(), {0, 0, 10, 10});
        overlay->setName(name);
        root->addChildControl(overlay);
        overlays.push_back(overlay);
    }
    panel->setVisible(false, ZQ_ViewControl::allLayers, false);
    for (ZQ_ViewControl* overlay : overlays)
        overlay->setVisible(true, ZQ_ViewControl::allLayers, false);
    panel->setVisible(true, ZQ_ViewControl::allLayers, false);
    for (ZQ_ViewControl* overlay : overlays)
        EXPECT_FALSE(overlay->isVisible()) << overlay->getName();
    panel->setVisible(false, ZQ_ViewControl::allLayers, false);
    for (ZQ_ViewControl* overlay : overlays)
        EXPECT_TRUE(overlay->isVisible()) << overlay->getName();
}

TEST_F(PreferencesMenuTest, AMenuCommandWithoutAnEditedEntryIsLoggedAndIgnored)
{
    ZQ_MenuEntry chosen;
    chosen.value = ZQ_View_PreferencesMenu::valueMenuCommand;
    chosen.userData = const_cast<char*>("OFF");
    const std::string before = viewMan().getPreference("AudioPrefs", "SmoothMidiCtrls", 0);
    chosen.userData = const_cast<char*>(before == "OFF" ? "SMOOTH" : "OFF");
    startLogCapture();
    EXPECT_TRUE(panel->menuCommand({}, 0, 1, &chosen));
    EXPECT_NE(capturedLog().find("ERROR!! Well, currentEditPref should not be null at this point.."),
              std::string::npos);
    EXPECT_EQ(viewMan().getPreference("AudioPrefs", "SmoothMidiCtrls", 0), before);
}

class PreferencesMenuPictureTest : public PreferencesMenuTest, public testing::WithParamInterface<int>
{
};

// The pane as a user opens it, the editor group folded by its button.
TEST_P(PreferencesMenuPictureTest, TheFoldedEditorGroupAndTheAudioGroup)
{
    drawnTexts();
    const Group* folded = group("Editor");
    ASSERT_NE(folded, nullptr);
    const ZQ_Rect button = folded->expandButton;
    editor.advanceClock(1000);
    editor.click(button.x + button.w / 2, button.y + button.h / 2);
    ASSERT_FALSE(folded->expanded);
    // The engine's preference set outlives the editors of one process: the shown values are pinned.
    for (const auto& [key, value] : {std::pair{"SmoothMidiCtrls", "LIGHT"}, std::pair{"Output Clipper Algorithm", "Hard"},
                                     std::pair{"Output Clipper Threshold", "0 dB"}})
        viewMan().setPreference("AudioPrefs", key, value, 0, 3, false);
    if (auto* info = dynamic_cast<ZQ_View_Label*>(editor.findControl("PreferencesMenuInfo")))
        info->setMultiLine(true, 12.0f);
    viewMan().setGUIScale(float(GetParam()));
    paint();
    EXPECT_TRUE(editor.matchesPicture("preferences-menu-x" + std::to_string(GetParam()), 1));
}

INSTANTIATE_TEST_SUITE_P(Scales, PreferencesMenuPictureTest, testing::Values(1, 2));
