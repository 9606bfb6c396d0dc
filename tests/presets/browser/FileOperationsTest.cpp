// Renaming presets and folders, creating and deleting folders, duplicating presets and forgetting files
// a drag moved away, on the database-backed "Presets" list.
#include "LibraryListFixture.h"

using namespace browser_fixture;

namespace
{
const std::string bassPreset = presetWith("Ann", "Factory");

class FileOperationsTest : public LibraryListFixture
{
  protected:
    // Local/Bass (Bass, Lead, Pad 10, Pad 2), Local/Bass/Soft (Deep), Local/Bass2 (Other), Local/Keys (Pad).
    void SetUp() override
    {
        LibraryListFixture::SetUp();
        makeLibrary({{"Local/Bass/Bass.qmp", bassPreset},
                     {"Local/Bass/Soft/Deep.qmp", presetWith("", "")},
                     {"Local/Bass2/Other.qmp", presetWith("", "")},
                     {"Local/Keys/Pad.qmp", presetWith("", "")}});
    }
    std::string presetPath(const char* name) { return impl().getPresetPath(idOf(name)).getText(); }
};

struct PresetRenameCase
{
    const char* what;
    std::string typed;
    const char* otherFile; // written before the rename, when given
    bool result;
    std::string box;
    std::string fileAfter; // the preset's file name afterwards
};

void PrintTo(const PresetRenameCase& c, std::ostream* out)
{
    *out << c.what;
}

class PresetRenameTest : public FileOperationsTest, public testing::WithParamInterface<PresetRenameCase>
{
};

// maxNameLength is 32 here: "PFile" holds the longest name with its extension.
const std::string longName(31, 'x');
const PresetRenameCase presetRenames[] = {
    {"letter case only", "bass", nullptr, true, "", "bass.qmp"},
    {"onto another preset", "Lead", nullptr, true,
     "Rename Preset Error|Can not rename preset from 'Bass.qmp' to 'Lead'. Preset already exists.",
     "Bass.qmp"},
    {"onto another file differing in letter case only", "bass", "Local/Bass/bass.qmp", true,
     "Rename Preset Error|Can not rename preset from 'Bass.qmp' to 'bass'. Preset already exists.",
     "Bass.qmp"},
    {"its own name", "Bass", nullptr, false, "", "Bass.qmp"},
    {"blanks around the name", "  Keys \t", nullptr, true, "", "Keys.qmp"},
    {"an equals sign", "Bass=2", nullptr, false, "Renaming preset failed|The name 'Bass=2' can't be used.",
     "Bass.qmp"},
    {"a colon", "Bass:2", nullptr, false, "Renaming preset failed|The name 'Bass:2' can't be used.",
     "Bass.qmp"},
    {"only blanks", "   ", nullptr, false, "Renaming preset failed|The name '   ' can't be used.",
     "Bass.qmp"},
    {"maxNameLength - 1 bytes after trimming", " " + longName + " ", nullptr, true, "", longName + ".qmp"},
    {"maxNameLength bytes", longName + "y", nullptr, false,
     "Renaming preset failed|The name '" + longName +
         "y' is too long. A maximum of 31 characters are allowed.",
     "Bass.qmp"},
};
} // namespace

TEST_P(PresetRenameTest, RenamesTheFileAndItsEntryOrRefusesWithItsBox)
{
    const PresetRenameCase& c = GetParam();
    if (c.otherFile) writeFile(in(c.otherFile), "other");
    list->maxNameLength = 32;
    const int64_t bass = idOf("Bass");
    showFolder("\\Local\\Bass");
    list->setCurrentPreset("Bass", ".qmp", bass);
    setCoreText("PFile", "Bass.qmp");
    PresetListItem* item = itemNamed("Bass");
    ASSERT_NE(item, nullptr);
    list->selectItem(item, 0);

    EXPECT_EQ(list->renamePreset(item, c.typed), c.result);
    answerAll();
    EXPECT_EQ(viewMan.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    const fs::path after = in("Local/Bass") / c.fileAfter;
    EXPECT_EQ(readFile(after), bassPreset);
    EXPECT_EQ(fs::exists(in("Local/Bass/Bass.qmp")), c.fileAfter == "Bass.qmp");
    if (c.otherFile)
    {
        EXPECT_EQ(readFile(in(c.otherFile)), "other");
    }
    const std::string stem = fs::path(c.fileAfter).stem().string();
    EXPECT_EQ(impl().getPresetRecord(bass)->name, stem) << "the entry keeps its presetID";
    EXPECT_EQ(std::string(list->getCurrentPresetName()), stem);
    EXPECT_EQ(coreText("PFile"), c.fileAfter);
    EXPECT_EQ(list->getSelection(), std::vector<fs::path>{after});
}

INSTANTIATE_TEST_SUITE_P(FileOperations, PresetRenameTest, testing::ValuesIn(presetRenames),
                         [](const testing::TestParamInfo<PresetRenameCase>& info)
                         {
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST_F(FileOperationsTest, AFolderRenameMovesItsPresetsAndTheCurrentFolderFollowsInsideIt)
{
    const struct
    {
        const char* current;
        const char* typed;
        bool result;
        std::string box;
        const char* renamed; // where Bass is afterwards
        const char* currentAfter;
    } cases[] = {
        {"\\Local\\Bass", "Keys2", true, "", "\\Local\\Keys2", "\\Local\\Keys2"},
        {"\\Local\\Keys2\\Soft", "Bass", true, "", "\\Local\\Bass", "\\Local\\Bass\\Soft"},
        {"\\Local\\Bass2", "Keys2", true, "", "\\Local\\Keys2", "\\Local\\Bass2"},
        {"\\Local\\Keys2", "Bass2", true,
         "Rename Preset Folder Error|Can not rename folder from 'Keys2' to 'Bass2'. Folder already exists.",
         "\\Local\\Keys2", "\\Local\\Keys2"},
        {"\\Local\\Keys2", " bass2 ", true, "", "\\Local\\bass2", "\\Local\\bass2"},
        {"\\Local\\bass2", "a|b", false, "Renaming folder failed|The name 'a|b' can't be used.",
         "\\Local\\bass2", "\\Local\\bass2"},
        {"\\Local\\bass2", "bass2", false, "", "\\Local\\bass2", "\\Local\\bass2"},
    };
    const char* at = "\\Local\\Bass";
    for (const auto& c : cases)
    {
        viewMan.boxes.clear();
        showFolder(c.current);
        ASSERT_NE(folderAt(at), nullptr) << c.typed;
        EXPECT_EQ(list->renameFolder(folderAt(at), c.typed), c.result) << c.typed;
        answerAll();
        EXPECT_EQ(viewMan.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box})
            << c.typed;
        EXPECT_EQ(list->getCurrentFolderPath().getText(), c.currentAfter) << c.typed;
        EXPECT_NE(folderAt(c.renamed), nullptr) << c.typed;
        EXPECT_EQ(presetPath("Bass"), c.renamed) << c.typed;
        EXPECT_EQ(presetPath("Deep"), std::string(c.renamed) + "\\Soft") << c.typed;
        EXPECT_EQ(presetPath("Other"), "\\Local\\Bass2") << c.typed;
        at = c.renamed;
    }
    EXPECT_TRUE(fs::exists(in("Local/bass2/Soft/Deep.qmp")));
    EXPECT_TRUE(fs::exists(in("Local/Bass2/Other.qmp")));
}

TEST_F(FileOperationsTest, ANewFolderBecomesCurrentUnlessItsNameIsTakenOrRefused)
{
    fs::create_directories(in("Local/Bass/New"));
    const struct
    {
        const char* typed;
        std::string box;
        const char* made; // the new folder's path, null when none
    } cases[] = {
        {"New", "Create Folder Error|Folder 'New' already exists.", nullptr},
        {"new", "", "\\Local\\Bass\\new"},
        {"Fresh", "", "\\Local\\Bass\\Fresh"},
        {"a:b", "Creating folder failed|The name 'a:b' can't be used.", nullptr},
        {" \t", "Creating folder failed|The name ' \t' can't be used.", nullptr},
    };
    for (const auto& c : cases)
    {
        viewMan.boxes.clear();
        showFolder("\\Local\\Bass2");
        PresetFileFolder* made = list->createFolder(folderAt("\\Local\\Bass"), c.typed);
        answerAll();
        EXPECT_EQ(viewMan.boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box})
            << c.typed;
        if (!c.made)
        {
            EXPECT_EQ(made, nullptr) << c.typed;
            EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Local\\Bass2") << c.typed;
            continue;
        }
        ASSERT_NE(made, nullptr) << c.typed;
        EXPECT_EQ(made->getPath().getText(), c.made);
        EXPECT_EQ(made, folderAt(c.made));
        EXPECT_EQ(list->getCurrentFolderPath().getText(), c.made);
        EXPECT_TRUE(fs::is_directory(in("Local/Bass") / c.typed));
    }
    EXPECT_EQ(childNames(folderAt("\\Local\\Bass")).size(), 4u) << "Fresh, new, New and Soft";
}

TEST_F(FileOperationsTest, DeletingTheCurrentFolderTrashesItAndMakesThePreviousVisibleOneCurrent)
{
    showFolder("\\Local\\Bass\\Soft"); // Bass is open
    showFolder("\\Local\\Bass2");
    ASSERT_TRUE(list->deleteFolder(folderAt("\\Local\\Bass2"), false));
    EXPECT_EQ(trashed(), std::vector<std::string>{"Bass2"});
    EXPECT_EQ(idOf("Other"), -1) << "its presets left the database";
    EXPECT_EQ(folderAt("\\Local\\Bass2"), nullptr);
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Local\\Bass\\Soft") << "the previous visible folder";

    // The first child's previous folder is its parent.
    ASSERT_TRUE(list->deleteFolder(folderAt("\\Local\\Bass\\Soft"), false));
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Local\\Bass");
    EXPECT_EQ(idOf("Deep"), -1);
    EXPECT_NE(idOf("Bass"), -1);
}

TEST_F(FileOperationsTest, AFolderTheTrashRefusesStaysWithItsPresetsAndItsRow)
{
    refuseTrash();
    showFolder("\\Local\\Bass\\Soft");
    EXPECT_FALSE(list->deleteFolder(folderAt("\\Local\\Bass\\Soft"), false));
    answerAll();
    ASSERT_EQ(viewMan.boxes.size(), 1u);
    EXPECT_EQ(viewMan.boxes[0], "Delete Folder Error|" + in("Local/Bass/Soft").string() +
                                    " could not be moved to the trash and stays as it is.");
    EXPECT_TRUE(fs::exists(in("Local/Bass/Soft/Deep.qmp")));
    EXPECT_NE(idOf("Deep"), -1);
    EXPECT_NE(folderAt("\\Local\\Bass\\Soft"), nullptr);
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Local\\Bass\\Soft");
}

TEST_F(FileOperationsTest, WithoutANeighbourTheCurrentFolderIsNotDeleted)
{
    // A list of one empty folder, without a database.
    database->removeDelegate(list.get());
    list->setDatabase(nullptr);
    PresetRootFolder* root = list->getRootFolder();
    while (root->getChildCount())
        root->removeChild(root->firstChild());
    fs::create_directories(in("Solo"));
    auto* solo =
        static_cast<PresetFileFolder*>(root->addChild(std::make_unique<PresetFSFolder>("Solo", in("Solo"))));
    list->setCurrentFolder(solo, true);
    EXPECT_FALSE(list->deleteFolder(solo, false));
    EXPECT_TRUE(fs::is_directory(in("Solo")));
    EXPECT_TRUE(trashed().empty());
    EXPECT_EQ(root->getChildCount(), 1u);
}

TEST_F(FileOperationsTest, OnlyWhatADragMovedAwayLeavesTheDatabase)
{
    fs::rename(in("Local/Bass/Lead.qmp"), tmp / "Lead.qmp");
    const std::vector<fs::path> dragged{in("Local/Bass/Lead.qmp"), in("Local/Bass/Pad 2.qmp")};
    EXPECT_TRUE(list->forgetRemovedFiles(dragged, 0));
    EXPECT_EQ(idOf("Lead"), -1);
    EXPECT_NE(idOf("Pad 2"), -1) << "the file still present stays";
    EXPECT_FALSE(list->forgetRemovedFiles(dragged, 0)) << "nothing left to forget";

    showFolder("\\Local\\Bass2");
    fs::rename(in("Local/Bass2"), tmp / "Bass2");
    EXPECT_TRUE(list->forgetRemovedFiles({in("Local/Bass2"), in("Local/Keys")}, 1));
    EXPECT_EQ(folderAt("\\Local\\Bass2"), nullptr);
    EXPECT_EQ(idOf("Other"), -1);
    EXPECT_NE(folderAt("\\Local\\Keys"), nullptr) << "a folder still present stays";
    EXPECT_TRUE(trashed().empty()) << "nothing on disk is touched";
}

TEST_F(FileOperationsTest, DuplicatesTakeTheNextFreeNumbersAndTheFirstCopyIsLoaded)
{
    showFolder("\\Local\\Keys");
    for (const char* expected : {"Pad 2", "Pad 3"})
    {
        messages.received.clear();
        PresetListItem* pad = itemNamed("Pad");
        ASSERT_NE(pad, nullptr);
        ASSERT_TRUE(list->duplicatePresets({pad}));
        EXPECT_EQ(readFile(in("Local/Keys") / (std::string(expected) + ".qmp")), presetWith("", ""));
        EXPECT_EQ(folderOfFile(("Local/Keys/" + std::string(expected) + ".qmp").c_str()), "\\Local\\Keys");
        EXPECT_EQ(std::string(list->getCurrentPresetName()), expected) << "the copy is loaded";
        EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Local\\Keys");
        EXPECT_GE(messages.count(ZQ_Message_PresetSelectionChanged), 1);
    }
    EXPECT_FALSE(list->duplicatePresets({}));
}

TEST_F(FileOperationsTest, WithAlwaysSaveIntoUserFolderAFactoryCopyLandsInUserWithItsMark)
{
    list->option(PresetBrowserOptions::AlwaysSaveIntoUserFolder).set(true);
    impl().setFavourite(idOf("Pad"), 2);
    showFolder("\\Local\\Keys");
    ASSERT_TRUE(list->duplicatePresets({itemNamed("Pad")}));
    EXPECT_TRUE(fs::exists(in("User/Pad 2.qmp")));
    EXPECT_FALSE(fs::exists(in("Local/Keys/Pad 2.qmp")));
    EXPECT_EQ(folderOfFile("User/Pad 2.qmp"), "\\User");
    const std::optional<int64_t> copy = impl().findPresetByPath(in("User/Pad 2.qmp"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(impl().getFavourite(*copy), std::make_pair(2, true));
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\User") << "the copies' folder is shown";

    // Several presets of other folders: each copy in User under the next free name there.
    showFolder("\\Local\\Bass");
    ASSERT_TRUE(list->duplicatePresets({itemNamed("Pad 2"), itemNamed("Lead")}));
    EXPECT_TRUE(fs::exists(in("User/Pad 3.qmp")));
    EXPECT_TRUE(fs::exists(in("User/Lead 2.qmp")));
}

namespace
{
class FileOperationsWithoutDatabaseTest : public BrowserFixture
{
};
} // namespace

TEST_F(FileOperationsWithoutDatabaseTest, TheFilesTheTreeAndTheCurrentPresetFollow)
{
    makeList();
    list->option(PresetBrowserOptions::AlwaysSaveIntoUserFolder).set(false);
    list->setCurrentFolder(bass, true);
    list->setCurrentPreset("Lead", ".qmp", std::nullopt);
    const auto named = [this](const char* name) -> PresetListItem*
    {
        for (PresetListItem& item : list->getItems())
            if (item.record->name == name) return &item;
        return nullptr;
    };
    ASSERT_NE(named("Lead"), nullptr);
    EXPECT_TRUE(list->renamePreset(named("Lead"), "Solo"));
    EXPECT_TRUE(fs::exists(library / "Local/Bass/Solo.qmp"));
    EXPECT_EQ(std::string(list->getCurrentPresetName()), "Solo");

    ASSERT_NE(named("Solo"), nullptr);
    EXPECT_TRUE(list->duplicatePresets({named("Solo")}));
    EXPECT_TRUE(fs::exists(library / "Local/Bass/Solo 2.qmp"));
    EXPECT_NE(named("Solo 2"), nullptr) << "the folder lists the copy";

    PresetFileFolder* made =
        list->createFolder(list->getRootFolder()->findFolderByName("Bass", true), "Fresh");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(list->getCurrentFolderPath(), made->getPath());
    EXPECT_TRUE(fs::is_directory(library / "Local/Bass/Fresh"));
}
