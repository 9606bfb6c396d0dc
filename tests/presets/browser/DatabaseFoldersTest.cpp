// The folders that read the preset database: directories by their browser path, and the author and bank
// values below the display root with their drops, renames and removals.
#include "DatabaseFoldersFixture.h"

#include "presets/browser/DraggedFolderPresets.h"

using namespace browser_fixture;

namespace
{
class DatabaseFoldersTest : public DatabaseFoldersFixture
{
  protected:
    // Pad: One (Zed, bank A), Two (bank A); Pads: Three (Bob, B), Four (adam, B); [x]: Five (O'Brien,
    // B); Bob's: Six; Keys/Soft: Deep. The generated Bass presets have neither author nor bank.
    void SetUp() override
    {
        DatabaseFoldersFixture::SetUp();
        makeTree({{"Local/Pad/One.qmp", presetWith("Zed", "A")},
                  {"Local/Pad/Two.qmp", presetWith("", "A")},
                  {"Local/Pads/Three.qmp", presetWith("Bob", "B")},
                  {"Local/Pads/Four.qmp", presetWith("adam", "B")},
                  {"Local/[x]/Five.qmp", presetWith("", "B")},
                  {"Local/Bob's/Six.qmp", presetWith("", "")},
                  {"Local/Keys/Soft/Deep.qmp", presetWith("", "")}});
        // An apostrophe in the meta block would be escaped; the row holds it as typed.
        impl().setPresetField(idOf("Five"), 1, "O'Brien");
        authors->presetFieldChanged(1);
    }
    std::vector<std::string> fileNames(const std::vector<fs::path>& paths)
    {
        std::vector<std::string> names;
        for (const fs::path& path : paths)
            names.push_back(path.filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};
} // namespace

TEST_F(DatabaseFoldersTest, ADatabaseFolderListsTheRowsOfItsOwnDirectoryInNaturalOrder)
{
    EXPECT_EQ(presetNames(folderAt("\\Local\\Bass")), (std::vector<std::string>{"Lead", "Pad 2", "Pad 10"}));
    EXPECT_EQ(folderAt("\\Local\\Bass")->countPresets(), 3);
    EXPECT_EQ(presetNames(folderAt("\\Local\\Bob's")), (std::vector<std::string>{"Six"}))
        << "a quote is bound";
    EXPECT_EQ(presetNames(folderAt("\\Local\\Keys")), (std::vector<std::string>{}))
        << "Deep is one level down";
    EXPECT_EQ(presetNames(folderAt("\\Local\\Keys\\Soft")), (std::vector<std::string>{"Deep"}));

    // The tree came from the directory cache; the disk gives the same one.
    const std::vector<std::string> fromCache = childNames(dbLocal);
    EXPECT_EQ(fromCache.size(), 6u);
    dbLocal->scanSubFolders();
    EXPECT_EQ(childNames(dbLocal), fromCache);
    EXPECT_EQ(childNames(folderAt("\\Local\\Keys")), (std::vector<std::string>{"Soft"}));
    EXPECT_EQ(presetNames(folderAt("\\Local\\Keys\\Soft")), (std::vector<std::string>{"Deep"}));

    fs::remove_all(library / "Local/Pad");
    EXPECT_TRUE(presetNames(folderAt("\\Local\\Pad")).empty()) << "a vanished directory lists nothing";
    EXPECT_TRUE(list->folderListRefreshRequested);
}

TEST_F(DatabaseFoldersTest, ValueFoldersAreTheValuesBelowTheDisplayRootInNoCaseOrder)
{
    const struct
    {
        const char* displayRoot;
        std::vector<std::string> authors;
        int32_t withoutAuthor;
    } cases[] = {
        {"\\", {"adam", "Bob", "O'Brien", "Zed", "[no Author]"}, 6},
        {"\\Local\\Pad", {"Zed", "[no Author]"}, 1}, // not the authors of \Local\Pads
        {"\\Local\\[x]", {"O'Brien", "[no Author]"}, 0},
    };
    for (const auto& c : cases)
    {
        list->setDisplayRootFolder(std::string(c.displayRoot) == "\\" ? list->getRootFolder()
                                                                      : folderAt(c.displayRoot));
        EXPECT_EQ(childNames(authors), c.authors) << c.displayRoot;
        EXPECT_EQ(child(authors, "[no Author]")->countPresets(), c.withoutAuthor) << c.displayRoot;
    }
    EXPECT_EQ(presetNames(child(authors, "O'Brien")), (std::vector<std::string>{"Five"}));
    EXPECT_EQ(child(authors, "O'Brien")->countPresets(), 1);
    EXPECT_EQ(childNames(banks), (std::vector<std::string>{"B", "[no Bank]"}));
}

TEST_F(DatabaseFoldersTest, ARebuildAfterARescanKeepsTheFoldersOfValuesStillFound)
{
    PresetFolder* bob = child(authors, "Bob");
    bob->setExpanded(true);
    database->removeDelegate(list.get()); // the folders alone, without the list's expansion level
    rescan();
    authors->databaseReloaded();
    EXPECT_EQ(child(authors, "Bob"), bob);
    EXPECT_TRUE(bob->isExpanded());
    EXPECT_EQ(child(authors, "O'Brien"), nullptr) << "the rescan read Five's file, which names no author";
}

TEST_F(DatabaseFoldersTest, ABankFolderDroppedOnAnotherOfTheSameManagerViewMergesIntoIt)
{
    FolderDragStandIn view(list.get());
    PresetFolder* bankA = child(banks, "A");
    PresetFolder* bankB = child(banks, "B");

    TestDrag onItsParent;
    EXPECT_EQ(banks->getDropFeedback(onItsParent.fromManager(view, bankA).session()).message, "Not Allowed");

    ModulePresetList other(viewMan, viewMan, "ZOF2", "Presets", "main", PresetListPlugin);
    FolderDragStandIn otherView(&other);
    TestDrag fromOtherList;
    EXPECT_EQ(bankB->getDropFeedback(fromOtherList.fromManager(otherView, bankA).session()).code, 0);

    TestDrag drag;
    const ZQ_DragDrop::Feedback feedback = bankB->getDropFeedback(drag.fromManager(view, bankA).session());
    EXPECT_EQ(feedback.message, "Merge Bank 'A' with 'B'");
    EXPECT_EQ(feedback.code, 1);
    EXPECT_EQ(feedback.operation, ZQ_DragDrop::MoveInto);

    EXPECT_TRUE(bankB->acceptDrop(drag.session()));
    view.endDrag();
    EXPECT_EQ(field("bank", "One"), "B");
    EXPECT_EQ(field("bank", "Two"), "B");
    EXPECT_NE(readFile(library / "Local/Pad/One.qmp").find("Bank:\n'B'"), std::string::npos);
    EXPECT_EQ(child(banks, "A"), nullptr);
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Bank\\B");
}

TEST_F(DatabaseFoldersTest, PresetsDroppedOnAValueFolderProposeItsValue)
{
    const struct
    {
        const char* target;
        std::vector<const char*> files;
        int32_t code;
        const char* message;
        const char* insert;
    } cases[] = {
        {"[no Author]", {"Pad/Two.qmp", "Bass/Lead.qmp"}, 0, "Not Allowed", ""}, // none has an author
        {"[no Author]", {"Pad/One.qmp", "Pad/Two.qmp"}, 1, "Remove Author", "[no Author]"},
        {"Zed", {"Pad/Two.qmp", "Bass/Lead.qmp", "Bass/Notes.txt"}, 2, "Change Author To %1", "Zed"},
    };
    for (const auto& c : cases)
    {
        std::vector<fs::path> files;
        for (const char* file : c.files)
            files.push_back(library / "Local" / file);
        TestDrag drag;
        const ZQ_DragDrop::Feedback feedback =
            child(authors, c.target)
                ->getDropFeedback(drag.withFiles(ZQ_Clipboard::kTypePluginPreset, files).session());
        EXPECT_EQ(feedback.code, c.code) << c.target << " " << c.files.front();
        EXPECT_EQ(feedback.message, c.message) << c.target;
        EXPECT_EQ(feedback.insert, c.insert) << c.target;
    }

    TestDrag drag;
    EXPECT_TRUE(
        child(authors, "Zed")
            ->acceptDrop(
                drag.withFiles(ZQ_Clipboard::kTypePluginPreset, {library / "Local/Pad/Two.qmp"}).session()));
    answerAll();
    EXPECT_TRUE(dialogs.asks.empty()) << "a value folder's drop asks nothing";
    EXPECT_EQ(field("author", "Two"), "Zed");
}

TEST_F(DatabaseFoldersTest, TheRemoveActionEmptiesTheFieldOfQmpPresetsAndTheCurrentPresetsText)
{
    const struct
    {
        bool bank;
        const char* value;
        const char* action;
        const char* column;
        const char* key;
    } cases[] = {
        {true, "A", "Remove Presets from Bank", "bank", "MetaB"},
        {false, "Zed", "Remove Author from Presets", "author", "MetaA"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.action);
        PresetMetaParentFolder* parentFolder = c.bank ? banks : authors;
        // Two passes as another format: its file name is no ".qmp" one.
        impl().getConnection().execute(
            "UPDATE main.presets SET format=4, bank='A', author='Zed' WHERE name='Two';");
        parentFolder->rebuildValueFolders();
        list->setCurrentPreset("One", ".qmp", idOf("One"));
        setCoreText(c.key, "was set");
        PresetFolder* folder = child(parentFolder, c.value);
        ASSERT_NE(folder, nullptr);
        EXPECT_EQ(folder->getDeleteActionName(), std::string(c.action));
        folder->performAction(c.action, {});
        EXPECT_EQ(field(c.column, "One"), "");
        EXPECT_EQ(impl().getBank(c.bank ? 7 : 1, impl().findPresetIDs("Two", ".fxp").at(0)), c.value);
        EXPECT_EQ(coreText(c.key), "");
        EXPECT_EQ(child(parentFolder, c.value), folder) << "Two keeps the value";
    }
    EXPECT_EQ(readFile(library / "Local/Pad/One.qmp").find("Bank:"), std::string::npos);
    EXPECT_EQ(readFile(library / "Local/Pad/One.qmp").find("Author:"), std::string::npos);
}

TEST_F(DatabaseFoldersTest, ANameWithASlashIsRefusedBeforeAnyChange)
{
    TestDrag drag;
    ASSERT_TRUE(authors->acceptDrop(
        drag.withFiles(ZQ_Clipboard::kTypePluginPreset, {library / "Local/Pad/Two.qmp"}).session()));
    EXPECT_EQ(authors->getValueList(), (std::vector<std::string>{(library / "Local/Pad/Two.qmp").string()}));
    for (const char* name : {"A/B", "A\\B"})
    {
        dialogs.boxes.clear();
        child(authors, "Zed")->rename(&viewMan, name);
        authors->performAction("New Author...", {name});
        answerAll();
        ASSERT_EQ(dialogs.boxes.size(), 2u) << name;
        EXPECT_EQ(dialogs.boxes[0].caption, "Invalid Characters");
        EXPECT_EQ(dialogs.boxes[0].text, "Name can't include / or \\ characters.\n");
        EXPECT_EQ(field("author", "One"), "Zed");
        EXPECT_EQ(field("author", "Two"), "");
    }

    authors->performAction("New Author...", {" Eve "});
    EXPECT_EQ(field("author", "Two"), "Eve") << "trimmed, as every typed name";
    child(authors, "Zed")->rename(&viewMan, "Max");
    EXPECT_EQ(field("author", "One"), "Max");
    EXPECT_EQ(childNames(authors),
              (std::vector<std::string>{"adam", "Bob", "Eve", "Max", "O'Brien", "[no Author]"}));
}

TEST_F(DatabaseFoldersTest, WithoutAUsableDatabaseTheFoldersCountAndListNothing)
{
    database->removeDelegate(list.get());
    const std::shared_ptr<ZQ_Presets::Database> notSetUp = std::make_shared<ZQ_Presets::Database>(":memory:");
    for (const std::shared_ptr<ZQ_Presets::Database>& unusable :
         {std::shared_ptr<ZQ_Presets::Database>(), notSetUp})
    {
        list->setDatabase(unusable);
        for (PresetFolder* folder : {folderAt("\\Local\\Bass"), child(authors, "Zed"), child(banks, "B")})
        {
            EXPECT_EQ(folder->countPresets(), 0) << folder->getName();
            EXPECT_TRUE(folder->getPresets().empty()) << folder->getName();
        }
        authors->rebuildValueFolders();
        EXPECT_EQ(childNames(authors).size(), 5u) << "the folders stay until the database is back";
    }
    list->setDatabase(nullptr);
}

TEST_F(DatabaseFoldersTest, ADraggedFolderStandsForItsPresetsAndThoseOfItsDirectChildren)
{
    FolderDragStandIn view(list.get());
    const struct
    {
        const char* folder;
        std::vector<std::string> files;
    } cases[] = {
        {"\\Local\\Keys", {"Deep.qmp"}},
        {"\\Local\\Pad", {"One.qmp", "Two.qmp"}},
        // The children's presets, not those of Keys/Soft below them.
        {"\\Local",
         {"Five.qmp", "Four.qmp", "Lead.qmp", "One.qmp", "Pad 10.qmp", "Pad 2.qmp", "Six.qmp", "Three.qmp",
          "Two.qmp"}},
    };
    for (const auto& c : cases)
    {
        TestDrag drag;
        EXPECT_EQ(fileNames(collectDraggedFolderPresetPaths(
                      drag.fromManager(view, folderAt(c.folder)).session(), list.get())),
                  c.files)
            << c.folder;
    }
    EXPECT_EQ(fileNames(collectDraggedFolderPresetPaths(TestDrag().fromManager(view, nullptr).session(),
                                                        list.get())),
              (std::vector<std::string>{}))
        << "presets, not a folder, are dragged";
    ModulePresetList other(viewMan, viewMan, "ZOF2", "Presets", "main", PresetListPlugin);
    EXPECT_TRUE(collectDraggedFolderPresetPaths(
                    TestDrag().fromManager(view, folderAt("\\Local\\Pad")).session(), &other)
                    .empty());
}
