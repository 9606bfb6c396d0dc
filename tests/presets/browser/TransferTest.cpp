// Files and folders dropped on a file folder: the conflict question, copy and move with the database
// following, "Keep Both" names, and "Replace" through the trash.
#include "DatabaseFoldersFixture.h"

#include "presets/browser/TransferList.h"

using namespace browser_fixture;

namespace
{
class TransferTest : public DatabaseFoldersFixture
{
  protected:
    // Local/Bass (Lead, Pad 10, Pad 2, Bass; Notes.txt, Scale.tun), Local/Keys/Soft (Deep),
    // Local/Pad (One, Two); outside the library: Outside/Bass.qmp, Outside/Lead.qmp, Outside/Soft/New.qmp,
    // Outside/Keys/Fresh.qmp.
    void SetUp() override
    {
        DatabaseFoldersFixture::SetUp();
        outside = tmp / "Outside";
        makeTree({{"Local/Bass/Bass.qmp", presetWith("", "")},
                  {"Local/Keys/Soft/Deep.qmp", presetWith("", "")},
                  {"Local/Pad/One.qmp",
                   "/*@Meta\n\nAuthor:\n'Zed'\n\nCategories:\n'Echo:Tape'\n\n*/\n#ZQ=ZOF2\n#cm=main\n"},
                  {"Local/Pad/Two.qmp", presetWith("", "A")}});
        for (const char* file : {"Bass.qmp", "Lead.qmp", "Soft/New.qmp", "Keys/Fresh.qmp"})
            writeFile(outside / file, presetWith("Outsider", ""));
    }
    PresetFileFolder* folderAt(const char* path)
    {
        return static_cast<PresetFileFolder*>(
            list->getRootFolder()->findFolderByPath(ZQ_Presets::BrowserPath(path), true));
    }
    fs::path in(const char* path) { return library / "Local" / path; }
    // Where the copies went, once made.
    static ModulePresetList::Copied into(std::vector<fs::path>& made)
    {
        return [&made](const std::vector<fs::path>& copies) { made = copies; };
    }
    ZQ_Presets::BrowserPath pathOf(const char* name) { return impl().getPresetPath(idOf(name)); }

    fs::path outside;
};
} // namespace

TEST_F(TransferTest, ConflictsAskOnceInTheSingularOrThePluralAndCancelChangesNothing)
{
    const std::string bass = in("Bass").string();
    const struct
    {
        const char* what;
        std::vector<fs::path> sources;
        const char* targetPath;
        std::string title;
        std::string text;
    } cases[] = {
        {"one preset",
         {outside / "Bass.qmp"},
         "\\Local\\Bass",
         "Preset Bass.qmp already exists.",
         "Preset Bass.qmp already exists at " + bass + "."},
        {"two presets",
         {outside / "Bass.qmp", outside / "Lead.qmp"},
         "\\Local\\Bass",
         "2 presets already exists.",
         "2 presets already exists at " + bass + "."},
        {"one folder",
         {outside / "Soft"},
         "\\Local\\Keys",
         "Folder Soft already exists.",
         "Folder Soft already exists at " + in("Keys").string() + "."},
        {"two folders and three presets, of which one folder and two presets conflict",
         {outside / "Soft", outside / "Keys", outside / "Bass.qmp", outside / "Lead.qmp",
          library / "Local/Pad/One.qmp"},
         "\\Local\\Bass",
         "3 items already exists.",
         "3 items already exists at " + bass + "."},
    };
    // The last case needs a Soft folder and a Bass.qmp and Lead.qmp in Bass; Keys is not there.
    fs::create_directories(in("Bass/Soft"));
    for (const auto& c : cases)
    {
        dialogs.asks.clear();
        dialogs.choose(2); // "Cancel"
        const std::string before = readFile(in("Bass/Bass.qmp"));
        PresetFileFolder* target = folderAt(c.targetPath);
        ASSERT_NE(target, nullptr) << c.what;
        EXPECT_FALSE(list->copyItemsToFolder(c.sources, target, nullptr)) << c.what;
        answerAll();
        ASSERT_EQ(dialogs.asks.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.asks[0].title, c.title) << c.what;
        EXPECT_EQ(dialogs.asks[0].message, c.text + "\nWhat to do?") << c.what;
        EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Replace", "Keep Both", "Cancel"}))
            << c.what;
        dialogs.choose(2);
        EXPECT_FALSE(list->moveItemsToFolder(c.sources, target)) << c.what;
        answerAll();
        // Nothing moved, copied or replaced.
        EXPECT_EQ(readFile(in("Bass/Bass.qmp")), before) << c.what;
        EXPECT_TRUE(fs::exists(outside / "Bass.qmp")) << c.what;
        EXPECT_FALSE(fs::exists(in("Bass/Bass 2.qmp"))) << c.what;
        EXPECT_FALSE(fs::exists(in("Bass/Keys"))) << c.what;
        EXPECT_TRUE(fs::exists(library / "Local/Pad/One.qmp")) << c.what;
        EXPECT_TRUE(trashed().empty()) << c.what;
    }
}

TEST_F(TransferTest, KeepBothCopiesUnderTheNextFreeNumberAndReturnsThatPath)
{
    for (const char* expected : {"Bass 2.qmp", "Bass 3.qmp"})
    {
        dialogs.choose(1); // "Keep Both"
        std::vector<fs::path> made;
        EXPECT_FALSE(list->copyItemsToFolder({outside / "Bass.qmp"}, folderAt("\\Local\\Bass"), into(made)))
            << "the copy waits for the answer";
        EXPECT_TRUE(made.empty());
        answerAll();
        EXPECT_EQ(made, (std::vector<fs::path>{in("Bass") / expected}));
        EXPECT_EQ(readFile(in("Bass") / expected), presetWith("Outsider", ""));
    }
    EXPECT_EQ(pathOf("Bass 3").getText(), "\\Local\\Bass");
    EXPECT_EQ(readFile(in("Bass/Bass.qmp")), presetWith("", "")) << "the existing preset stays";

    dialogs.choose(1);
    std::vector<fs::path> made;
    EXPECT_FALSE(list->copyItemsToFolder({outside / "Soft"}, folderAt("\\Local\\Keys"), into(made)));
    answerAll();
    EXPECT_EQ(made, (std::vector<fs::path>{in("Keys/Soft 2")}));
    EXPECT_TRUE(fs::exists(in("Keys/Soft 2/New.qmp")));
    EXPECT_EQ(pathOf("New").getText(), "\\Local\\Keys\\Soft 2");
    EXPECT_NE(folderAt("\\Local\\Keys\\Soft 2"), nullptr) << "the tree shows the new folder";
}

TEST_F(TransferTest, IntoItsOwnFolderACopyIsNumberedWithoutAQuestionAndAMoveDoesNothing)
{
    std::vector<fs::path> made;
    ASSERT_TRUE(list->copyItemsToFolder({in("Bass/Lead.qmp")}, folderAt("\\Local\\Bass"), into(made)));
    EXPECT_EQ(made, (std::vector<fs::path>{in("Bass/Lead 2.qmp")}));
    EXPECT_EQ(pathOf("Lead 2").getText(), "\\Local\\Bass");

    ASSERT_TRUE(list->copyItemsToFolder({in("Keys/Soft/")}, folderAt("\\Local\\Keys"), nullptr));
    EXPECT_TRUE(fs::exists(in("Keys/Soft 2/Deep.qmp"))) << "a trailing separator names the folder";

    EXPECT_FALSE(list->moveItemsToFolder({in("Bass/Lead.qmp")}, folderAt("\\Local\\Bass")));
    EXPECT_FALSE(list->moveItemsToFolder({in("Keys/Soft/.")}, folderAt("\\Local\\Keys")));
    answerAll();
    EXPECT_TRUE(dialogs.asks.empty());
    EXPECT_TRUE(fs::exists(in("Bass/Lead.qmp")));
    EXPECT_FALSE(fs::exists(in("Bass/Lead 3.qmp")));
    EXPECT_TRUE(fs::exists(in("Keys/Soft/Deep.qmp")));
}

TEST_F(TransferTest, AMovedPresetKeepsItsIdAndTagsACopyGetsANewIdAndItsSourcesMark)
{
    const int64_t one = idOf("One");
    const int64_t two = idOf("Two");
    ASSERT_GE(one, 0);
    const int64_t tags = impl().countCategoryTags(one);
    ASSERT_GT(tags, 0);
    impl().setFavourite(two, 2);

    ASSERT_TRUE(list->moveItemsToFolder({in("Pad/One.qmp")}, folderAt("\\Local\\Keys")));
    EXPECT_EQ(idOf("One"), one);
    EXPECT_EQ(pathOf("One").getText(), "\\Local\\Keys");
    EXPECT_EQ(impl().countCategoryTags(one), tags);
    EXPECT_EQ(impl().getBank(1, one), "Zed");
    EXPECT_TRUE(fs::exists(in("Keys/One.qmp")));
    EXPECT_FALSE(fs::exists(in("Pad/One.qmp")));

    ASSERT_TRUE(list->copyItemsToFolder({in("Pad/Two.qmp")}, folderAt("\\Local\\Keys"), nullptr));
    const std::vector<int64_t> twos = impl().findPresetIDs("Two", ".qmp");
    ASSERT_EQ(twos.size(), 2u);
    const int64_t copy = twos[0] == two ? twos[1] : twos[0];
    EXPECT_EQ(impl().getFavourite(copy), std::make_pair(int32_t(2), true));
    EXPECT_EQ(impl().getPresetPath(copy).getText(), "\\Local\\Keys");
    EXPECT_EQ(impl().getPresetPath(two).getText(), "\\Local\\Pad");
}

TEST_F(TransferTest, KeepBothOnAMoveRenamesTheEntryAndAFolderMoveCarriesItsPresetsAndBecomesCurrent)
{
    const int64_t lead = idOf("Lead");
    writeFile(in("Keys/Lead.qmp"));
    dialogs.choose(1);
    EXPECT_FALSE(list->moveItemsToFolder({in("Bass/Lead.qmp")}, folderAt("\\Local\\Keys")));
    answerAll();
    EXPECT_TRUE(fs::exists(in("Keys/Lead 2.qmp")));
    ASSERT_EQ(impl().findPresetIDs("Lead 2", ".qmp"), (std::vector<int64_t>{lead}));
    EXPECT_EQ(impl().getPresetPath(lead).getText(), "\\Local\\Keys");

    const int64_t deep = idOf("Deep");
    ASSERT_TRUE(list->moveItemsToFolder({in("Keys/Soft")}, folderAt("\\Local\\Pad")));
    EXPECT_EQ(idOf("Deep"), deep);
    EXPECT_EQ(pathOf("Deep").getText(), "\\Local\\Pad\\Soft");
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Local\\Pad\\Soft");
    EXPECT_EQ(folderAt("\\Local\\Keys\\Soft"), nullptr);

    ASSERT_TRUE(list->moveItemsToFolder({outside / "Keys"}, folderAt("\\Local\\Pad")));
    EXPECT_EQ(pathOf("Fresh").getText(), "\\Local\\Pad\\Keys") << "a folder from outside is scanned in";
}

TEST_F(TransferTest, ReplaceSendsTheFolderToTheTrashFirstAndThePreviousVisibleFolderBecomesCurrent)
{
    PresetFileFolder* keys = folderAt("\\Local\\Keys");
    list->setCurrentFolder(folderAt("\\Local\\Keys\\Soft"), false);
    dialogs.choose(0); // "Replace"
    EXPECT_FALSE(list->copyItemsToFolder({outside / "Soft"}, keys, nullptr));
    answerAll();
    EXPECT_EQ(trashed(), (std::vector<std::string>{"Soft"}));
    EXPECT_TRUE(fs::exists(in("Keys/Soft/New.qmp")));
    EXPECT_FALSE(fs::exists(in("Keys/Soft/Deep.qmp")));
    EXPECT_EQ(idOf("Deep"), -1) << "the replaced folder's presets left the database";
    EXPECT_EQ(pathOf("New").getText(), "\\Local\\Keys\\Soft");
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Local\\Keys");

    dialogs.choose(0);
    EXPECT_FALSE(list->moveItemsToFolder({outside / "Bass.qmp"}, folderAt("\\Local\\Bass")));
    answerAll();
    EXPECT_EQ(readFile(in("Bass/Bass.qmp")), presetWith("Outsider", ""));
    EXPECT_FALSE(fs::exists(outside / "Bass.qmp"));
    const std::vector<int64_t> now = impl().findPresetIDs("Bass", ".qmp");
    ASSERT_EQ(now.size(), 1u) << "the replaced preset's row went, the moved file came in";
    EXPECT_EQ(impl().getBank(1, now[0]), "Outsider");
}

TEST_F(TransferTest, SkipLeavesTheConflictingItemsWhereTheyAreAndTransfersTheOthers)
{
    const fs::path keys = in("Keys");
    TransferList copies(*list);
    copies.collect({outside / "Soft", outside / "Bass.qmp"}, keys);
    ASSERT_TRUE(copies.copyAll(choiceSkip));
    EXPECT_FALSE(fs::exists(in("Keys/Soft/New.qmp"))) << "the existing Soft is left alone";
    EXPECT_TRUE(fs::exists(in("Keys/Soft/Deep.qmp")));
    EXPECT_FALSE(fs::exists(in("Keys/Soft 2")));
    EXPECT_EQ(readFile(in("Keys/Bass.qmp")), presetWith("Outsider", ""));
    EXPECT_TRUE(trashed().empty());

    fs::remove(in("Keys/Bass.qmp"));
    TransferList moves(*list);
    moves.collect({outside / "Soft", outside / "Lead.qmp"}, keys);
    ASSERT_TRUE(moves.moveAll(choiceSkip));
    EXPECT_TRUE(fs::exists(outside / "Soft/New.qmp")) << "a skipped folder stays at its source";
    EXPECT_TRUE(fs::exists(in("Keys/Lead.qmp")));
    EXPECT_FALSE(fs::exists(outside / "Lead.qmp"));
    EXPECT_EQ(impl().findPresetIDs("Lead", ".qmp").size(), 2u) << "the moved preset came into the database";

    TransferList onlyConflicts(*list);
    onlyConflicts.collect({outside / "Soft"}, keys);
    EXPECT_FALSE(onlyConflicts.copyAll(choiceSkip)) << "nothing left to transfer";
}

TEST_F(TransferTest, AReplaceTheTrashRefusesKeepsTheTargetItsRowsAndItsFolder)
{
    // A file where the trash folder would be: nothing can go to the trash.
    fs::create_directories(tmp / "home/.local/share");
    writeFile(tmp / "home/.local/share/Trash", "not a folder");
    EXPECT_FALSE(list->removeExistingTarget(in("Keys/Soft")));
    EXPECT_FALSE(list->removeExistingTarget(in("Bass/Bass.qmp")));

    dialogs.choose(0);
    EXPECT_FALSE(list->copyItemsToFolder({outside / "Soft"}, folderAt("\\Local\\Keys"), nullptr));
    answerAll();
    dialogs.choose(0);
    EXPECT_FALSE(list->moveItemsToFolder({outside / "Bass.qmp"}, folderAt("\\Local\\Bass")));
    answerAll();
    EXPECT_TRUE(fs::exists(in("Keys/Soft/Deep.qmp")));
    EXPECT_NE(idOf("Deep"), -1);
    EXPECT_NE(folderAt("\\Local\\Keys\\Soft"), nullptr);
    EXPECT_EQ(readFile(in("Bass/Bass.qmp")), presetWith("", "")) << "nothing is overwritten";
    EXPECT_TRUE(fs::exists(outside / "Bass.qmp"));
    EXPECT_EQ(viewMan.boxes.size(), 2u) << "each refused replace is shown";
}

TEST_F(TransferTest, AFailingCopyStopsTheDropAndKeepsWhatWasCopiedRegistered)
{
    fs::create_symlink(outside / "missing.qmp", outside / "Broken.qmp");
    EXPECT_TRUE(list->copyItemsToFolder({outside / "Lead.qmp", outside / "Broken.qmp", outside / "Bass.qmp"},
                                        folderAt("\\Local\\Keys"), nullptr));
    const std::vector<int64_t> leads = impl().findPresetIDs("Lead", ".qmp");
    EXPECT_EQ(leads.size(), 2u) << "the copy made before the failure is registered";
    EXPECT_FALSE(fs::exists(in("Keys/Bass.qmp"))) << "the drop stopped at the failure";
    answerAll();
    ASSERT_EQ(viewMan.boxes.size(), 1u);
    EXPECT_EQ(viewMan.boxes[0].substr(0, 11), "Copy Error|");
}

TEST_F(TransferTest, WithoutADatabaseFilesAndFoldersAreCopiedWhole)
{
    database->removeDelegate(list.get());
    list->setDatabase(nullptr);
    dialogs.choose(1);
    std::vector<fs::path> made;
    EXPECT_FALSE(list->copyItemsToFolder({outside / "Soft", outside / "Lead.qmp"}, folderAt("\\Local\\Keys"),
                                         into(made)));
    answerAll();
    EXPECT_EQ(made, (std::vector<fs::path>{in("Keys/Soft 2"), in("Keys/Lead.qmp")}));
    EXPECT_TRUE(fs::exists(in("Keys/Soft 2/New.qmp")));
    EXPECT_TRUE(list->addFilesToDatabase({in("Keys/Lead.qmp")}) == false) << "no ready database";
}

TEST_F(TransferTest, ImportedFilesAreRegisteredWithTheirOriginsMarksAndKnownOnesReadAgain)
{
    const int64_t two = idOf("Two");
    impl().setFavourite(two, 3);
    writeFile(in("Keys/Two.qmp"), presetWith("", "A"));
    writeFile(in("Keys/._Two.qmp"));
    writeFile(in("Keys/Readme.txt"), "text");
    writeFile(in("Pad/One.qmp"), presetWith("Ann", "A"));
    list->addImportedFiles(
        {in("Keys/Two.qmp"), in("Keys/._Two.qmp"), in("Keys/Readme.txt"), in("Pad/One.qmp")},
        {{in("Pad/Two.qmp"), true}, {}, {}, {}});
    const std::vector<int64_t> twos = impl().findPresetIDs("Two", ".qmp");
    ASSERT_EQ(twos.size(), 2u);
    const int64_t imported = twos[0] == two ? twos[1] : twos[0];
    EXPECT_EQ(impl().getFavourite(imported), std::make_pair(int32_t(3), true));
    EXPECT_EQ(impl().getBank(1, idOf("One")), "Ann") << "a known file is read again";

    writeFile(in("Keys/Deeper/Three.qmp"));
    writeFile(in("Keys/Four.qmp"));
    ASSERT_TRUE(list->addFilesToDatabase({in("Keys/Deeper"), in("Keys/Four.qmp")}));
    EXPECT_EQ(pathOf("Three").getText(), "\\Local\\Keys\\Deeper");
    EXPECT_EQ(pathOf("Four").getText(), "\\Local\\Keys");
    EXPECT_TRUE(impl().findPresetIDs("._Two", ".qmp").empty());
}
