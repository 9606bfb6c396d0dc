// The favourite folders of the "Presets" library: the marks' names and icons, what a drop of presets,
// folders and favourites files proposes and does, and the remove action.
#include "DatabaseFoldersFixture.h"

#include "audioman/ProcessDescription.h"
#include "presets/browser/FavouritesDrop.h"
#include "presets/browser/PresetFavouriteFolder.h"
#include "presets/browser/ZQ_PresetManager.h"
#include "presets/database/ZQ_FavouritesFile.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

using namespace browser_fixture;

namespace
{
// A view manager that answers every graphic with a marker and keeps the names asked for.
class FavouriteFoldersTest : public DatabaseFoldersFixture
{
  protected:
    // Local/Bass holds Lead, Pad 10 and Pad 2; the product's tags give the marks 1 to 8.
    void SetUp() override
    {
        DatabaseFoldersFixture::SetUp();
        setenv("TMPDIR", tmp.c_str(), 1);
        ProcessDescription names{};
        std::strcpy(names.makerWord, "q-vo");
        std::strcpy(names.folderName, "ZOF2");
        std::strcpy(names.productName, "ZOF2");
        viewMan.setProcessDescription(names);
        makeTree({});
        PresetRootFolder* root = list->getRootFolder();
        favourites = static_cast<PresetFavouriteParentFolder*>(
            root->addChild(ZQ_PresetManager::makeFavouritesFolder(*database)));
        junk = static_cast<PresetFavouriteFolder*>(
            root->addChild(std::make_unique<PresetFavouriteFolder>("Junk", 0)));
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        DatabaseFoldersFixture::TearDown();
    }
    PresetFavouriteFolder* favourite(int32_t mark)
    {
        return static_cast<PresetFavouriteFolder*>(favourites->getChildren().at(size_t(mark - 1)));
    }
    int32_t markOf(const char* name) { return impl().getFavourite(idOf(name)).first; }
    bool marked(const char* name) { return impl().getFavourite(idOf(name)).second; }
    void mark(const char* name, int32_t mark) { impl().setFavourite(idOf(name), mark); }

    // A favourites file of this product whose members ("Favourite 3", "Junk"...) list presets of
    // Local/Bass by name.
    fs::path favouritesFile(const std::vector<std::pair<std::string, std::vector<std::string>>>& members)
    {
        nlohmann::json marks = nlohmann::json::object();
        for (const auto& [member, names] : members)
        {
            marks[member] = nlohmann::json::array();
            for (const std::string& name : names)
                marks[member].push_back({{"db_path", "/Local/Bass"}, {"name", name}, {"extension", ".qmp"}});
        }
        const nlohmann::json root{{"file_type", "favourites"},
                                  {"manufacturer", "q-vo"},
                                  {"main_product", "ZOF2"},
                                  {"sub_product", "ZOF2"},
                                  {"tag-category-fav", marks}};
        const fs::path file = tmp / fs::unique_path("%%%%.qvo-fav");
        writeFile(file, root.dump());
        return file;
    }
    // As a file manager offers a file: moved or copied.
    ZQ_DragDrop::Session& fileDrag(TestDrag& drag, const fs::path& file)
    {
        drag.core.clipboard.offeredOperations = ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Move | ZQ_DragDrop::Copy;
        return drag.withFiles(ZQ_Clipboard::kTypeFavouritesFile, {file}).session();
    }
    ZQ_DragDrop::Session& presetDrag(TestDrag& drag, const std::vector<const char*>& names)
    {
        std::vector<fs::path> files;
        for (const char* name : names)
            files.push_back(library / "Local/Bass" / (std::string(name) + ".qmp"));
        return drag.withFiles(ZQ_Clipboard::kTypePluginPreset, files).session();
    }

    PresetFavouriteParentFolder* favourites = nullptr;
    PresetFavouriteFolder* junk = nullptr;
};
} // namespace

TEST_F(FavouriteFoldersTest, AMarkHasItsNameAndIconAndNoOtherNumberHasEither)
{
    const struct
    {
        int32_t mark;
        const char* name;
        const char* icon; // empty: no graphic is named
    } cases[] = {{0, "Junk", "JunkIcon"},
                 {-1, "None", "FavIcon-None"},
                 {1, "Favourite 1", "FavIcon-1"},
                 {98, "Favourite 98", "FavIcon-98"},
                 {99, "?", ""},
                 {-2, "?", ""}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZQ_Presets::favouriteName(c.mark), c.name) << c.mark;
        EXPECT_EQ(favouriteIconName(c.mark), c.icon) << c.mark;
    }
    EXPECT_EQ(favourites->getChildCount(), 8u) << "the product's tags name marks 1 to 8";
    EXPECT_EQ(favourite(3)->getName(), "Favourite 3");
    EXPECT_STREQ(favourite(3)->getDeleteActionName(), "Remove All Favourite 3 Marks");
}

TEST_F(FavouriteFoldersTest, PresetsAndFoldersDroppedOnAFavouriteFolderTakeItsMark)
{
    writeFile(library / "Local/Bass/._Lead.qmp");
    TestDrag presets;
    ZQ_DragDrop::Feedback feedback =
        favourite(3)->getDropFeedback(presetDrag(presets, {"Lead", "Pad 2", "._Lead"}));
    EXPECT_EQ(feedback.code, 2) << "the resource fork is no preset";
    EXPECT_EQ(feedback.message, "Mark As %1");
    EXPECT_EQ(feedback.insert, "Favourite 3");
    EXPECT_EQ(feedback.operation, ZQ_DragDrop::MoveInto);
    EXPECT_TRUE(favourite(3)->acceptDrop(presets.session()));
    answerAll();
    EXPECT_EQ(markOf("Lead"), 3);
    EXPECT_EQ(markOf("Pad 2"), 3);
    EXPECT_FALSE(marked("Pad 10"));

    // A folder from the file manager stands for the presets below it; junk replaces the favourite.
    TestDrag folder;
    folder.withFiles(ZQ_Clipboard::kTypeFolder, {library / "Local/Bass"});
    feedback = junk->getDropFeedback(folder.session());
    EXPECT_EQ(feedback.code, 1);
    EXPECT_EQ(feedback.insert, "Junk");
    EXPECT_TRUE(junk->acceptDrop(folder.session()));
    answerAll();
    for (const char* name : {"Lead", "Pad 2", "Pad 10"})
        EXPECT_EQ(markOf(name), 0) << name;

    // A promised file of presets is not read.
    TestDrag promised;
    promised.core.clipboard.items.emplace_back(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{},
                                               ZQ_Clipboard::kTypePluginPreset, true);
    EXPECT_EQ(favourite(1)->getDropFeedback(promised.session()).code, 0);
    EXPECT_FALSE(favourite(1)->acceptDrop(promised.session()));
    answerAll();
}

TEST_F(FavouriteFoldersTest, AFavouriteFolderOnItselfIsNotAllowedAndOnAnotherMergesIntoIt)
{
    mark("Lead", 2);
    mark("Pad 2", 2);
    mark("Pad 10", 5);
    FolderDragStandIn view(list.get());

    TestDrag onItself;
    ZQ_DragDrop::Feedback feedback =
        favourite(2)->getDropFeedback(onItself.fromManager(view, favourite(2)).session());
    EXPECT_EQ(feedback.code, 1);
    EXPECT_EQ(feedback.message, "Not Allowed");
    EXPECT_EQ(feedback.operation, 0);

    TestDrag merge;
    merge.core.clipboard.offeredOperations = ZQ_DragDrop::MoveInto;
    feedback = favourite(5)->getDropFeedback(merge.fromManager(view, favourite(2)).session());
    EXPECT_EQ(feedback.code, 1);
    EXPECT_EQ(feedback.message, "Merge Favourite 2 With Favourite 5");
    EXPECT_EQ(feedback.operation, ZQ_DragDrop::MoveInto);
    EXPECT_TRUE(favourite(5)->acceptDrop(merge.session()));
    answerAll();
    view.endDrag();
    for (const char* name : {"Lead", "Pad 2", "Pad 10"})
        EXPECT_EQ(markOf(name), 5) << name;
    favourite(2)->refreshCount();
    EXPECT_EQ(favourite(2)->getDisplayName(), "Favourite 2 (0)");

    // Any other folder of the view marks its presets and those of its direct children.
    TestDrag folder;
    feedback = favourite(1)->getDropFeedback(folder.fromManager(view, dbLocal).session());
    EXPECT_EQ(feedback.message, "Mark As %1");
    EXPECT_TRUE(favourite(1)->acceptDrop(folder.session()));
    answerAll();
    view.endDrag();
    EXPECT_EQ(markOf("Lead"), 1);
}

TEST_F(FavouriteFoldersTest, AFavouritesFileOnAFavouriteFolderImportsOnlyASingleMark)
{
    const fs::path two = favouritesFile({{"Favourite 2", {"Lead"}}, {"Favourite 3", {"Pad 2"}}});
    TestDrag twoMarks;
    ZQ_DragDrop::Feedback feedback = favourite(5)->getDropFeedback(fileDrag(twoMarks, two));
    EXPECT_EQ(feedback.code, 0);
    EXPECT_EQ(feedback.message, "Not Allowed");
    EXPECT_TRUE(favourite(5)->acceptDrop(twoMarks.session())) << "taken, without effect";
    answerAll();
    EXPECT_FALSE(marked("Lead"));
    answerAll();
    EXPECT_TRUE(dialogs.asks.empty());

    const fs::path three = favouritesFile({{"Favourite 3", {"Lead"}}});
    TestDrag toFive;
    feedback = favourite(5)->getDropFeedback(fileDrag(toFive, three));
    EXPECT_EQ(feedback.message, "Import Favourite 3 to %1");
    EXPECT_EQ(feedback.insert, "Favourite 5");
    EXPECT_EQ(feedback.operation, ZQ_DragDrop::OfferedFromOutside);

    // The empty folder of the mark merges without asking.
    TestDrag onEmpty;
    feedback = favourite(3)->getDropFeedback(fileDrag(onEmpty, three));
    EXPECT_EQ(feedback.message, "Import %1");
    favourite(3)->refreshCount();
    EXPECT_TRUE(favourite(3)->acceptDrop(onEmpty.session()));
    answerAll();
    EXPECT_TRUE(dialogs.asks.empty());
    EXPECT_EQ(markOf("Lead"), 3);

    // A folder that lists presets asks first; "Stop" changes nothing.
    mark("Pad 10", 3);
    favourite(3)->refreshCount();
    const fs::path other = favouritesFile({{"Favourite 3", {"Pad 2"}}});
    dialogs.choose(2);
    TestDrag onFull;
    EXPECT_TRUE(favourite(3)->acceptDrop(fileDrag(onFull, other)));
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].title, "Import Favourite 3");
    EXPECT_EQ(dialogs.asks[0].message, "What to do with old Favourites?");
    EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Replace", "Merge", "Stop"}));
    EXPECT_FALSE(marked("Pad 2"));

    // "Replace" takes the mark off the others first.
    dialogs.choose(0);
    EXPECT_TRUE(favourite(3)->acceptDrop(onFull.session()));
    answerAll();
    EXPECT_EQ(markOf("Pad 2"), 3);
    EXPECT_FALSE(marked("Lead"));
    EXPECT_FALSE(marked("Pad 10"));

    // A file that is no favourites file is refused with a box.
    writeFile(tmp / "broken.qvo-fav", "{");
    TestDrag broken;
    EXPECT_TRUE(favourite(3)->acceptDrop(fileDrag(broken, tmp / "broken.qvo-fav")));
    answerAll();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "Import Favourties");
    EXPECT_EQ(dialogs.boxes[0].text, "Can't import Favourites file");
}

TEST_F(FavouriteFoldersTest, AFavouritesFileOnTheParentImportsIntoTheMarksItNames)
{
    TestDrag junkOnly;
    EXPECT_EQ(favourites->getDropFeedback(fileDrag(junkOnly, favouritesFile({{"Junk", {"Lead"}}}))).message,
              "Not Allowed");

    // No favourite folder lists presets: imported without asking.
    const fs::path three = favouritesFile({{"Favourite 3", {"Lead"}}});
    TestDrag first;
    const ZQ_DragDrop::Feedback feedback = favourites->getDropFeedback(fileDrag(first, three));
    EXPECT_EQ(feedback.code, 1);
    EXPECT_EQ(feedback.message, "Import Favourites");
    EXPECT_FALSE(favourites->acceptDrop(first.session())) << "the parent reports no drop";
    answerAll();
    EXPECT_TRUE(dialogs.asks.empty());
    EXPECT_EQ(markOf("Lead"), 3);

    // Some folder lists presets: the question offers to replace the file's mark only.
    mark("Pad 2", 3);
    mark("Pad 10", 4);
    const fs::path again = favouritesFile({{"Favourite 3", {"Pad 10"}}});
    dialogs.choose(0);
    TestDrag second;
    EXPECT_FALSE(favourites->acceptDrop(fileDrag(second, again)));
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].title, "Import Favourite 3");
    EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Replace Fav 3", "Merge", "Stop"}));
    EXPECT_EQ(markOf("Pad 10"), 3);
    EXPECT_FALSE(marked("Lead")) << "mark 3 was cleared everywhere first";
    EXPECT_FALSE(marked("Pad 2"));

    // A file of several marks asks about all of them.
    dialogs.choose(1);
    TestDrag all;
    favourites->acceptDrop(
        fileDrag(all, favouritesFile({{"Favourite 1", {"Lead"}}, {"Favourite 2", {"Pad 2"}}})));
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 2u);
    EXPECT_EQ(dialogs.asks[1].title, "Import all Favourites");
    EXPECT_EQ(dialogs.asks[1].options.front(), "Replace");
    EXPECT_EQ(markOf("Lead"), 1);
    EXPECT_EQ(markOf("Pad 10"), 3) << "merged: the other marks stay";
}

// "Replace" takes the old marks off and applies the file's as one change: a write that fails on the way
// (here the library refuses one preset's mark) leaves every mark as it was, and the user is told.
TEST_F(FavouriteFoldersTest, AReplaceThatFailsOnTheWayKeepsEveryMark)
{
    mark("Lead", 3);
    mark("Pad 2", 3);
    mark("Pad 10", 4);
    impl().getConnection().execute(
        "CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.tagMap WHEN NEW.presetID = " +
        std::to_string(idOf("Pad 10")) + " BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const fs::path file = favouritesFile({{"Favourite 3", {"Lead"}}, {"Favourite 5", {"Pad 10"}}});
    dialogs.choose(0);
    TestDrag drag;
    favourites->acceptDrop(fileDrag(drag, file));
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].options.front(), "Replace");
    EXPECT_EQ(markOf("Lead"), 3);
    EXPECT_EQ(markOf("Pad 2"), 3) << "not cleared";
    EXPECT_EQ(markOf("Pad 10"), 4);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, "Error during importing Favourites file");

    // Once the library takes it, the same file replaces the marks.
    impl().getConnection().execute("DROP TRIGGER refuse;");
    dialogs.choose(0);
    TestDrag again;
    favourites->acceptDrop(fileDrag(again, file));
    answerAll();
    EXPECT_EQ(markOf("Lead"), 3);
    EXPECT_FALSE(marked("Pad 2"));
    EXPECT_EQ(markOf("Pad 10"), 5);
}

// Marks dropped while the disk is full are kept and shown, the user is told once, and they are written
// as soon as the library can write again.
TEST_F(FavouriteFoldersTest, MarksTheDiskHasNoSpaceForAreKeptAndTheUserIsToldOnce)
{
    const ZQ_Sqlite::Connection& connection = impl().getConnection();
    sqlite3_create_function(
        connection.handle(), "diskFull", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) { sqlite3_result_error_code(context, SQLITE_FULL); },
        nullptr, nullptr);
    connection.execute("CREATE TEMP TRIGGER full BEFORE INSERT ON main.tagMap BEGIN SELECT diskFull(); END;");
    for (const char* name : {"Lead", "Pad 2"})
    {
        TestDrag drag;
        ASSERT_TRUE(favourite(3)->acceptDrop(presetDrag(drag, {name})));
    }
    EXPECT_EQ(markOf("Lead"), 3);
    EXPECT_EQ(markOf("Pad 2"), 3);
    ASSERT_EQ(viewMan.boxes.size(), 1u);
    EXPECT_NE(viewMan.boxes[0].find("The disk is full"), std::string::npos) << viewMan.boxes[0];

    connection.execute("DROP TRIGGER full;");
    for (int tick = 0; tick < 300 && impl().holdsUnwrittenMarks(); ++tick)
    {
        impl().timerCallback();
        usleep(10000);
    }
    EXPECT_FALSE(impl().holdsUnwrittenMarks());
    EXPECT_EQ(database->queryCount("SELECT COUNT(*) FROM tagMap WHERE tagID = 3;"), 2u);
}

TEST_F(FavouriteFoldersTest, TheRemoveActionTakesTheMarkOffTheFoldersPresets)
{
    mark("Lead", 3);
    mark("Pad 2", 3);
    mark("Pad 10", 4);
    favourite(3)->performAction("Remove All Favourite 4 Marks", {});
    answerAll();
    EXPECT_EQ(markOf("Lead"), 3) << "another folder's action name does nothing";
    favourite(3)->performAction(favourite(3)->getDeleteActionName(), {});
    answerAll();
    EXPECT_FALSE(marked("Lead"));
    EXPECT_FALSE(marked("Pad 2"));
    EXPECT_EQ(markOf("Pad 10"), 4);
}

TEST_F(FavouriteFoldersTest, AMarkDraggedAsAFileIsMadeInAFolderOfTheDragsOwnAndGoesWithIt)
{
    mark("Lead", 3);
    const fs::path shared = tmp / "com.q-vo.clipboard-promises";
    writeFile(shared / "drag-other/keep.qvo-fav", "another drag's file");
    FolderDragStandIn view(list.get());
    view.beginDrag(favourite(3), 1);
    TestDrag drag;
    view.fillClipboard(drag.core.clipboard);
    ASSERT_EQ(drag.core.clipboard.items.size(), 1u);
    EXPECT_EQ(drag.core.clipboard.items[0].fileType, ZQ_Clipboard::kTypeFavouritesFile);
    EXPECT_EQ(drag.core.clipboard.offeredOperations,
              uint32_t(ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Copy));

    EXPECT_EQ(favourites->getDropFeedback(drag.session()).message, "Import Favourites");
    const fs::path produced = getDroppedFavouritesFilePath(drag.core.clipboard.items[0]);
    EXPECT_EQ(produced.filename(), "Favourite 3.qvo-fav");
    EXPECT_EQ(produced.parent_path().parent_path(), shared);
    EXPECT_EQ(ZQ_Presets::readFavouritesFile(produced).marks, std::vector<int>{3});
    EXPECT_TRUE(fs::exists(shared / "drag-other/keep.qvo-fav"));

    // The folder goes with the drag's items; the other drag's stays.
    mark("Lead", 1);
    dialogs.choose(1);
    EXPECT_FALSE(favourites->acceptDrop(drag.session()));
    answerAll();
    EXPECT_EQ(markOf("Lead"), 3);
    view.endDrag();
    drag.core.reset();
    EXPECT_FALSE(fs::exists(produced.parent_path()));
    EXPECT_TRUE(fs::exists(shared / "drag-other/keep.qvo-fav"));
}
