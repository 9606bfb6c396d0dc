// The preset inspector's tag menu: its entries on a section header and on a tag button, with and
// without display groups and while the database rescans; removing and setting tags and the group's
// text written afterwards; the search made from the preset's tags.
#include "InspectorFixture.h"

#include "gui/core/ZQ_View_IModalMessageBox.h"
#include "presets/browser/PresetSearchFolder.h"
#include "presets/database/ZQ_SearchList.h"

namespace
{
using Texts = std::vector<std::string>;
using Tags = std::vector<int64_t>;

class PresetInspectorMenuTest : public InspectorFixture
{
  protected:
    // Loads the preset and gives it the tags through the list, as the tag views do.
    int64_t loadTagged(const boost::filesystem::path& file, const std::vector<std::pair<const char*, const char*>>& tags)
    {
        const int64_t preset = load(file);
        for (const auto& [group, tag] : tags)
            presets().setCategoryTag(preset, tagID(group, tag), 2);
        paint();
        return preset;
    }
    ZQ_Point featuresHeader() { return rowOf(section(ZQ_View_PresetInspector::sectionFeatures)); }
    ZQ_Point button(int32_t which, const char* caption)
    {
        const ZQ_StateButton::Control* found = item(section(which), caption);
        EXPECT_NE(found, nullptr) << caption;
        return found ? middleOf(found) : ZQ_Point{};
    }
    std::shared_ptr<ZQ_Presets::SearchItem> newestSearch()
    {
        const auto& items = database().getSearchHistory()->getItems();
        return items.empty() ? nullptr : items.front();
    }
};
} // namespace

TEST_F(PresetInspectorMenuTest, TheFeaturesHeaderListsTheGroupsTagsWithThePresetsChecked)
{
    open();
    loadTagged(bankA(1), {{"Features", "Vocals"}, {"Features", "Drums"}});
    const std::vector<Entry> shown = menuAt(featuresHeader());
    const Texts expected = {"Create Search from Tags", "-", "Vocals", "Guitar", "Drums", "Bass", "Keys", "Synth",
                            "Pads", "Plucks", "Strings", "Mixbus", "Mastering", "Sound Design"};
    ASSERT_EQ(textsOf(shown), expected);
    for (const Entry& entry : shown)
    {
        SCOPED_TRACE(entry.text);
        EXPECT_FALSE(disabled(entry.flags));
        if (entry.text == "-" || entry.text == "Create Search from Tags") continue;
        EXPECT_TRUE(entry.flags & ZQ_Menu::flagCheckable);
        EXPECT_EQ(checked(entry.flags), entry.text == "Vocals" || entry.text == "Drums");
    }
}

TEST_F(PresetInspectorMenuTest, ACategoryButtonOffersItsRemovalAndASubmenuPerSubCategory)
{
    open();
    loadTagged(bankA(2), {{"Echo", "Tape"}, {"Ambient", "Wash"}, {"Ambient", "Swell"}});
    ASSERT_EQ(captions(ZQ_View_PresetInspector::sectionCategories), (Texts{"Tape", "Wash", "Swell"}));
    const ZQ_Point tape = button(ZQ_View_PresetInspector::sectionCategories, "Tape");
    EXPECT_EQ(textsOf(menuAt(tape)),
              (Texts{"Remove Tag 'Tape'", "-", "Create Search from Tags", "-", "Echo (1)", "Rhythmic (0)",
                     "Modulated (0)", "Ambient (2)", "Texture (0)", "Utility (0)"}));
    const std::vector<Entry> echo = menuAt(tape, "Echo (1)");
    ASSERT_EQ(textsOf(echo), (Texts{"Echo", "Analog", "Digital", "Tape", "Slapback", "Ping-Pong"}));
    for (const Entry& entry : echo)
        EXPECT_EQ(checked(entry.flags), entry.text == "Tape") << entry.text;
}

TEST_F(PresetInspectorMenuTest, WithoutDisplayGroupsTheCategoryTagsSitInTheMenuUnderTheirOtherNames)
{
    useTags(ownTags);
    open();
    loadTagged(bankA(3), {{"Echo", "Tape"}});
    ASSERT_EQ(captions(ZQ_View_PresetInspector::sectionCategories), (Texts{"Cassette"}));
    const std::vector<Entry> shown = menuAt(button(ZQ_View_PresetInspector::sectionCategories, "Cassette"));
    EXPECT_EQ(textsOf(shown), (Texts{"Remove Tag 'Cassette'", "-", "Create Search from Tags", "-", "Cassette",
                                     "Digital", "Large Hall", "Room"}));
    for (const Entry& entry : shown)
        EXPECT_EQ(checked(entry.flags), entry.text == "Cassette") << entry.text;
}

TEST_F(PresetInspectorMenuTest, EntriesSetAndRemoveTagsAndTheNextPassSendsTheGroupsNames)
{
    open();
    const int64_t preset = loadTagged(bankA(4), {{"Features", "Vocals"}});
    const int64_t vocals = tagID("Features", "Vocals"), guitar = tagID("Features", "Guitar");
    struct Step
    {
        const char* entry;
        Tags held;
        const char* text;
    };
    const Step steps[] = {
        {"Guitar", {vocals, guitar}, "Vocals, Guitar"},
        {"Vocals", {guitar}, "Guitar"},
        {"Guitar", {}, ""},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.entry);
        choose(featuresHeader(), {step.entry});
        Tags held;
        for (const int64_t tag : {vocals, guitar})
            if (database().hasTag(preset, tag)) held.push_back(tag);
        EXPECT_EQ(held, step.held);
        EXPECT_EQ(metaText("MetaF"), step.text);
        const std::string file = readFile(bankA(4));
        EXPECT_EQ(file.find("Features:\n'" + std::string(step.text) + "'") != std::string::npos, *step.text != 0)
            << file.substr(0, 200);
    }
    // The button's remove entry does the same.
    loadTagged(bankA(4), {{"Features", "Keys"}});
    choose(button(ZQ_View_PresetInspector::sectionFeatures, "Keys"), {"Remove Tag 'Keys'"});
    EXPECT_FALSE(database().hasTag(preset, tagID("Features", "Keys")));
    EXPECT_EQ(captions(ZQ_View_PresetInspector::sectionFeatures), Texts{});
}

TEST_F(PresetInspectorMenuTest, WhileTheDatabaseRescansTheChecksShowAndEveryEntryIsDisabled)
{
    open();
    loadTagged(bankA(5), {{"Features", "Guitar"}});
    database().holdForInstall();
    const std::vector<Entry> shown = menuAt(featuresHeader());
    database().releaseAfterInstall();
    ASSERT_EQ(shown.size(), 14u);
    for (const Entry& entry : shown)
    {
        SCOPED_TRACE(entry.text);
        EXPECT_TRUE(entry.text == "-" || disabled(entry.flags));
        EXPECT_EQ(checked(entry.flags), entry.text == "Guitar");
    }
}

TEST_F(PresetInspectorMenuTest, ASearchFromAnUntaggedPresetHasNoTagsAndSelectsNothing)
{
    open();
    load(bankA(6));
    choose(featuresHeader(), {"Create Search from Tags"});
    const std::shared_ptr<ZQ_Presets::SearchItem> search = newestSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->query.tagsIncluded.empty());
    EXPECT_EQ(filter->getSelectedSubCategory(), std::nullopt);
    EXPECT_EQ(editor.getViewMan().getActiveControl(), nullptr);
}

TEST_F(PresetInspectorMenuTest, ASearchWhoseLowestGroupIsASubCategorySelectsItInTheTagFilter)
{
    open();
    loadTagged(bankA(7), {{"Features", "Bass"}, {"Echo", "Digital"}});
    choose(featuresHeader(), {"Create Search from Tags"});
    const std::shared_ptr<ZQ_Presets::SearchItem> search = newestSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->query.tagsIncluded, (Tags{tagID("Echo", "Digital"), tagID("Features", "Bass")}));
    EXPECT_EQ(filter->getSelectedSubCategory(), group("Echo").tagGroupID);
    const auto* shown = dynamic_cast<PresetSearchItemFolder*>(presets().getCurrentFolder());
    ASSERT_NE(shown, nullptr) << "the search becomes the current folder";
    EXPECT_EQ(shown->getItem(), search);
}

TEST_F(PresetInspectorMenuTest, ASearchMadeInAFolderFindsOnlyThePresetsBelowIt)
{
    open();
    loadTagged(bankA(8), {{"Features", "Synth"}});
    showFolder("Bank B");
    loadTagged(local / "Bank B/B2.qmp", {{"Features", "Synth"}});
    choose(featuresHeader(), {"Create Search from Tags"});
    ASSERT_NE(dynamic_cast<PresetSearchItemFolder*>(presets().getCurrentFolder()), nullptr);
    std::vector<std::string> found;
    for (const PresetListItem& listed : presets().getItems())
        found.push_back(listed.record->name);
    EXPECT_EQ(found, (std::vector<std::string>{"B2"}));
}

TEST_F(PresetInspectorMenuTest, ARefusedTagStillSendsTheNamesOfEverySubCategoryThroughTheCategoryPort)
{
    const boost::filesystem::path full = writeFullPreset();
    // On a parameter of its own the port shows what the layout pass sends.
    std::string script = inspectorScript();
    const std::string wired = "port='Category' module='PCore' parameter='MetaCat'";
    script.replace(script.find(wired), wired.size(), "port='Category' module='PCore' parameter='MetaH'");
    openScript(script);
    const int64_t preset = load(full);
    ASSERT_EQ(database().countCategoryTags(preset), 10);
    presets().updateTagTextParameter(tagID("Echo", "Analog"));
    setMetaText("MetaH", "");

    choose(button(ZQ_View_PresetInspector::sectionCategories, "Analog"), {"Modulated (0)", "Chorus"});
    ASSERT_NE(editor.getViewMan().getCurrentMessageBox(), nullptr);
    EXPECT_EQ(editor.getViewMan().getCurrentMessageBox()->getHeadline(), "Tag could not be set.");
    EXPECT_FALSE(database().hasTag(preset, tagID("Modulated", "Chorus")));
    EXPECT_EQ(metaText("MetaH"), "Echo:Analog, Echo:Digital, Echo:Slapback, Rhythmic:Dotted, Rhythmic:Triplet, "
                                 "Rhythmic:Stutter, Ambient:Wash, Ambient:Shimmer, Ambient:Swell, Texture:Lo-Fi");
}
