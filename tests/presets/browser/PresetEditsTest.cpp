// Tags, favourite marks and meta texts changed through the "Presets" list of a scanned library: the
// database, the preset files and the current preset's texts.
#include "BrowserFixture.h"

#include "audioman/ProcessDescription.h"
#include "presets/database/ZQ_FavouritesFile.h"
#include "presets/database/ZQ_TagsDescription.h"
#include "support/CapturedLog.h"

#include <cstring>

using namespace browser_fixture;

namespace
{
std::string withMeta(const std::string& block)
{
    return "/*@Meta\n\n" + block + "\n\n*/\n#ZQ=ZOF2\n#cm=main\nvalue=1\n";
}

// Ten tags in the sub-categories of "Categories": as many as a preset may have.
const char* const tenCategoryTags =
    "Categories:\n'Echo:Analog, Echo:Digital, Echo:Slapback, Rhythmic:Dotted, "
    "Rhythmic:Triplet, Rhythmic:Stutter, Ambient:Wash, Ambient:Swell, "
    "Ambient:Shimmer, Texture:Lo-Fi'";

class PresetEditsTest : public ScannedLibraryFixture
{
  protected:
    const ZQ_Tags::Description& tags() { return impl().getTagDescription(); }
    // The library of a plug-in named q-vo, ZOF2, FX, as favourites files name their product.
    void makeFxLibrary()
    {
        ProcessDescription names{};
        std::strcpy(names.makerWord, "q-vo");
        std::strcpy(names.folderName, "ZOF2");
        std::strcpy(names.productName, "FX");
        viewMan.setProcessDescription(names);
        makeLibrary({});
    }
    int64_t tag(const char* name) { return tags().findTagIDs(name).at(0); }
    std::vector<int64_t> tagsOf(int64_t presetID)
    {
        std::vector<int64_t> all;
        const std::unique_ptr<PresetMetaData> metaData = impl().getPresetMetaData(presetID);
        for (const auto& [group, ids] : metaData->tags)
            all.insert(all.end(), ids.begin(), ids.end());
        return all;
    }
};
} // namespace

TEST_F(PresetEditsTest, AnEleventhCategoryTagIsRefusedWithABoxInMode2AndTheFileStays)
{
    makeLibrary({{"Local/Bass/Lead.qmp", withMeta(tenCategoryTags)}});
    const int64_t lead = idOf("Lead");
    ASSERT_EQ(impl().countCategoryTags(lead), 10);
    const std::string before = readFile(library / "Local/Bass/Lead.qmp");

    EXPECT_FALSE(list->setCategoryTag(lead, tag("Modulated:Chorus"), 1));
    answerAll();
    EXPECT_TRUE(viewMan.boxes.empty()) << "only mode 2 tells the user";
    EXPECT_FALSE(list->setCategoryTag(lead, tag("Modulated:Chorus"), 2));
    answerAll();
    EXPECT_EQ(viewMan.boxes, std::vector<std::string>{
                                 "Tag could not be set.|Preset exceeded maximum number of category tags."});
    EXPECT_EQ(impl().countCategoryTags(lead), 10);
    EXPECT_EQ(readFile(library / "Local/Bass/Lead.qmp"), before);

    // A tag outside the sub-categories is no category tag and is written into the file.
    EXPECT_TRUE(list->setCategoryTag(lead, tag("Character:Dark"), 1));
    EXPECT_NE(readFile(library / "Local/Bass/Lead.qmp").find("Character:\n'Dark'"), std::string::npos);
}

TEST_F(PresetEditsTest, PairedTagsReplaceEachOther)
{
    makeLibrary({{"Local/Bass/Lead.qmp", withMeta("Character:\n'Subtle'")}},
                "Favourites: 9\n\nCharacter:\n'Dark, Bright, Clean, Dirty, Warm, Cold, Subtle, Extreme'\n");
    const int64_t lead = idOf("Lead");
    ASSERT_EQ(tagsOf(lead), std::vector<int64_t>{10006});
    struct Step
    {
        int64_t set;
        std::vector<int64_t> after;
    };
    for (const Step& step : {Step{10007, {10007}}, Step{10006, {10006}}, Step{10000, {10000, 10006}}})
    {
        EXPECT_TRUE(list->setCategoryTag(lead, step.set, 0)) << step.set;
        EXPECT_EQ(tagsOf(lead), step.after) << step.set;
    }
}

TEST_F(PresetEditsTest, ASubCategorysGeneralTagStandsAloneAndASpecificOneReplacesIt)
{
    makeLibrary(
        {{"Local/Bass/Pad 2.qmp", withMeta("Categories:\n'Echo:Analog, Echo:Tape, Rhythmic:Dotted'")}});
    const int64_t pad = idOf("Pad 2");
    const ZQ_Tags::TagGroup* echo = tags().findGroupByName("Echo", std::strcmp);
    ASSERT_NE(echo, nullptr);
    list->setCurrentPreset("Pad 2", ".qmp", pad);

    EXPECT_TRUE(list->setCategoryTag(pad, echo->minTagID, 2));
    EXPECT_EQ(tagsOf(pad), (std::vector<int64_t>{echo->minTagID, tag("Rhythmic:Dotted")}));
    EXPECT_EQ(coreText("MetaCat"), "Echo, Rhythmic:Dotted");
    EXPECT_TRUE(list->setCategoryTag(pad, tag("Echo:Digital"), 2));
    EXPECT_EQ(tagsOf(pad), (std::vector<int64_t>{tag("Echo:Digital"), tag("Rhythmic:Dotted")}));
    EXPECT_EQ(coreText("MetaCat"), "Echo:Digital, Rhythmic:Dotted");
    const std::string file = readFile(library / "Local/Bass/Pad 2.qmp");
    EXPECT_NE(file.find("Echo:Digital"), std::string::npos) << file;
    EXPECT_EQ(file.find("Analog"), std::string::npos) << file;
}

TEST_F(PresetEditsTest, TaggingPathsCountsThePresetsAndReportsTheRefusals)
{
    makeLibrary({{"Local/Bass/Lead.qmp", withMeta(tenCategoryTags)},
                 {"Local/Bass/Pad 2.qmp", withMeta(tenCategoryTags)},
                 {"Local/Bass/Pad 10.qmp", withMeta("")}});
    const std::vector<fs::path> paths = {library / "Local/Bass/Lead.qmp", library / "Local/Bass/Pad 2.qmp",
                                         library / "Local/Bass/Pad 10.qmp", library / "Local/Bass/Notes.txt",
                                         library / "Local/Bass/Unknown.qmp"};
    EXPECT_EQ(list->setCategoryTagForPaths(paths, tag("Modulated:Chorus")), 3);
    answerAll();
    EXPECT_EQ(viewMan.boxes,
              std::vector<std::string>{
                  "Tag could not be set.|Some presets exceeded maximum number of category tags."});
    EXPECT_EQ(tagsOf(idOf("Pad 10")), std::vector<int64_t>{tag("Modulated:Chorus")});
    EXPECT_NE(readFile(library / "Local/Bass/Pad 10.qmp").find("Modulated:Chorus"), std::string::npos);
}

TEST_F(PresetEditsTest, APresetOfAnotherFormatIsNotTagged)
{
    makeLibrary({{"Local/Bass/Prog.fxp", std::string(60, 'h') + "#ZQ=ZOF2\n#cm=main\n"}});
    const std::vector<int64_t> programs = impl().findPresetIDs("Prog", ".fxp");
    ASSERT_EQ(programs.size(), 1u);
    const int64_t changes = impl().getChangeCounter();
    EXPECT_FALSE(list->setCategoryTag(programs[0], tag("Echo:Tape"), 2));
    EXPECT_TRUE(tagsOf(programs[0]).empty());
    EXPECT_EQ(impl().getChangeCounter(), changes);
    answerAll();
    EXPECT_TRUE(viewMan.boxes.empty());
}

TEST_F(PresetEditsTest, AFavouritesFileOfAnotherProductLeavesEveryMark)
{
    makeFxLibrary();
    const int64_t lead = idOf("Lead"), pad = idOf("Pad 2");
    impl().setFavourite(lead, 1);
    const fs::path good = tmp / "good.qvo-fav", foreign = tmp / "foreign.qvo-fav";
    ZQ_Presets::exportFavouritesFile(*database, good, "q-vo", "ZOF2", "FX", {1, true});
    ZQ_Presets::exportFavouritesFile(*database, foreign, "q-vo", "ZOF2", "Other", {1, true});
    impl().setFavourite(lead, 2);
    impl().setFavourite(pad, 3);

    list->importFavourites(foreign, true, std::nullopt, std::nullopt);
    answerAll();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "Error during importing Favourites file");
    EXPECT_EQ(dialogs.boxes[0].text, "sub product is Other, but expected FX.");
    EXPECT_EQ(impl().getFavourite(lead), std::make_pair(2, true));
    EXPECT_EQ(impl().getFavourite(pad), std::make_pair(3, true));

    // The product's own file clears every mark first.
    list->importFavourites(good, true, std::nullopt, std::nullopt);
    answerAll();
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(impl().getFavourite(lead), std::make_pair(1, true));
    EXPECT_FALSE(impl().getFavourite(pad).second);
}

TEST_F(PresetEditsTest, AFavouritesFileWithOneBadEntryIsRefusedWholeAndReplacesNoMark)
{
    makeFxLibrary();
    const int64_t lead = idOf("Lead"), pad = idOf("Pad 2");
    impl().setFavourite(lead, 2);
    impl().setFavourite(pad, 3);
    const fs::path file = tmp / "bad.qvo-fav";
    fs::ofstream(file) << R"({"manufacturer": "q-vo", "main_product": "ZOF2", "sub_product": "FX",
        "tag-category-fav": {"Favourite 1": [{"db_path": "/Local/Bass", "name": "Lead", "extension": ".qmp"},
                                             {"db_path": "/Local/Bass", "name": 5, "extension": ".qmp"}]}})";

    list->importFavourites(file, true, std::nullopt, std::nullopt);
    answerAll();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "Error during importing Favourites file");
    EXPECT_EQ(dialogs.boxes[0].text.rfind("Error reading favourites file " + file.string() + " - ", 0), 0u)
        << dialogs.boxes[0].text;
    EXPECT_EQ(impl().getFavourite(lead), std::make_pair(2, true));
    EXPECT_EQ(impl().getFavourite(pad), std::make_pair(3, true));
}

TEST_F(PresetEditsTest, FavouritesOfPathsMarkTheFilesBelowEachOnceAndTheShownRecords)
{
    makeLibrary({});
    list->setCurrentFolder(bass, false);
    EXPECT_EQ(list->setFavouriteForPaths({library / "Local/Bass", library / "Local/Bass/Lead.qmp"}, 4), 3);
    for (const char* name : {"Lead", "Pad 2", "Pad 10"})
        EXPECT_EQ(impl().getFavourite(idOf(name)), std::make_pair(4, true)) << name;
    EXPECT_EQ(list->setFavouriteForPaths({library / "Local/Keys"}, 4), 0);
}

TEST_F(PresetEditsTest, MetaTextsAreClearedAllOrNone)
{
    makeLibrary({});
    list->setCurrentPreset("Lead", ".qmp", idOf("Lead"));
    for (const char* key : {"MetaA", "MetaD", "MetaH", "MetaB", "MetaCat", "MetaF", "MetaCha"})
        setCoreText(key, "old");

    bridge.missing = {"MetaH"};
    bridge.edits.clear();
    list->clearMetaParameters();
    EXPECT_TRUE(bridge.edits.empty());

    bridge.missing.clear();
    list->clearMetaParameters();
    EXPECT_EQ(bridge.edits, (std::vector<std::string>{
                                "MetaA=", "MetaD=", "MetaH=", "MetaB=", "MetaCat=", "MetaF=", "MetaCha="}));
}

TEST_F(PresetEditsTest, LibraryPathsCountWhereTheTreeHasAFileFolder)
{
    makeList();
    const auto qmpOnly = [](const fs::path& path) { return path.extension() == ".qmp"; };
    EXPECT_EQ(list->countLibraryPaths({library / "Local/Bass", library / "Local/Bass/Lead.qmp",
                                       library / "Local/Bass/Notes.txt", tmp / "Elsewhere.qmp", tmp},
                                      qmpOnly),
              2);
}

TEST_F(PresetEditsTest, RemovingATagRangeWritesTheFilesOnlyWhenAskedAndRefreshesTheCurrentTexts)
{
    const std::string tagged = withMeta("Categories:\n'Echo:Analog, Rhythmic:Dotted'");
    makeLibrary({{"Local/Bass/Lead.qmp", tagged}, {"Local/Bass/Pad 2.qmp", tagged}});
    const ZQ_Tags::TagGroup* echo = tags().findGroupByName("Echo", std::strcmp);
    const fs::path lead = library / "Local/Bass/Lead.qmp", pad = library / "Local/Bass/Pad 2.qmp";
    list->setCurrentPreset("Pad 2", ".qmp", idOf("Pad 2"));
    setCoreText("MetaCat", "stale");

    EXPECT_EQ(list->removeTagRangeForPaths({lead}, echo->minTagID, echo->maxTagID, false), 1);
    EXPECT_EQ(tagsOf(idOf("Lead")), std::vector<int64_t>{tag("Rhythmic:Dotted")});
    EXPECT_EQ(readFile(lead), tagged) << "the database only";

    EXPECT_EQ(list->removeTagRangeForPaths({pad, library / "Local/Bass/Notes.txt"}, echo->minTagID,
                                           echo->maxTagID, true),
              1);
    EXPECT_EQ(readFile(pad).find("Analog"), std::string::npos);
    EXPECT_NE(readFile(pad).find("Rhythmic:Dotted"), std::string::npos);
    EXPECT_EQ(coreText("MetaCat"), "Rhythmic:Dotted");
}

TEST_F(PresetEditsTest, OnlyThePresetsListConsolidates)
{
    makeLibrary({});
    ModulePresetList other(viewMan, viewMan, "ZOF2", "Midi", "Midi", PresetListModule);
    other.setDatabase(database);
    startLogCapture();
    other.consolidatePresets({bass});
    list->consolidatePresets({});
    EXPECT_EQ(capturedLog().find("consolidat"), std::string::npos);
}
