#include "InstallFixture.h"

#include "content/ZQ_ContentFolders.h"
#include "content/ZQ_InstallPlan.h"
#include "content/ZQ_SharedProgress.h"
#include "support/CapturedLog.h"

#include <stdexcept>

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;

class InstallPlanTest : public InstallFixture
{
  protected:
    std::vector<ContentFolder> mapped;
    std::set<std::string> modules;
    std::unique_ptr<InstallThreadContext> job = std::make_unique<InstallThreadContext>();
    InstallThreadContext& context = *job;
    SharedProgress progress;

    void SetUp() override
    {
        InstallFixture::SetUp();
        mapped = mapContentFolders("q-vo", "ZOF2", {"Alpha"});
    }

    static ListedReader alphaReader()
    {
        ListedReader reader;
        reader.setUserData("sub_product", std::vector<std::string>{"Alpha"});
        return reader;
    }

    InstallPlan plan(ListedReader& reader, ReceiptWindow window = {})
    {
        return makeInstallPlan(reader, true, mapped, window, modules, false);
    }

    fs::path presets() const { return library / "UserPresets" / "Alpha"; }

    static void write(const fs::path& file, const std::string& content, std::time_t written = 1000000)
    {
        touch(file, content);
        fs::last_write_time(file, written);
    }
};

TEST_F(InstallPlanTest, EntriesMapByTopFolderSubProductAndMode)
{
    const struct
    {
        const char* entry;
        bool nks;
        std::optional<fs::path> target; // below the user's library
        const char* relative;
    } cases[] = {
        {"Presets/Alpha/Bank/a.qmp", false, fs::path("UserPresets/Alpha"), "Bank/a.qmp"},
        {"Presets/alpha/Bank/a.qmp", false, std::nullopt, ""}, // the record lookup is exact
        {"Presets/Bank/a.qmp", false, std::nullopt, ""},       // no sub-product folder
        {"Presets", false, std::nullopt, ""},
        {"NKS Previews/Alpha/Bank/a.nksf.ogg", true, fs::path("NKS/Alpha"), "Bank/.previews/a.nksf.ogg"},
        {"NKS Previews/Alpha/Bank", true, fs::path("NKS/Alpha"), "Bank/.previews"},
        {"NKS Presets/Alpha/a.nksf", true, fs::path("NKS/Alpha"), "a.nksf"},
        {"NKS Presets/Alpha/a.nksf", false, std::nullopt, ""},
        {"Tunefiles/x.tun", false, fs::path("Tunefiles"), "x.tun"},
        {"Modules", false, fs::path("Modules"), ""},
        {"Modules/LFO/shape.txt", false, fs::path("Modules"), "LFO/shape.txt"},
        {"Elsewhere/x.txt", false, std::nullopt, ""},
    };
    for (const auto& c : cases)
    {
        const auto place = mapEntryPath(mapped, c.entry, {"Alpha"}, c.nks);
        ASSERT_EQ(place.has_value(), c.target.has_value()) << c.entry;
        if (!place) continue;
        EXPECT_EQ(place->first, library / *c.target) << c.entry;
        EXPECT_EQ(place->second, fs::path(c.relative)) << c.entry;
    }
    // Without sub-products the path below the top folder is kept whole.
    EXPECT_EQ(mapEntryPath(mapped, "Presets/Alpha/Bank/a.qmp", {}, false)->second,
              fs::path("Alpha/Bank/a.qmp"));
}

TEST_F(InstallPlanTest, FilteredNamesAndPathsLeavingTheirFolderNeverEnterAPlan)
{
    ListedReader reader = alphaReader();
    for (const char* entry : {"config.json", "Presets/Alpha/meta.json", "Presets/Alpha/.hidden.qmp",
                              "__MACOSX/Presets/Alpha/a.qmp", "Presets/Alpha/a.plist", "Presets/Alpha/b.xml",
                              "Presets/Alpha/../../../../escaped.qmp", "Presets/Alpha/..\\..\\escaped.qmp",
                              "/tmp/escaped.qmp", "Presets/Alpha/good.qmp"})
        reader.addFile(entry, "bytes");
    startLogCapture();
    const InstallPlan result = plan(reader);
    const std::string log = capturedLog();
    ASSERT_EQ(result.items.size(), 1u);
    EXPECT_EQ(result.items[0].relative, fs::path("good.qmp"));
    EXPECT_NE(log.find("archive entry 'Presets/Alpha/../../../../escaped.qmp' leaves its folder"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("archive entry '/tmp/escaped.qmp' leaves its folder"), std::string::npos) << log;

    executeInstallPlan(result, std::nullopt, reader, kOverwriteReplace, true, context, progress);
    EXPECT_EQ(filesBelow(tmp),
              (std::vector<std::string>{"home/.config/ZOF2.data/UserPresets/Alpha/good.qmp", "lib/ZOF2.so"}));
}

TEST_F(InstallPlanTest, ExistingFilesAreTheirOwnByReceiptWindowOrCrcAndModifiedOtherwise)
{
    const std::time_t inWindow = 2000000;
    const struct
    {
        const char* what;
        std::optional<std::string> existing;
        std::time_t written;
        bool identical;
        int modified;
        int writes;
    } cases[] = {
        {"new", std::nullopt, 0, false, 0, 1},
        {"same bytes", "archive", 1000000, true, 0, 0},
        {"changed by the user", "user's", 1000000, false, 1, 1},
        {"written by the last install", "older", inWindow, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        fs::remove_all(presets());
        if (c.existing) write(presets() / "a.qmp", *c.existing, c.written);
        ListedReader reader = alphaReader();
        reader.addFile("Presets/Alpha/a.qmp", "archive");
        const InstallPlan result = plan(reader, {inWindow - 10, inWindow + 10});
        ASSERT_EQ(result.items.size(), 1u) << c.what;
        EXPECT_EQ(result.items[0].exists, c.existing.has_value()) << c.what;
        EXPECT_EQ(result.items[0].identical, c.identical) << c.what;
        EXPECT_EQ(result.modifiedCount, c.modified) << c.what;
        EXPECT_EQ(result.writeCount, c.writes) << c.what;
    }
}

TEST_F(InstallPlanTest, FoldersAreMadeOnceAndAnEmptyFileStaysAFile)
{
    fs::create_directories(presets() / "Old");
    ListedReader reader = alphaReader();
    reader.addFolder("Presets/Alpha/Old");
    reader.addFolder("Presets/Alpha/New");
    reader.addFile("Presets/Alpha/New/empty.qmp", "");
    reader.addFolder("Modules/LFO");
    const InstallPlan result = plan(reader);
    ASSERT_EQ(result.items.size(), 3u);
    EXPECT_TRUE(result.items[0].isDirectory);
    EXPECT_FALSE(result.items[1].isDirectory);
    EXPECT_EQ(modules, std::set<std::string>{"LFO"});

    executeInstallPlan(result, std::nullopt, reader, kOverwriteReplace, true, context, progress);
    EXPECT_TRUE(fs::is_directory(presets() / "New"));
    EXPECT_TRUE(fs::is_regular_file(presets() / "New" / "empty.qmp"));
    EXPECT_TRUE(fs::is_directory(library / "Modules" / "LFO"));
    EXPECT_EQ(context.newPresets, std::vector<fs::path>{presets() / "New" / "empty.qmp"});
    EXPECT_EQ(progress.getProgress(), 100.0f);
    EXPECT_EQ(context.errorCount, 0);
}

TEST_F(InstallPlanTest, ChangedFilesAreReplacedByTheOverwriteMode)
{
    const fs::path backup = tmp / "backup";
    const struct
    {
        const char* what;
        int mode;
        bool withBackup;
        const char* content;
        std::optional<std::string> backedUp;
        int errors;
        bool replaced;
    } cases[] = {
        {"replace into the backup", kOverwriteReplace, true, "archive", "user's", 0, true},
        {"skip", kOverwriteSkip, true, "user's", std::nullopt, 0, false},
        {"delete", kOverwriteDelete, false, "archive", std::nullopt, 0, true},
        {"replace without a backup folder", kOverwriteReplace, false, "user's", std::nullopt, 1, false},
    };
    for (const auto& c : cases)
    {
        fs::remove_all(presets());
        fs::remove_all(backup);
        fs::create_directories(backup);
        InstallThreadContext context;
        write(presets() / "Bank" / "a.qmp", "user's");
        ListedReader reader = alphaReader();
        reader.addFile("Presets/Alpha/Bank/a.qmp", "archive");
        reader.addFile("Presets/Alpha/Bank/b.qmp", "new one");
        executeInstallPlan(plan(reader), c.withBackup ? std::optional(backup) : std::nullopt, reader, c.mode,
                           true, context, progress);
        EXPECT_EQ(readFile(presets() / "Bank" / "a.qmp"), c.content) << c.what;
        EXPECT_EQ(readFile(presets() / "Bank" / "b.qmp"), "new one") << c.what;
        const fs::path kept = backup / "Presets" / "Alpha" / "Bank" / "a.qmp";
        EXPECT_EQ(fs::exists(kept), c.backedUp.has_value()) << c.what;
        if (c.backedUp)
        {
            EXPECT_EQ(readFile(kept), *c.backedUp) << c.what;
        }
        EXPECT_EQ(context.errorCount, c.errors) << c.what;
        EXPECT_EQ(context.replacedPresets.size(), c.replaced ? 1u : 0u) << c.what;
        EXPECT_EQ(context.newPresets, std::vector<fs::path>{presets() / "Bank" / "b.qmp"}) << c.what;
        EXPECT_EQ(filesBelow(presets()), (std::vector<std::string>{"Bank/a.qmp", "Bank/b.qmp"})) << c.what;
        if (c.errors)
        {
            EXPECT_EQ(context.firstError,
                      "Destination file '" + (presets() / "Bank" / "a.qmp").string() + "' already exists.");
        }
    }
}

TEST_F(InstallPlanTest, AFileWhoseNewContentCannotBeWrittenKeepsItsOldContent)
{
    const fs::path backup = tmp / "backup";
    fs::create_directories(backup);
    write(presets() / "a.qmp", "user's");
    ListedReader reader = alphaReader();
    reader.addFile("Presets/Alpha/a.qmp", std::nullopt);
    executeInstallPlan(plan(reader), backup, reader, kOverwriteReplace, true, context, progress);
    EXPECT_EQ(readFile(presets() / "a.qmp"), "user's");
    EXPECT_EQ(filesBelow(presets()), std::vector<std::string>{"a.qmp"}); // no half-written copy beside it
    EXPECT_EQ(filesBelow(backup), std::vector<std::string>{});
    EXPECT_EQ(context.errorCount, 1);
    EXPECT_EQ(context.firstError, "Could not read file 'Presets/Alpha/a.qmp' from archive.");
    EXPECT_TRUE(context.replacedPresets.empty());
}

TEST_F(InstallPlanTest, AnInvalidOverwriteModeEndsTheInstallAtTheFirstExistingFile)
{
    write(presets() / "a.qmp", "user's");
    ListedReader reader = alphaReader();
    reader.addFile("Presets/Alpha/a.qmp", "archive");
    EXPECT_THROW(
        {
            try
            {
                executeInstallPlan(plan(reader), std::nullopt, reader, kOverwriteAsk, true, context,
                                   progress);
            }
            catch (const std::runtime_error& error)
            {
                EXPECT_STREQ(error.what(), "ERROR: overwrite mode invalid.");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(readFile(presets() / "a.qmp"), "user's");
}

TEST_F(InstallPlanTest, BackupFoldersAreNamedByTheTimeAndNumberedWhenTaken)
{
    const fs::path backups = tmp / "Backups";
    std::optional<fs::path> first, second;
    // Two folders within one second; the clock may tick between them, then try again.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        first = createBackupFolder(backups, "install", "Bright");
        second = createBackupFolder(backups, "install", "Bright");
        ASSERT_TRUE(first && second);
        if (second->filename().string().starts_with(first->filename().string())) break;
    }
    EXPECT_TRUE(fs::is_directory(*first));
    EXPECT_EQ(second->filename().string(), first->filename().string() + " 2");
    const std::string name = first->filename().string();
    EXPECT_EQ(name.front(), 'Y');
    EXPECT_TRUE(name.ends_with("-install-Bright")) << name;
    EXPECT_EQ(first->parent_path(), backups);

    // A package's title adds no path elements.
    const auto hostile = createBackupFolder(backups, "install", "../../escaped");
    ASSERT_TRUE(hostile);
    EXPECT_EQ(hostile->parent_path(), backups);
    EXPECT_FALSE(createBackupFolder(tmp / "lib" / "ZOF2.so", "install", "Bright")); // under a file
}
