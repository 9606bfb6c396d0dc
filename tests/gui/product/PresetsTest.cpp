// The editor's presets over the factory library: the name field at start, the browser a click on it
// shows, a factory preset loaded from it, Prev and Next, and the search field.
#include "ProductEditor.h"
#include "ProductLibrary.h"

#include "formats/common/ZQ_Clipboard.h"
#include "formats/common/ZQ_DragDrop.h"
#include "gui/agg/ZQ_AGG_Dialog.h"
#include "gui/agg/ZQ_AGG_ViewMan.h"
#include "gui/agg/ZQ_TextEntryField.h"
#include "gui/controls/ViewsTestSupport.h"
#include "gui/controls/ZQ_StateButton.h"
#include "gui/controls/ZQ_View_Button.h"
#include "gui/controls/ZQ_View_InfoDisplay.h"
#include "gui/controls/ZQ_View_TextInput.h"
#include "gui/core/ZQ_ViewControl.h"
#include "gui/core/ZQ_View_IModalMessageBox.h"
#include "gui/presets/ZQ_View_PresetBrowser.h"
#include "gui/presets/ZQ_View_PresetInspector.h"
#include "gui/presets/ZQ_View_PresetManager.h"
#include "gui/presets/ZQ_View_PresetSelector.h"
#include "gui/presets/ZQ_View_TagFilter.h"
#include "platform/ZQ_ScriptedDialogs.h"
#include "presets/browser/ModulePresetList.h"
#include "presets/browser/PresetFolder.h"
#include "presets/database/PresetListItem.h"
#include "presets/database/PresetMetaData.h"
#include "presets/database/PresetRecord.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"

#include <boost/filesystem/path.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class ProductPresetsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ProductEditor::open(editor);
        ProductEditor::startUp(editor, 1.0f);
        library.waitForDatabase();
        info = dynamic_cast<ZQ_View_InfoDisplay*>(editor.findControl("Info"));
        overlay = editor.findControl("PresetBrowserOVL");
        browser = dynamic_cast<ZQ_View_PresetBrowser*>(editor.findControl("PresetBrowser"));
        ASSERT_TRUE(info && overlay && browser);
    }

    void paint()
    {
        editor.tick();
        editor.getViewMan().repaintAll();
    }
    void clickOn(const ZQ_ViewControl* control)
    {
        ASSERT_NE(control, nullptr);
        const ZQ_Rect r = control->getBounds();
        editor.advanceClock(1000);
        editor.click(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
        paint();
    }
    const ZQ_View_PresetBrowser::Children& children() const { return browser->getChildren(); }
    // The folder rows of the browser's tree, as "  name" indented two blanks a level below the first.
    std::vector<std::string> treeRows()
    {
        std::vector<std::string> rows;
        for (const PresetFolderRow& row : library.presets().collectFolderRows(false))
            rows.push_back(std::string(size_t(2 * std::max(0, row.depth - 1)), ' ') + row.folder->getName());
        return rows;
    }
    void clickFolder(const std::string& name)
    {
        const std::optional<ZQ_Point> at = library.folderRowPoint(*children().managerView, name);
        ASSERT_TRUE(at) << name;
        editor.advanceClock(1000);
        editor.click(at->x, at->y);
        paint();
    }
    // A click on the preset's entry in the browser's list.
    void clickPreset(const std::string& name)
    {
        ZQ_View_PresetSelector* selector = children().selectorView;
        const ZQ_Rect r = selector->getBounds();
        for (float y = r.y + 2.0f; y < r.y + r.h; y += 4.0f)
            for (float x = r.x + 8.0f; x < r.x + r.w; x += 24.0f)
                if (PresetListItem* item = selector->itemAt({x, y}); item && item->record->name == name)
                {
                    editor.advanceClock(1000);
                    editor.click(x, y);
                    paint();
                    return;
                }
        ADD_FAILURE() << name << " is not listed";
    }
    std::vector<std::string> listedInOrder()
    {
        std::vector<std::string> names;
        for (const PresetListItem& item : library.presets().getItems())
            names.push_back(item.record->name);
        return names;
    }
    std::set<std::string> listed()
    {
        const std::vector<std::string> names = listedInOrder();
        return {names.begin(), names.end()};
    }
    // The factory preset's "Wet", as its file holds it.
    float wetOf(const fs::path& file)
    {
        std::ifstream stream(file, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        const std::string whole = text.str();
        const size_t section = whole.find("\n#cm=ZOF2\n");
        const size_t line = whole.find("\nWet=", section);
        EXPECT_NE(line, std::string::npos) << file;
        return line == std::string::npos ? -1.0f : std::stof(whole.substr(line + 5));
    }
    // The bank's presets in the list's order.
    std::vector<std::string> bank(const std::string& name)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(library.local / name))
            if (entry.path().extension() == ".qmp") names.push_back(entry.path().stem().string());
        return names;
    }

    EditorFixture editor;
    ProductLibrary library{editor};
    ZQ_View_InfoDisplay* info = nullptr;
    ZQ_ViewControl* overlay = nullptr;
    ZQ_View_PresetBrowser* browser = nullptr;
};
} // namespace

TEST_F(ProductPresetsTest, TheNameFieldNamesTheDefaultSoundAtStartNeverTheVersion)
{
    EXPECT_EQ(info->getShownName(), "Init");
    bool drawn = false;
    for (const auto& [text, size] : ProductEditor::drawnTexts(*info))
    {
        EXPECT_EQ(text.find("2.5"), std::string::npos) << text;
        drawn |= text == "Init";
    }
    EXPECT_TRUE(drawn);
}

TEST_F(ProductPresetsTest, AClickOnTheNameFieldShowsTheBrowserOverTheFactoryLibraryAndUser)
{
    EXPECT_FALSE(overlay->isVisible()) << "hidden at start";
    clickOn(info);
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_TRUE(browser->isVisible());
    // The browser found its children by their names.
    const ZQ_View_PresetBrowser::Children& c = children();
    const std::vector<const ZQ_ViewControl*> named = {c.managerView,     c.tagFilterView, c.selectorView,
                                                      c.inspectorView,   c.searchTextInput, c.directoryButton,
                                                      c.searchButton,    c.restoreButton, c.databaseIndicator};
    for (const ZQ_ViewControl* child : named)
    {
        ASSERT_NE(child, nullptr);
        const ZQ_ViewControl* at = child;
        while (at && at != browser)
            at = at->getParentControl();
        EXPECT_EQ(at, browser) << child->getName() << " lies in the browser";
    }
    EXPECT_EQ(c.managerView->getDomainName(), "Presets");
    const std::vector<std::string> rows = treeRows();
    for (const char* bankName : {"  Echoes", "  Modulation", "  Rhythms", "  Spaces", "  Textures"})
    {
        const auto bankRow = std::find(rows.begin(), rows.end(), bankName);
        const auto localRow = std::find(rows.begin(), rows.end(), "Local");
        EXPECT_TRUE(bankRow != rows.end() && localRow < bankRow) << bankName << " under Local";
    }
    EXPECT_NE(std::find(rows.begin(), rows.end(), "User"), rows.end());
    // A second click hides it again.
    clickOn(info);
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(ProductPresetsTest, AClickedFactoryPresetLoadsAndNextAndPrevStepThroughItsBank)
{
    clickOn(info);
    clickFolder("Echoes");
    const std::vector<std::string> order = [&]
    {
        std::vector<std::string> names;
        for (const PresetListItem& item : library.presets().getItems())
            names.push_back(item.record->name);
        return names;
    }();
    std::vector<std::string> files = bank("Echoes");
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), std::set<std::string>(files.begin(), files.end()));
    ASSERT_GE(order.size(), 3u);
    const std::string first = order[1];
    clickPreset(first);
    EXPECT_NEAR(editor.value("ZOF2", "Wet"), wetOf(library.local / "Echoes" / (first + ".qmp")), 0.01f);
    EXPECT_EQ(info->getShownName(), first);

    // With the browser closed, the top strip's Next and Prev step through the bank.
    clickOn(info);
    ASSERT_FALSE(overlay->isVisible());
    clickOn(editor.findControl("NextPreset"));
    EXPECT_EQ(info->getShownName(), order[2]);
    EXPECT_NEAR(editor.value("ZOF2", "Wet"), wetOf(library.local / "Echoes" / (order[2] + ".qmp")), 0.01f);
    clickOn(editor.findControl("PrevPreset"));
    clickOn(editor.findControl("PrevPreset"));
    EXPECT_EQ(info->getShownName(), order[0]);
}

// A preset dragged from the desktop onto the info display with the copy key held: copied into the current
// folder and loaded; onto a name taken, once the user chose "Keep Both", as the editor's timer delivers.
TEST_F(ProductPresetsTest, APresetDroppedOnTheInfoWithTheCopyKeyIsCopiedIntoTheFolderAndLoaded)
{
    ZQ_Dialog::ScriptedDialogs dialogs;
    clickOn(info);
    clickFolder("Echoes");
    clickOn(info);
    const std::vector<std::string> names = bank("Echoes");
    ASSERT_GE(names.size(), 2u);
    const fs::path outside = library.tmp / "Outside";
    fs::create_directories(outside);
    fs::copy_file(library.local / "Echoes" / (names[0] + ".qmp"), outside / "Dropped.qmp");
    fs::copy_file(library.local / "Echoes" / (names[1] + ".qmp"), outside / (names[0] + ".qmp"));
    const auto dropWithTheCopyKey = [&](const fs::path& file)
    {
        ZQ_DragDrop::Session& session = editor.getViewMan().getDragSession();
        ZQ_DragDrop::SessionCore& core = *session.getCore();
        core.reset();
        ZQ_Clipboard::Item item(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{file},
                                ZQ_Clipboard::kTypePluginPreset);
        item.setUserData("DropSource", ZQ_Clipboard::DropSource(0));
        core.clipboard.items.push_back(std::move(item));
        core.clipboard.offeredOperations = ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Copy;
        core.keyFlags = ZQ_DragDrop::ControlKey;
        core.state = ZQ_DragDrop::SessionCore::Dragging;
        EXPECT_EQ(info->dragOver(session).message, "Load & Copy to %1");
        const bool dropped = info->drop(session);
        core.reset();
        return dropped;
    };

    EXPECT_TRUE(dropWithTheCopyKey(outside / "Dropped.qmp"));
    paint();
    EXPECT_TRUE(fs::exists(library.local / "Echoes/Dropped.qmp"));
    EXPECT_EQ(info->getShownName(), "Dropped");

    dialogs.choose(1); // "Keep Both"
    EXPECT_FALSE(dropWithTheCopyKey(outside / (names[0] + ".qmp"))) << "copied once answered";
    EXPECT_EQ(info->getShownName(), "Dropped");
    paint();
    paint();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Replace", "Keep Both", "Cancel"}));
    EXPECT_TRUE(fs::exists(library.local / "Echoes" / (names[0] + " 2.qmp")));
    EXPECT_EQ(info->getShownName(), names[0] + " 2");
    EXPECT_NEAR(editor.value("ZOF2", "Wet"), wetOf(library.local / "Echoes" / (names[1] + ".qmp")), 0.01f);
}

// The search field as users type into it: free text lists the presets that have it in their names or in
// the texts of their meta blocks (author, description, usage, bank), and only those; a "#" command lists
// the presets tagged so.
TEST_F(ProductPresetsTest, TheSearchFieldListsThePresetsNamedOrTaggedTape)
{
    static const std::regex tape("tape", std::regex::icase);
    static const std::regex field("\\n(Author|Description|Usage|Bank):\\n'([^']*)'");
    static const std::regex tagged("\\nCategories:\\n'[^']*Echo:Tape[,']");
    // The factory presets whose file matches the case.
    auto presetsWhere = [&](const std::function<bool(const std::string& name, const std::string& meta)>& holds)
    {
        std::set<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(library.local))
        {
            if (entry.path().extension() != ".qmp") continue;
            std::ifstream stream(entry.path(), std::ios::binary);
            std::stringstream text;
            text << stream.rdbuf();
            const std::string whole = text.str();
            if (holds(entry.path().stem().string(), whole.substr(0, whole.find("*/"))))
                found.insert(entry.path().stem().string());
        }
        return found;
    };
    const std::set<std::string> named = presetsWhere(
        [](const std::string& name, const std::string& meta)
        {
            bool found = std::regex_search(name, tape);
            for (auto it = std::sregex_iterator(meta.begin(), meta.end(), field); it != std::sregex_iterator(); ++it)
                found |= std::regex_search((*it)[2].str(), tape);
            return found;
        });
    const std::set<std::string> tags =
        presetsWhere([](const std::string&, const std::string& meta) { return std::regex_search(meta, tagged); });
    ASSERT_FALSE(named.empty());
    ASSERT_FALSE(tags.empty());
    ASSERT_NE(named, tags) << "the library tells the two apart";

    clickOn(info);
    clickOn(children().searchButton);
    const struct
    {
        const char* typed;
        const std::set<std::string>& expected;
    } cases[] = {{"Tape", named}, {"#Tape", tags}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // The field opens with its text selected: what is typed replaces it.
        clickOn(children().searchTextInput);
        editor.type(c.typed);
        editor.key(ProductEditor::enterKey);
        paint();
        EXPECT_EQ(listed(), c.expected);
    }
    EXPECT_TRUE(tags.count("Dub Siren") && !named.count("Dub Siren")) << "tagged Echo:Tape, neither named nor described so";
}

namespace
{
// The browser as a musician narrows it: tags chosen in the search mode's tag filter.
class ProductLibraryFilterTest : public ProductPresetsTest
{
  protected:
    // Every visible tag button below the control, parents before children.
    static void collectButtons(ZQ_ViewControl* parent, std::vector<ZQ_StateButton::Control*>& found)
    {
        for (ZQ_ViewControl* child = parent->getFirstChildControl(); child; child = child->getNextControl())
        {
            if (!child->isVisible()) continue;
            if (auto* button = dynamic_cast<ZQ_StateButton::Control*>(child)) found.push_back(button);
            collectButtons(child, found);
        }
    }
    // A click on the tag filter's button of that caption.
    void clickTagButton(const std::string& caption)
    {
        std::vector<ZQ_StateButton::Control*> buttons;
        collectButtons(children().tagFilterView, buttons);
        for (ZQ_StateButton::Control* button : buttons)
            if (button->caption == caption) return clickOn(button);
        ADD_FAILURE() << caption << " is no button of the tag filter";
    }
};
} // namespace

// The inspector's labels and sections span its column from the first opening on, as they do once a
// folder click has filled them anew.
TEST_F(ProductPresetsTest, TheInspectorsSectionsSpanItsColumnFromTheFirstOpening)
{
    auto widths = [&]
    {
        std::vector<float> spans;
        const ZQ_ViewControl* stack = children().inspectorView->getFirstChildControl();
        for (const ZQ_ViewControl* row = stack ? stack->getFirstChildControl() : nullptr; row; row = row->getNextControl())
            if (row->isVisible(true)) spans.push_back(row->getBounds().w);
        return spans;
    };
    clickOn(info);
    const std::vector<float> first = widths();
    ASSERT_GE(first.size(), 5u);
    const float column = children().inspectorView->getBounds().w;
    for (const float w : first)
        EXPECT_GT(w, 0.85f * column);
    clickFolder("Echoes");
    EXPECT_EQ(widths(), first);
}

// A tag search includes the tag: its category's button says it holds an included tag, and its caption
// stays legible on the background of that state.
TEST_F(ProductPresetsTest, TheCategoryHoldingASearchedTagShowsItsCaption)
{
    clickOn(info);
    clickOn(children().searchButton);
    clickOn(children().searchTextInput);
    editor.type("#Tape");
    editor.key(ProductEditor::enterKey);
    paint();
    std::function<const ZQ_StateButton::Control*(const ZQ_ViewControl*)> echo =
        [&](const ZQ_ViewControl* parent) -> const ZQ_StateButton::Control*
    {
        for (const ZQ_ViewControl* child = parent->getFirstChildControl(); child; child = child->getNextControl())
        {
            if (const auto* button = dynamic_cast<const ZQ_StateButton::Control*>(child); button && button->caption == "Echo")
                return button;
            if (const ZQ_StateButton::Control* inner = echo(child)) return inner;
        }
        return nullptr;
    };
    const ZQ_StateButton::Control* category = echo(editor.findControl("_TagFilterView"));
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->currentState, 2);
    // Inside the frame: the background and, where the caption is, pixels far from it.
    const ZQ_Rect r = category->getBounds();
    const uint32_t background = ViewsTest::pixelAt(editor, int32_t(r.x + 2.0f), int32_t(r.y + 2.0f));
    int32_t legible = 0;
    for (int32_t y = int32_t(r.y + 2.0f); y < int32_t(r.y + r.h - 2.0f); ++y)
        for (int32_t x = int32_t(r.x + 2.0f); x < int32_t(r.x + r.w - 2.0f); ++x)
            legible += !ViewsTest::near(ViewsTest::pixelAt(editor, x, y), background, 64);
    EXPECT_GT(legible, 10);
}

// The search field takes its target's dark colour: the typed text is drawn in a light ink on it.
TEST_F(ProductPresetsTest, TheSearchFieldsTypedTextStandsOutFromItsBackground)
{
    clickOn(info);
    clickOn(children().searchButton);
    clickOn(children().searchTextInput);
    editor.type("Echo gjpqy");
    paint();
    const ZQ_TextEntryField* field = editor.getViewMan().getInlineEdit();
    ASSERT_NE(field, nullptr);
    const ZQ_Rect r = field->getBounds();
    const uint32_t background = ViewsTest::pixelAt(editor, int32_t(r.x + r.w - 2.0f), int32_t(r.y + 1.0f));
    int32_t contrasting = 0;
    for (int32_t y = int32_t(r.y); y < int32_t(r.y + r.h); ++y)
        for (int32_t x = int32_t(r.x); x < int32_t(r.x + r.w / 2.0f); ++x)
            contrasting += !ViewsTest::near(ViewsTest::pixelAt(editor, x, y), background, 0x60);
    EXPECT_GT(contrasting, 20);
    editor.key(ProductEditor::enterKey);
}

// The browser opens on the first bank of the factory library with its presets listed, not on the
// library's top folder, which holds only banks; the folder the product keeps its MIDI programs in is not
// among the banks. A new editor opens where the user last loaded a preset.
TEST_F(ProductPresetsTest, TheBrowserOpensOnTheFirstBankOrWhereTheUserLastLoadedAPreset)
{
    clickOn(info);
    ASSERT_NE(library.presets().getCurrentFolder(), nullptr);
    EXPECT_EQ(library.presets().getCurrentFolder()->getName(), "Echoes");
    const std::vector<std::string> echoes = bank("Echoes");
    EXPECT_EQ(listed(), std::set<std::string>(echoes.begin(), echoes.end()));
    for (const std::string& row : treeRows())
        EXPECT_EQ(row.find("MIDI Programs"), std::string::npos) << "the product's own folder is listed";
    EXPECT_TRUE(fs::exists(library.user / "MIDI Programs")) << "left where the audio manager keeps it";

    clickFolder("Spaces");
    const std::string loaded = *listed().begin();
    clickPreset(loaded);
    ASSERT_EQ(info->getShownName(), loaded);
    clickOn(info);

    editor.getBridge().deletePresetLists();
    editor.close();
    ProductEditor::open(editor);
    ProductEditor::startUp(editor, 1.0f);
    library.waitForDatabase();
    info = dynamic_cast<ZQ_View_InfoDisplay*>(editor.findControl("Info"));
    browser = dynamic_cast<ZQ_View_PresetBrowser*>(editor.findControl("PresetBrowser"));
    ASSERT_TRUE(info && browser);
    clickOn(info);
    ASSERT_NE(library.presets().getCurrentFolder(), nullptr);
    EXPECT_EQ(library.presets().getCurrentFolder()->getName(), "Spaces");
    EXPECT_TRUE(listed().count(loaded));
}

// Next and Prev step through the list the tag filter leaves, around its ends, and the filter stays.
TEST_F(ProductLibraryFilterTest, NextAndPrevStayWithinTheTaggedListAndKeepItsFilter)
{
    clickOn(info);
    clickOn(children().searchButton);
    clickTagButton("Echo");
    clickTagButton("Tape");
    const std::vector<std::string> tagged = listedInOrder();
    ASSERT_GE(tagged.size(), 2u);
    PresetFolder* filtered = library.presets().getCurrentFolder();
    ASSERT_NE(filtered, nullptr);
    for (const std::string& name : tagged)
    {
        const std::string file = [&]
        {
            for (const auto& entry : fs::recursive_directory_iterator(library.local))
                if (entry.path().stem() == name) return entry.path().string();
            return std::string();
        }();
        std::ifstream stream(file, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        EXPECT_NE(text.str().find("Echo:Tape"), std::string::npos) << name << " is tagged Echo:Tape";
    }

    clickPreset(tagged.back());
    ASSERT_EQ(info->getShownName(), tagged.back());
    clickOn(editor.findControl("NextPreset"));
    EXPECT_EQ(info->getShownName(), tagged.front()) << "past the end, the list starts again";
    EXPECT_EQ(library.presets().getCurrentFolder(), filtered);
    EXPECT_EQ(listedInOrder(), tagged) << "the filter stays";
    clickOn(editor.findControl("PrevPreset"));
    EXPECT_EQ(info->getShownName(), tagged.back()) << "before the start, the list's end";
    EXPECT_EQ(listedInOrder(), tagged);
    EXPECT_TRUE(children().tagFilterView->isVisible()) << "the browser stays in its search mode";

    // With the browser closed, the top strip's steps keep to the same list.
    clickOn(info);
    ASSERT_FALSE(overlay->isVisible());
    clickOn(editor.findControl("NextPreset"));
    EXPECT_EQ(info->getShownName(), tagged.front());
    clickOn(info);
    EXPECT_EQ(listedInOrder(), tagged);
}

namespace
{
// The texts a header and its tag buttons show, read as the user reads them.
std::vector<std::string> captionsOf(const ZQ_View_Header* section)
{
    std::vector<std::string> captions;
    const ZQ_ViewControl* flow = section ? section->getFirstChildControl() : nullptr;
    for (const ZQ_ViewControl* child = flow ? flow->getFirstChildControl() : nullptr; child;
         child = child->getNextControl())
        if (const auto* button = dynamic_cast<const ZQ_StateButton::Control*>(child))
            captions.push_back(button->caption);
    return captions;
}
} // namespace

// The inspector names what the tag pane names: the tags by their names, the groups by the tag pane's
// headings, and the preset's place with the browser's separator.
TEST_F(ProductPresetsTest, TheInspectorShowsTagsGroupsAndPlaceAsTheTagPaneAndTheBrowserDo)
{
    clickOn(info);
    clickFolder("Echoes");
    clickPreset("Tape Echo");
    paint();
    ZQ_View_PresetInspector* inspector = children().inspectorView;
    ASSERT_NE(inspector, nullptr);
    ASSERT_NE(inspector->getPathLabel(), nullptr);
    EXPECT_EQ(std::string(inspector->getNameLabel()->getText()), "Tape Echo");
    EXPECT_EQ(std::string(inspector->getPathLabel()->getText()), "/Local/Echoes");

    // The file's meta block: 'Echo:Tape, Echo:Analog', 'Guitar', 'Warm, Moving'.
    const struct
    {
        int32_t section;
        const char* heading;
        std::vector<std::string> tags;
    } sections[] = {{0, "Category", {"Tape", "Analog"}},
                    {1, "Features", {"Guitar"}},
                    {2, "Character", {"Warm", "Moving"}}};
    for (const auto& s : sections)
    {
        const ZQ_View_Header* section = inspector->getTagSection(s.section);
        ASSERT_NE(section, nullptr) << s.heading;
        EXPECT_EQ(std::string(section->getText()), s.heading);
        std::vector<std::string> shown = captionsOf(section), expected = s.tags;
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected) << s.heading;
    }
    EXPECT_EQ(std::string(inspector->getDescriptionSection()->getText()), "Description");
    EXPECT_EQ(std::string(inspector->getUsageSection()->getText()), "Usage");

    // The tag pane's headings, as its script gives them.
    for (const auto& [label, heading] : {std::pair{"TagsMetaCatLbl", "Category"}, std::pair{"TagsMetaFLbl", "Features"},
                                         std::pair{"TagsMetaChaLbl", "Character"}})
        ASSERT_NE(ProductEditor::mainScript().find(std::string("control='") + label +
                                                   "' name='labeltext' id='0' value='" + heading + "'"),
                  std::string::npos)
            << label;
}

namespace
{
// The bank folders' names and counts, as the tree's "Bank" folder lists them.
std::map<std::string, int32_t> bankCounts(ModulePresetList& presets)
{
    std::map<std::string, int32_t> counts;
    PresetFolder* banks = presets.getRootFolder()->findFolderByName("Bank", false);
    EXPECT_NE(banks, nullptr);
    if (banks)
        for (PresetFolder* bank : banks->getChildren())
            if (bank->getName() != "[no Bank]") counts[bank->getName()] = bank->countPresets();
    return counts;
}
} // namespace

// A factory preset saved under a new name becomes the user's: it lies under User, takes the user's author
// (the one of the preferences, or none) and no factory bank, and the factory banks keep their counts.
TEST_F(ProductPresetsTest, AFactoryPresetSavedUnderANewNameIsTheUsersAndLeavesTheBanksAsTheyWere)
{
    const std::map<std::string, int32_t> before = bankCounts(library.presets());
    ASSERT_EQ(before.at("Echoes"), 14);
    const struct
    {
        const char* author; // of the preferences
        const char* name;
    } cases[] = {{"", "My Tape Test"}, {"Ann", "My Tape Test 2"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor.getViewMan().setAuthor(c.author);
        clickOn(info);
        clickFolder("Echoes");
        clickPreset("Tape Echo");
        ASSERT_EQ(info->getShownName(), "Tape Echo");
        clickOn(info);
        clickOn(editor.findControl("Save"));
        ZQ_AGG_Dialog* dialog = editor.getViewMan().getDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getField(ZQ_AGG_Dialog::itemAuthor)->getText(), c.author) << "the user's author";
        editor.type(c.name);
        editor.key(ProductEditor::enterKey);
        paint();
        ASSERT_EQ(editor.getViewMan().getDialog(), nullptr);

        const fs::path saved = library.user / (std::string(c.name) + ".qmp");
        ASSERT_TRUE(fs::exists(saved)) << saved;
        std::ifstream stream(saved, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        const std::string meta = text.str().substr(0, text.str().find("*/"));
        EXPECT_EQ(meta.find("q-vo"), std::string::npos) << meta;
        EXPECT_EQ(meta.find("Echoes"), std::string::npos) << meta;
        if (*c.author)
        {
            EXPECT_NE(meta.find(std::string("Author:\n'") + c.author + "'"), std::string::npos) << meta;
        }

        const std::unique_ptr<PresetMetaData> stored = library.presets().getDatabase()->getImpl().getPresetMetaData(
            *library.presets().getDatabase()->getImpl().findPresetByPath(boost::filesystem::path(saved.native())));
        EXPECT_EQ(stored->author, c.author);
        EXPECT_EQ(stored->bank, "");
        EXPECT_EQ(bankCounts(library.presets()), before) << "the factory banks as they were";

        clickOn(info);
        clickFolder("User");
        EXPECT_TRUE(listed().count(c.name)) << "under User";
        clickOn(info);
    }
    editor.getViewMan().setAuthor("");
}

// A file that holds no preset state is refused, by a box that names it, and the preset loaded before
// stays current with its sound: bytes at random saved as ".qmp" and as ".fxp", and a line of text as
// ".qmp", clicked in the browser or loaded by their paths (as a drop loads them).
TEST_F(ProductPresetsTest, AFileThatHoldsNoStateIsRefusedByNameAndTheCurrentPresetStays)
{
    std::mt19937 random(129);
    std::string noise(5000, '\0');
    for (char& c : noise)
        c = char(random());
    const std::vector<std::pair<std::string, std::string>> files = {
        {"r.qmp", noise}, {"s.fxp", noise}, {"hello.qmp", "hello world"}};
    for (const auto& [name, bytes] : files)
        std::ofstream(library.user / name, std::ios::binary) << bytes;
    library.presets().rescanPresets();
    library.waitForDatabase();

    clickOn(info);
    clickFolder("Echoes");
    clickPreset("Tape Echo");
    ASSERT_EQ(info->getShownName(), "Tape Echo");
    const float wet = editor.value("ZOF2", "Wet");
    const std::string file = editor.text("PCore", "PFile");
    clickFolder("User");
    const std::set<std::string> inUser = listed();
    for (const bool byPath : {false, true})
        for (const auto& [name, bytes] : files)
        {
            const std::string stem = fs::path(name).stem().string();
            SCOPED_TRACE(name + (byPath ? " by its path" : " clicked"));
            if (byPath)
                library.presets().loadPresetFile(boost::filesystem::path((library.user / name).native()));
            else if (inUser.count(stem))
                clickPreset(stem);
            else
                continue;
            paint();
            ZQ_View_IModalMessageBox* box = editor.getViewMan().getCurrentMessageBox();
            EXPECT_NE(box, nullptr) << "the refusal is shown";
            if (box)
            {
                EXPECT_NE(box->getMessage().find(name), std::string::npos) << box->getMessage();
                box->hide();
                box->onConfirmButtonClicked();
                paint();
            }
            EXPECT_EQ(std::string(library.presets().getCurrentPresetName()), "Tape Echo");
            EXPECT_EQ(info->getShownName(), "Tape Echo");
            EXPECT_EQ(editor.text("PCore", "PFile"), file);
            EXPECT_EQ(editor.value("ZOF2", "Wet"), wet);
            EXPECT_TRUE(library.presets().getSelection().empty() ||
                        library.presets().getSelection().front().filename() != name)
                << "the refused file is not selected";
        }
}
