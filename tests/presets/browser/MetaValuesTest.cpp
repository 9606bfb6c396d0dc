// Authors and banks of many presets changed through the "Presets" list: questions, database rows,
// the files' meta blocks and the list's places.
#include "BrowserFixture.h"

#include "presets/browser/PresetVirtualFolder.h"

using namespace browser_fixture;

namespace
{
std::string preset(const std::string& author, const std::string& bank)
{
    return "/*@Meta\n\nBank:\n'" + bank + "'\n\nAuthor:\n'" + author +
           "'\n\n*/\n#ZQ=ZOF2\n#cm=main\nvalue=1\n";
}

class MetaValuesTest : public ScannedLibraryFixture
{
  protected:
    // Local/Bass: Lead and Pad 2 by Tom, Pad 10 by Ann; Local/Keys: Bell by Tom; all of bank Factory.
    void SetUp() override
    {
        ScannedLibraryFixture::SetUp();
        makeLibrary({{"Local/Bass/Lead.qmp", preset("Tom", "Factory")},
                     {"Local/Bass/Pad 2.qmp", preset("Tom", "Factory")},
                     {"Local/Bass/Pad 10.qmp", preset("Ann", "Factory")},
                     {"Local/Keys/Bell.qmp", preset("Tom", "Factory")}});
    }
    int64_t rowsWith(const char* column, const std::string& value)
    {
        return database->getImpl().queryCountWithStrings(
            std::string("SELECT COUNT(*) FROM main.presets WHERE ") + column + "=?;", {value});
    }
    std::string fileOf(const char* relative) { return readFile(library / relative); }
};
} // namespace

TEST_F(MetaValuesTest, RenamingAnAuthorToOneThatExistsAsksAndMergesIntoOne)
{
    PresetFolder* tom = list->getRootFolder()->addChild(std::make_unique<PresetVirtualFolder>("Tom"));
    list->setCurrentFolder(tom, false);
    list->setCurrentPreset("Lead", ".qmp", idOf("Lead"));
    setCoreText("MetaA", "Tom");

    dialogs.choose(0);
    EXPECT_FALSE(list->renameMetaValue(1, "Tom", "Ann"));
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].title, "Same Author");
    EXPECT_EQ(dialogs.asks[0].message, "There is already a Author named 'Ann'.\nWhat to do?");
    EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Cancel", "Merge"}));
    EXPECT_EQ(rowsWith("author", "Tom"), 3) << "cancelled: nothing changed";

    dialogs.choose(1);
    EXPECT_FALSE(list->renameMetaValue(1, "Tom", "Ann")) << "renamed once answered";
    EXPECT_EQ(rowsWith("author", "Tom"), 3);
    answerAll();
    EXPECT_EQ(rowsWith("author", "Tom"), 0);
    EXPECT_EQ(rowsWith("author", "Ann"), 4);
    for (const char* file :
         {"Local/Bass/Lead.qmp", "Local/Bass/Pad 2.qmp", "Local/Bass/Pad 10.qmp", "Local/Keys/Bell.qmp"})
    {
        EXPECT_NE(fileOf(file).find("Author:\n'Ann'"), std::string::npos) << file;
        EXPECT_EQ(fileOf(file).find("Tom"), std::string::npos) << file;
    }
    EXPECT_EQ(list->getCurrentFolderPath().getText(), "\\Ann") << "the author folder's path follows";
    EXPECT_EQ(coreText("MetaA"), "Ann") << "the current preset's author text follows";

    // A full rescan builds the rows from the files again.
    ZQ_Presets::Database::Impl& impl = database->getImpl();
    ASSERT_TRUE(impl.startRescan(false, false, ZQ_Presets::fullScan));
    for (int tick = 0;
         tick < 6000 && (impl.isScanning() || impl.getReportedState() != ZQ_Presets::kStateReady); ++tick)
    {
        impl.timerCallback();
        usleep(10000);
    }
    EXPECT_EQ(rowsWith("author", "Tom"), 0);
    EXPECT_EQ(rowsWith("author", "Ann"), 4);
}

TEST_F(MetaValuesTest, ABankPartlyOutsideTheDisplayRootChangesEveryRowButOnlyTheFilesUnderIt)
{
    list->setDisplayRootFolder(bass);
    list->setCurrentPreset("Bell", ".qmp", idOf("Bell"));
    EXPECT_TRUE(list->renameMetaValue(7, "Factory", "Works"));
    answerAll();
    EXPECT_TRUE(dialogs.asks.empty()) << "no preset had the new name";
    EXPECT_EQ(rowsWith("bank", "Works"), 4);
    EXPECT_NE(fileOf("Local/Bass/Lead.qmp").find("Bank:\n'Works'"), std::string::npos);
    EXPECT_NE(fileOf("Local/Keys/Bell.qmp").find("Bank:\n'Factory'"), std::string::npos)
        << "outside the display root";
    EXPECT_EQ(coreText("MetaB"), "Works");
}

TEST_F(MetaValuesTest, PresetsDroppedOnTheNoAuthorFolderLoseTheirAuthorUnasked)
{
    const std::string notes = fileOf("Local/Bass/Notes.txt");
    EXPECT_TRUE(list->setMetaValue(1, {library / "Local/Bass", library / "Local/Bass/Lead.qmp"}, "", true));
    answerAll();
    EXPECT_TRUE(dialogs.asks.empty());
    EXPECT_EQ(rowsWith("author", "Tom"), 1) << "Bell, in another folder, keeps its author";
    EXPECT_EQ(rowsWith("author", ""), 3);
    EXPECT_EQ(fileOf("Local/Bass/Lead.qmp").find("Author:"), std::string::npos);
    EXPECT_NE(fileOf("Local/Bass/Lead.qmp").find("Bank:\n'Factory'"), std::string::npos);
    EXPECT_EQ(fileOf("Local/Bass/Notes.txt"), notes);
}

TEST_F(MetaValuesTest, ANewAuthorIsAskedForOnlyWhenPresetsUnderTheDisplayRootHaveIt)
{
    const std::vector<fs::path> lead = {library / "Local/Bass/Lead.qmp"};
    dialogs.choose(0);
    EXPECT_FALSE(list->setMetaValue(1, lead, "Ann", false));
    answerAll();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].title, "Author Already Exists");
    EXPECT_EQ(dialogs.asks[0].message, "A Author named 'Ann' already exists.\nWhat to do?");
    EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Cancel", "Add"}));
    EXPECT_EQ(rowsWith("author", "Ann"), 1);

    EXPECT_TRUE(list->setMetaValue(1, lead, "Eve", false));
    answerAll();
    EXPECT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(rowsWith("author", "Eve"), 1);
    EXPECT_NE(fileOf("Local/Bass/Lead.qmp").find("Author:\n'Eve'"), std::string::npos);

    EXPECT_FALSE(list->setMetaValue(2, lead, "Eve", true)) << "only authors and banks";
    EXPECT_FALSE(list->renameMetaValue(3, "Eve", "Ann"));
}
