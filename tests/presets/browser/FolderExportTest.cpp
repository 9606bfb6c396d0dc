// Browser folders produced outside the library, as folders of copies or zip archives, and zip archives
// unpacked into a file folder.
#include "DatabaseFoldersFixture.h"

#include "content/ZQ_FileArchiveZipReader.h"
#include "content/ZipFixture.h"
#include "presets/browser/DragItemKeys.h"
#include "presets/browser/FolderTransfer.h"

#include <boost/filesystem/fstream.hpp>

using namespace browser_fixture;
using zip_fixture::Member;

namespace
{
class FolderExportTest : public DatabaseFoldersFixture
{
  protected:
    // The bank Bass: Pad/One.qmp, Pads/Lead.qmp and Keys/Lead.qmp.
    void SetUp() override
    {
        DatabaseFoldersFixture::SetUp();
        desk = tmp / "Desk";
        makeTree({{"Local/Pad/One.qmp", presetWith("Zed", "Bass")},
                  {"Local/Pads/Lead.qmp", presetWith("", "Bass")},
                  {"Local/Keys/Lead.qmp", presetWith("Bob", "Bass")}});
        fs::create_directories(desk);
    }
    PresetFolder* bassBank() { return child(banks, "Bass"); }
    // What the bank produces for the item once the user answered, and the item as it made them.
    struct Produced
    {
        std::vector<ZQ_Clipboard::Item> items;
        std::vector<fs::path> files;
    };
    std::vector<fs::path> promisedPaths(const ZQ_Clipboard::Item& item, const fs::path& target)
    {
        return bassBank()->getPromisedPaths(item, target, nullptr);
    }
    // The paths the bank produces after the question, answered.
    Produced producedAfterTheQuestion(const ZQ_Clipboard::Item& item, const fs::path& target)
    {
        Produced produced;
        const auto later =
            [&](const ZQ_Clipboard::Item& madeBy, const std::vector<std::filesystem::path>& files)
        {
            produced.items.push_back(madeBy);
            for (const std::filesystem::path& file : files)
                produced.files.push_back(file.native());
        };
        EXPECT_TRUE(bassBank()->getPromisedPaths(item, target, later).empty()) << "nothing before the answer";
        answerAll();
        return produced;
    }
    PresetFileFolder* folderAt(const char* path)
    {
        return static_cast<PresetFileFolder*>(
            list->getRootFolder()->findFolderByPath(ZQ_Presets::BrowserPath(path), true));
    }
    static ZQ_Clipboard::Item promisedItem(int32_t type, const std::string& dropName)
    {
        ZQ_Clipboard::Item item(ZQ_Clipboard::filesType, static_cast<ZQ_Clipboard::Promiser*>(nullptr), type,
                                true);
        if (!dropName.empty()) item.setUserData(DragItemKeys::dropName, dropName);
        return item;
    }
    // The members of a zip archive, folders with a trailing "/".
    static std::vector<std::string> membersOf(const fs::path& zip)
    {
        ZQ_FileArchive::ZIP::Reader reader;
        std::vector<std::string> members;
        if (!reader.open(zip, 0, [](const fs::path&) { return false; })) return members;
        for (const ZQ_FileArchive::Entry& entry : reader.getEntries())
            members.push_back(entry.path.string() + (entry.isFile ? "" : "/"));
        std::sort(members.begin(), members.end());
        return members;
    }
    // Every file and folder below the directory, relative to it, sorted.
    static std::vector<std::string> contentOf(const fs::path& directory)
    {
        std::vector<std::string> found;
        for (fs::recursive_directory_iterator entry(directory), end; entry != end; ++entry)
            found.push_back(entry->path().lexically_relative(directory).string());
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path writeZip(const char* name, const std::vector<Member>& members)
    {
        const fs::path zip = tmp / name;
        fs::ofstream(zip, std::ios::binary) << zip_fixture::makeZip(members);
        return zip;
    }
    static std::string preset(const char* product, const char* module)
    {
        return std::string("#ZQ=") + product + "\n#cm=" + module + "\nvalue=1\n";
    }

    fs::path desk;
};
} // namespace

TEST_F(FolderExportTest, ADraggedFolderIsNamedByItsTitleAsAFileNameAndAZipByItsTitleAsItIs)
{
    const struct
    {
        const char* title;
        int32_t mode;
        const char* dropName;
        int32_t type;
    } cases[] = {
        {"Bass", 0, "Bass", ZQ_Clipboard::kTypeFolder},
        {"Bass: Sub", 1, "Bass  Sub", ZQ_Clipboard::kTypeFolder},
        {"AC/DC?", 0, "AC DC", ZQ_Clipboard::kTypeFolder},
        {"   ", 0, "folder", ZQ_Clipboard::kTypeFolder},
        {".hidden", 0, "_hidden", ZQ_Clipboard::kTypeFolder},
        {" .x ", 0, ".x", ZQ_Clipboard::kTypeFolder},
        {"Bass: Sub", 2, "Bass: Sub.zip", ZQ_Clipboard::kTypeZipArchive},
    };
    for (const auto& c : cases)
    {
        PresetFolder folder(c.title);
        std::vector<ZQ_Clipboard::Item> items;
        folder.describeDragItems(items, nullptr, c.mode);
        ASSERT_EQ(items.size(), 1u) << c.title;
        EXPECT_TRUE(items[0].promised) << c.title;
        EXPECT_EQ(items[0].fileType, c.type) << c.title;
        EXPECT_EQ(boost::any_cast<std::string>(items[0].getUserData(DragItemKeys::dropName)), c.dropName)
            << c.title;
    }
}

TEST_F(FolderExportTest, AFolderOntoATakenNameAsksAndKeepBothStopAndReplaceDoWhatTheySay)
{
    writeFile(desk / "Bass/Mine.txt", "mine");
    ZQ_Clipboard::Item item = promisedItem(ZQ_Clipboard::kTypeFolder, "Bass");

    dialogs.choose(1); // "Keep Both"
    Produced produced = producedAfterTheQuestion(item, desk);
    EXPECT_EQ(produced.files, (std::vector<fs::path>{desk / "Bass 2"}));
    ASSERT_EQ(produced.items.size(), 1u);
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].title, "At '" + desk.string() + "' Folder 'Bass' already exists.");
    EXPECT_EQ(dialogs.asks[0].message, "What to do?");
    EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Replace", "Keep Both", "Stop"}));
    EXPECT_EQ(contentOf(desk / "Bass 2"), (std::vector<std::string>{"Lead 2.qmp", "Lead.qmp", "One.qmp"}));
    EXPECT_EQ(contentOf(desk / "Bass"), (std::vector<std::string>{"Mine.txt"}));
    // Each copy names its source, for the receiver to register it with its origin.
    const ZQ_Clipboard::Item& madeBy = produced.items.front();
    EXPECT_EQ(boost::any_cast<std::string>(madeBy.getUserData((desk / "Bass 2/One.qmp").string())),
              (library / "Local/Pad/One.qmp").string());
    const std::string secondLead =
        boost::any_cast<std::string>(madeBy.getUserData((desk / "Bass 2/Lead 2.qmp").string()));
    EXPECT_TRUE(secondLead == (library / "Local/Keys/Lead.qmp").string() ||
                secondLead == (library / "Local/Pads/Lead.qmp").string());

    dialogs.choose(2); // "Stop"
    EXPECT_TRUE(producedAfterTheQuestion(item, desk).items.empty());
    EXPECT_FALSE(fs::exists(desk / "Bass 3"));

    dialogs.choose(0); // "Replace"
    EXPECT_EQ(producedAfterTheQuestion(item, desk).files, (std::vector<fs::path>{desk / "Bass"}));
    EXPECT_EQ(contentOf(desk / "Bass"), (std::vector<std::string>{"Lead 2.qmp", "Lead.qmp", "One.qmp"}));
    EXPECT_TRUE(fs::exists(tmp / "home/.local/share/Trash/files/.delete.Bass/Mine.txt"))
        << "the replaced folder went to the trash";
    EXPECT_FALSE(fs::exists(desk / ".delete.Bass"));
}

TEST_F(FolderExportTest, OverAnEntryThatHoldsTheFolderItselfOnlyKeepBothAndStopAreOffered)
{
    // Local/Pad holds One, a preset of the bank.
    ZQ_Clipboard::Item item = promisedItem(ZQ_Clipboard::kTypeFolder, "Pad");
    dialogs.choose(0); // "Keep Both", the first offered
    const std::vector<fs::path> made = producedAfterTheQuestion(item, library / "Local").files;
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Keep Both", "Stop"}));
    EXPECT_EQ(made, (std::vector<fs::path>{library / "Local/Pad 2"}));
    EXPECT_EQ(contentOf(library / "Local/Pad 2"),
              (std::vector<std::string>{"Lead 2.qmp", "Lead.qmp", "One.qmp"}));
    EXPECT_TRUE(fs::exists(library / "Local/Pad/One.qmp"));
}

TEST_F(FolderExportTest, AZipArchiveTakesTheNextFreeNameAndNumbersPresetsOfOneNameInAFolder)
{
    writeFile(desk / "Bass.zip", "taken");
    EXPECT_EQ(promisedPaths(promisedItem(ZQ_Clipboard::kTypeZipArchive, "Bass.zip"), desk),
              (std::vector<fs::path>{desk / "Bass 2.zip"}));
    answerAll();
    EXPECT_TRUE(dialogs.asks.empty());
    EXPECT_EQ(membersOf(desk / "Bass 2.zip"),
              (std::vector<std::string>{"Bass/", "Bass/Lead 2.qmp", "Bass/Lead.qmp", "Bass/One.qmp"}));
    EXPECT_EQ(readFile(desk / "Bass.zip"), "taken");

    // A file folder's tree breadth first, each folder below its parent's name.
    ASSERT_TRUE(packFolderPresetsToZip(desk / "Keys.zip", folderAt("\\Local\\Keys")));
    EXPECT_EQ(membersOf(desk / "Keys.zip"),
              (std::vector<std::string>{"Keys/", "Keys/Lead.qmp", "Keys/Soft/"}));
    EXPECT_FALSE(packFolderPresetsToZip(desk / "Keys.zip", folderAt("\\Local\\Keys")))
        << "an existing archive";
}

TEST_F(FolderExportTest, AFileFolderExportsItsDirectoryWithoutHiddenAndJsonFiles)
{
    writeFile(library / "Local/Bass/.hidden.qmp");
    writeFile(library / "Local/Bass/info.json", "{}");
    writeFile(library / "Local/Bass/Deeper/Deep.qmp");
    folderAt("\\Local\\Bass")->exportTo(ZQ_Clipboard::Item(), desk / "Bass.zip");
    EXPECT_EQ(membersOf(desk / "Bass.zip"),
              (std::vector<std::string>{"Deeper/", "Deeper/Deep.qmp", "Lead.qmp", "Notes.txt", "Pad 10.qmp",
                                        "Pad 2.qmp", "Scale.tun"}));
}

TEST_F(FolderExportTest, AFolderOfTwoThousandPresetsPacksIntoOneArchive)
{
    for (int number = 0; number < 2000; ++number)
        writeFile(tmp / "Big" / ("Preset " + std::to_string(number) + ".qmp"));
    PresetFolder* big = list->getRootFolder()->addChild(std::make_unique<PresetFSFolder>("Big", tmp / "Big"));
    ASSERT_TRUE(packFolderPresetsToZip(desk / "Big.zip", big));
    const std::vector<std::string> members = membersOf(desk / "Big.zip");
    ASSERT_EQ(members.size(), 2001u);
    EXPECT_EQ(members.front(), "Big/");
}

TEST_F(FolderExportTest, AnArchiveOfForeignOrNoPresetsIsRefusedAndNothingIsWritten)
{
    const struct
    {
        const char* what;
        std::vector<Member> members;
        const char* message;
    } cases[] = {
        {"another product",
         {{"Pads/", "", 040755},
          {"Pads/Good.qmp", preset("ZOF2", "main")},
          {"Pads/Lead.qmp", preset("Other", "main")}},
         "Presets inside of the ZIP archive are designed for a different product."},
        {"another module",
         {{"Pads/Good.qmp", preset("ZOF2", "main")}, {"Pads/Wobble.qmp", preset("ZOF2", "LFO1")}},
         "Presets inside of the ZIP archive are designed for a different module."},
        {"documentation only",
         {{"Docs/Readme.txt", "read me"}, {"Manual.pdf", "%PDF"}},
         "Nothing to install."},
    };
    const fs::path target = library / "Local/Keys";
    const std::vector<std::string> before = contentOf(target);
    for (const auto& c : cases)
    {
        dialogs.boxes.clear();
        std::vector<fs::path> result;
        EXPECT_FALSE(unpackArchive(writeZip("drop.zip", c.members), target, result, "ZOF2", "main"))
            << c.what;
        answerAll();
        ASSERT_EQ(dialogs.boxes.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.boxes[0].caption, "Import Error") << c.what;
        EXPECT_EQ(dialogs.boxes[0].text, c.message) << c.what;
        EXPECT_TRUE(result.empty()) << c.what;
        EXPECT_EQ(contentOf(target), before) << c.what;
    }
}

TEST_F(FolderExportTest, UnpackingTakesFreeNamesForTakenTopEntriesAndLeavesOutWhatIsNoPreset)
{
    const fs::path target = tmp / "Target";
    writeFile(target / "Pads/Old.qmp");
    writeFile(target / "Lead.qmp", "old lead");
    const fs::path zip = writeZip("drop.zip", {{"Pads/", "", 040755},
                                               {"Pads/Soft/", "", 040755},
                                               {"Pads/Soft/A.qmp", preset("ZOF2", "main")},
                                               {"Pads/Readme.txt", "read me"},
                                               {"Pads/info.json", "{}"},
                                               {"Docs/", "", 040755},
                                               {"Docs/Readme.txt", "read me"},
                                               {"Lead.qmp", preset("ZOF2", "main")},
                                               {"__MACOSX/Pads/._A.qmp", "fork"},
                                               {"Keys/Deep/B.qmp", preset("ZOF2", "main")}});
    std::vector<fs::path> result;
    ASSERT_TRUE(unpackArchive(zip, target, result, "ZOF2", "main"));
    EXPECT_EQ(result, (std::vector<fs::path>{target / "Pads 2", target / "Lead 2.qmp", target / "Keys"}));
    EXPECT_EQ(contentOf(target), (std::vector<std::string>{
                                     "Keys", "Keys/Deep", "Keys/Deep/B.qmp", "Lead 2.qmp", "Lead.qmp", "Pads",
                                     "Pads 2", "Pads 2/Soft", "Pads 2/Soft/A.qmp", "Pads/Old.qmp"}));
    EXPECT_EQ(readFile(target / "Lead.qmp"), "old lead");
}

TEST_F(FolderExportTest, EntriesThatWouldLeaveTheTargetWriteNothingOutsideIt)
{
    const fs::path drop = tmp / "Drop";
    const fs::path target = drop / "In" / "Target";
    fs::create_directories(target);
    const std::string evil = preset("ZOF2", "main");
    const fs::path zip = writeZip("hostile.zip", {{"../x.qmp", evil},
                                                  {(tmp / "x.qmp").string(), evil},
                                                  {"C:\\x.qmp", evil},
                                                  {"a/../../x.qmp", evil},
                                                  {"a\\..\\..\\x.qmp", evil},
                                                  {"Link.qmp", (tmp / "x.qmp").string(), 0120777},
                                                  {"Good/Lead.qmp", evil}});
    std::vector<fs::path> result;
    ASSERT_TRUE(unpackArchive(zip, target, result, "ZOF2", "main"));
    EXPECT_EQ(result, (std::vector<fs::path>{target / "Good"}));
    EXPECT_EQ(contentOf(drop),
              (std::vector<std::string>{"In", "In/Target", "In/Target/Good", "In/Target/Good/Lead.qmp"}));
    EXPECT_FALSE(fs::exists(tmp / "x.qmp"));
    EXPECT_FALSE(fs::exists(fs::path("C:\\x.qmp")));
}

TEST_F(FolderExportTest, AFolderOfOneLibraryDraggedAsAZipArrivesInASecondLibraryWithItsMetaData)
{
    const std::vector<fs::path> zips =
        promisedPaths(promisedItem(ZQ_Clipboard::kTypeZipArchive, "Bass.zip"), desk);
    answerAll();
    ASSERT_EQ(zips.size(), 1u);

    const fs::path second = tmp / "Second";
    fs::create_directories(second / "Local/Inbox");
    const fs::path folder = makeDatabaseFolder("");
    std::shared_ptr<ZQ_Presets::Database> secondDatabase =
        manager.openDatabase(folder / "ZOF2_Presets.presetsdb");
    secondDatabase->addScanRoot(ZQ_Presets::BrowserPath("\\Local"), second / "Local");
    manager.setupDatabase(secondDatabase, folder / "ZOF2_Presets.tags", folder / "ZOF2.nksmap", false, true,
                          false);
    ZQ_Presets::Database::Impl& secondImpl = secondDatabase->getImpl();
    for (int tick = 0;
         tick < 6000 && (secondImpl.getReportedState() != ZQ_Presets::kStateReady || secondImpl.isScanning());
         ++tick)
    {
        secondImpl.timerCallback();
        usleep(10000);
    }
    ModulePresetList other(viewMan, viewMan, "ZOF2", "Presets", "main", PresetListPlugin);
    other.setDatabase(secondDatabase);
    secondDatabase->addDelegate(&other);
    other.createRootFolder()->addChild(std::make_unique<PresetDBFolder>("Local", second / "Local"));
    other.rebuildFolderTree();
    auto* inbox = static_cast<PresetFileFolder*>(
        other.getRootFolder()->findFolderByPath(ZQ_Presets::BrowserPath("\\Local\\Inbox"), true));
    ASSERT_NE(inbox, nullptr);

    TestDrag drag;
    drag.withFiles(ZQ_Clipboard::kTypeZipArchive, zips);
    drag.core.clipboard.offeredOperations = ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Copy;
    const ZQ_DragDrop::Feedback feedback = inbox->getDropFeedback(drag.session());
    EXPECT_EQ(feedback.message, "Unpack In %1");
    ASSERT_TRUE(inbox->acceptDrop(drag.session()));
    answerAll();

    for (const auto& [name, author] : {std::pair{"One", "Zed"}, {"Lead", ""}, {"Lead 2", ""}})
    {
        const std::vector<int64_t> found = secondImpl.findPresetIDs(name, ".qmp");
        ASSERT_EQ(found.size(), 1u) << name;
        EXPECT_EQ(secondImpl.getPresetPath(found[0]).getText(), "\\Local\\Inbox\\Bass") << name;
        EXPECT_EQ(secondImpl.getBank(7, found[0]), "Bass") << name;
    }
    EXPECT_EQ(secondImpl.getBank(1, secondImpl.findPresetIDs("One", ".qmp")[0]), "Zed");
    EXPECT_NE(other.getRootFolder()->findFolderByPath(ZQ_Presets::BrowserPath("\\Local\\Inbox\\Bass"), true),
              nullptr);
}

TEST_F(FolderExportTest, AFolderDraggedFromTheManagerViewArrivesWithItsOriginsMarksAlsoAfterTheQuestion)
{
    impl().setFavourite(idOf("One"), 2);
    FolderDragStandIn view(list.get());
    TestDrag drag;
    drag.fromManager(view, bassBank());
    folderAt("\\Local\\Keys")->getDropFeedback(drag.session());
    EXPECT_FALSE(folderAt("\\Local\\Keys")->acceptDrop(drag.session())) << "no paths were taken";
    answerAll();
    view.endDrag();
    EXPECT_TRUE(fs::exists(library / "Local/Keys/Bass/Lead 2.qmp"));
    const std::vector<int64_t> ones = impl().findPresetIDs("One", ".qmp");
    ASSERT_EQ(ones.size(), 2u);
    for (int64_t one : ones)
        EXPECT_EQ(impl().getFavourite(one), std::make_pair(int32_t(2), true));
    EXPECT_EQ(impl().getPresetPath(impl().findPresetIDs("Lead 2", ".qmp").at(0)).getText(),
              "\\Local\\Keys\\Bass");

    // Again, onto the name taken now by a folder of the bank's presets: the copy "Keep Both" makes,
    // after the drag ended, is registered.
    dialogs.choose(0);
    TestDrag again;
    again.fromManager(view, bassBank());
    folderAt("\\Local\\Keys")->getDropFeedback(again.session());
    EXPECT_FALSE(folderAt("\\Local\\Keys")->acceptDrop(again.session()));
    view.endDrag();
    EXPECT_FALSE(fs::exists(library / "Local/Keys/Bass 2")) << "nothing before the answer";
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_TRUE(fs::exists(library / "Local/Keys/Bass 2/One.qmp"));
    EXPECT_EQ(impl().findPresetIDs("One", ".qmp").size(), 3u);
    for (int64_t one : impl().findPresetIDs("One", ".qmp"))
        EXPECT_EQ(impl().getFavourite(one), std::make_pair(int32_t(2), true));
    EXPECT_NE(folderAt("\\Local\\Keys\\Bass 2"), nullptr) << "the tree shows the copy";
}

TEST_F(FolderExportTest, ACopiedDropHandsTheCopiesOverOnceMade)
{
    writeFile(tmp / "Outside/Lead.qmp");
    writeFile(tmp / "Outside/Fresh.qmp");
    PresetFileFolder* bass = folderAt("\\Local\\Bass");
    std::vector<std::vector<fs::path>> handed;
    const auto drop = [&](const char* name)
    {
        TestDrag drag;
        drag.withFiles(list->getClipboardType(), {tmp / "Outside" / name});
        drag.core.clipboard.offeredOperations = ZQ_DragDrop::Copy;
        EXPECT_EQ(bass->getDropFeedback(drag.session()).operation, ZQ_DragDrop::Copy);
        return bass->acceptDrop(drag.session(),
                                [&](const std::vector<fs::path>& made) { handed.push_back(made); });
    };
    EXPECT_TRUE(drop("Fresh.qmp"));
    EXPECT_EQ(handed, (std::vector<std::vector<fs::path>>{{library / "Local/Bass/Fresh.qmp"}}));

    // A name taken: the copy waits for the answer, after the drag ended.
    dialogs.choose(1); // "Keep Both"
    EXPECT_FALSE(drop("Lead.qmp"));
    EXPECT_EQ(handed.size(), 1u);
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(handed.back(), (std::vector<fs::path>{library / "Local/Bass/Lead 2.qmp"}));
}
