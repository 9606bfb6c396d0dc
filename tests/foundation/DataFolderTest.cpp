#include "TestFolder.h"
#include "foundation/ZQ_DataFolder.h"
#include "foundation/ZQ_FindDirectory.h"
#include "platform/ZQ_Registry.h"
#include "platform/ZQ_Shortcut.h"
#include "support/CapturedLog.h"
#include "support/ReadOnlyFolder.h"

namespace fs = boost::filesystem;
using ZQ_Platform::RegistryRoot;

class DataFolderTest : public TestFolder
{
  protected:
    static std::optional<fs::path> find(int kind, int domain = 1, const char* product = "ZOF2", int mode = 0)
    {
        return SFindDirectory(kind, domain, "q-vo", "ZOF2", product, mode);
    }
    static void shortcut(const fs::path& target, const fs::path& link)
    {
        std::error_code error;
        ASSERT_TRUE(ZQ_Platform::createShortcut(target.native(), link.native(), error)) << error.message();
    }
};

TEST_F(DataFolderTest, SupportKindCreatesFolderBesideTheLibrary)
{
    const fs::path data = makeDataFolder(lib);
    auto support = find(ZQ_FolderKind::SupportFiles);
    ASSERT_TRUE(support);
    EXPECT_EQ(*support, data / "Support");
    EXPECT_TRUE(fs::is_directory(*support));
}

TEST_F(DataFolderTest, KindsBuildTheirSubFolders)
{
    const fs::path data = makeDataFolder(lib);
    struct Case
    {
        int kind, domain;
        const char* product;
        const char* expected;
    } cases[] = {
        {0, 0, "ZOF2", "Data"},
        {1, 0, "ZOFc", "UserPresets/ZOFc"},
        {1, 1, "ZOFc", "Presets/ZOFc"},
        {1, 0, "", "UserPresets/ZOF2"},
        {1, 1, "", "Presets/ZOF2"},
        {2, 0, "ZOF2", "Modules"},
        {3, 0, "ZOF2", "NKS/ZOF2"},
        {3, 0, "", "NKS"},
        {4, 0, "ZOF2", "MetaAssignment"},
        {5, 0, "ZOF2", "Tunefiles"},
        {6, 0, "ZOF2", "CCMaps"},
        {12, 0, "ZOF2", "Documentation"},
        {14, 0, "ZOF2", "PresetDatabase"},
        {15, 0, "ZOF2", "Wavetables"},
        {16, 0, "ZOF2", "NKS/ZOF2/.previews"},
        {19, 0, "ZOF2", "Backups"},
        {20, 0, "ZOF2", "Receipts"},
        {22, 0, "ZOF2", "Support/Themes"},
        {23, 0, "ZOF2", "Locale"},
        {24, 0, "ZOF2", "Presets/ZOF2/MIDI Programs"},
        {24, 1, "ZOF2", "Presets/ZOF2/MIDI Programs"},
    };
    for (const auto& c : cases)
    {
        auto found = find(c.kind, c.domain, c.product);
        ASSERT_TRUE(found) << "kind " << c.kind;
        EXPECT_EQ(*found, data / c.expected) << "kind " << c.kind;
        EXPECT_TRUE(fs::is_directory(*found)) << "kind " << c.kind;
    }
}

TEST_F(DataFolderTest, KindsWithoutFolderGiveNothingAndTouchNothing)
{
    const fs::path data = makeDataFolder(lib);
    for (int kind : {9, 10, 17, 18, 25, -1, 1000})
        EXPECT_FALSE(find(kind)) << "kind " << kind;
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
    EXPECT_FALSE(find(7, 2)) << "documents with an unknown domain";
}

TEST_F(DataFolderTest, ModesDecideWhatIsCreated)
{
    const fs::path data = makeDataFolder(lib);
    EXPECT_FALSE(find(ZQ_FolderKind::MidiPrograms, 1, "ZOF2", ZQ_FolderMode::WhenExisting));
    EXPECT_FALSE(fs::exists(data / "Presets"));

    auto path = find(ZQ_FolderKind::SupportFiles, 1, "ZOF2", ZQ_FolderMode::PathOnly);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, data / "Support");
    EXPECT_FALSE(fs::exists(*path));

    EXPECT_TRUE(find(ZQ_FolderKind::MidiPrograms, 1, "ZOF2", 7)) << "unknown modes create";
    EXPECT_TRUE(fs::is_directory(data / "Presets" / "ZOF2" / "MIDI Programs"));
    EXPECT_TRUE(find(ZQ_FolderKind::MidiPrograms, 1, "ZOF2", ZQ_FolderMode::WhenExisting));
}

TEST_F(DataFolderTest, NoDataFolderOrNoFolderNameGivesNothing)
{
    EXPECT_FALSE(find(ZQ_FolderKind::SupportFiles));
    makeDataFolder(lib);
    EXPECT_FALSE(SFindDirectory(ZQ_FolderKind::SupportFiles, 1, "q-vo", "", "ZOF2", 0));
}

TEST_F(DataFolderTest, InvalidUtf8ProductNameIsCaught)
{
    makeDataFolder(lib);
    EXPECT_FALSE(find(ZQ_FolderKind::Presets, 1, "ZO\xC3("));
    EXPECT_FALSE(fs::exists(lib / "ZOF2.data" / "Presets" / "ZO\xC3("));
}

TEST_F(DataFolderTest, InvalidUtf8IsDroppedFromTheFolderName)
{
    const fs::path data = makeDataFolder(lib);
    auto found = SFindDirectory(ZQ_FolderKind::DataFiles, 0, "q-vo",
                                "ZO\xFF"
                                "F2",
                                "ZOF2", 0);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, data / "Data");
}

TEST_F(DataFolderTest, CandidatesAreTriedInOrder)
{
    const fs::path beside = lib / "ZOF2.data";
    const fs::path product = makeDataFolder(tmp / "product");
    const fs::path common = makeDataFolder(tmp / "common");
    ASSERT_TRUE(ZQ_Platform::writeRegistryString(RegistryRoot::CurrentUser, "Software\\Q-VO\\ZOF2",
                                                 "DataPath", product.string()));
    ASSERT_TRUE(ZQ_Platform::writeRegistryString(RegistryRoot::LocalMachine, "Software\\Q-VO\\VST",
                                                 "DataPath", (tmp / "common").string()));

    fs::create_directories(beside); // no entry "Data": not a data folder
    EXPECT_EQ(ZQ_FilesystemSupport::findDataFolder("ZOF2"), product);
    fs::create_directories(beside / "Data");
    EXPECT_EQ(ZQ_FilesystemSupport::findDataFolder("ZOF2"), beside);
    fs::remove_all(beside);

    fs::remove_all(product);
    EXPECT_EQ(ZQ_FilesystemSupport::findDataFolder("ZOF2"), common);
    fs::remove_all(common);
    EXPECT_FALSE(ZQ_FilesystemSupport::findDataFolder("ZOF2"));
}

TEST_F(DataFolderTest, RegistryDataPathIsUsedWhenNothingLiesBesideTheLibrary)
{
    const fs::path elsewhere = makeDataFolder(tmp / "moved");
    ASSERT_TRUE(ZQ_FilesystemSupport::writeDataPathToRegistry(elsewhere, "ZOF2"));
    auto support = find(ZQ_FolderKind::SupportFiles);
    ASSERT_TRUE(support);
    EXPECT_EQ(*support, elsewhere / "Support");
}

TEST_F(DataFolderTest, NameMustMatchExactlyAndHoldData)
{
    fs::create_directories(lib / "zof2.data" / "Data");
    EXPECT_FALSE(ZQ_FilesystemSupport::isDataFolder(lib / "zof2.data", "ZOF2"));
    fs::create_directories(lib / "ZOF2.data");
    EXPECT_FALSE(ZQ_FilesystemSupport::isDataFolder(lib / "ZOF2.data", "ZOF2"));
    touch(lib / "ZOF2.data" / "Data"); // an entry of any type
    EXPECT_TRUE(ZQ_FilesystemSupport::isDataFolder(lib / "ZOF2.data", "ZOF2"));
}

TEST_F(DataFolderTest, ShortcutsBesideTheLibraryLeadToTheDataFolder)
{
    const fs::path own = makeDataFolder(tmp / "own");
    shortcut(own, lib / "ZOF2.data.lnk");
    EXPECT_EQ(ZQ_FilesystemSupport::findDataFolder("ZOF2"), own);
    fs::remove(lib / "ZOF2.data.lnk");

    // A shortcut to a sibling product's data folder finds this product's folder beside it.
    fs::create_directories(tmp / "shared" / "Other.data");
    const fs::path shared = makeDataFolder(tmp / "shared");
    shortcut(tmp / "shared" / "Other.data", lib / "Other.data.lnk");
    EXPECT_EQ(ZQ_FilesystemSupport::findDataFolder("ZOF2"), shared);
}

TEST_F(DataFolderTest, ABundleCountsAsThePluginFile)
{
    const fs::path bundle = tmp / "ZOF2.vst3";
    touch(bundle / "Contents" / "x86_64-linux" / "ZOF2.so");
    ZQ_Platform::setModuleFile((bundle / "Contents" / "x86_64-linux" / "ZOF2.so").native());
    const fs::path data = makeDataFolder(tmp);
    EXPECT_EQ(SFindDirectory(ZQ_FolderKind::PluginFile, 0, "", "", "", 0), bundle);
    EXPECT_EQ(find(ZQ_FolderKind::DataFiles), data / "Data");
}

TEST_F(DataFolderTest, KnownFoldersAndPluginFileIgnoreTheMode)
{
    EXPECT_EQ(find(ZQ_FolderKind::Desktop, 0, "", ZQ_FolderMode::WhenExisting), tmp / "home" / "Desktop");
    EXPECT_EQ(find(ZQ_FolderKind::Documents, 0), tmp / "home" / "Documents");
    EXPECT_EQ(find(ZQ_FolderKind::Documents, 1), tmp / "home" / "Public");
    EXPECT_EQ(find(ZQ_FolderKind::Downloads), tmp / "home" / "Downloads");
    EXPECT_EQ(find(ZQ_FolderKind::PluginFile), lib / "ZOF2.so");
    fs::remove(lib / "ZOF2.so");
    EXPECT_FALSE(find(ZQ_FolderKind::PluginFile));
}

TEST_F(DataFolderTest, FindPluginDirectoryWithNamesAlwaysCreates)
{
    const fs::path data = makeDataFolder(lib);
    const ZQ_ProductNames names{"q-vo", "ZOF2", "ZOF2"};
    EXPECT_EQ(findPluginDirectory(ZQ_FolderKind::Backups, 0, &names, ZQ_FolderMode::WhenExisting),
              data / "Backups");
    EXPECT_TRUE(fs::is_directory(data / "Backups"));
    EXPECT_FALSE(findPluginDirectory(ZQ_FolderKind::Backups, 0, nullptr, 0));
    EXPECT_EQ(findPluginDirectory(ZQ_FolderKind::PluginFile, 0, nullptr, 0), lib / "ZOF2.so");
}

TEST_F(DataFolderTest, ModuleDirectories)
{
    const fs::path data = makeDataFolder(lib);
    EXPECT_EQ(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "Tuning"), data / "Tunefiles");
    EXPECT_EQ(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "tuning"), data / "Modules" / "tuning");
    EXPECT_TRUE(fs::is_directory(data / "Modules" / "tuning"));

    touch(data / "Modules" / "Plain");
    EXPECT_FALSE(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "Plain"));
    fs::create_directories(tmp / "elsewhere");
    shortcut(tmp / "elsewhere", data / "Modules" / "Linked");
    EXPECT_EQ(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "Linked"), tmp / "elsewhere");
    fs::remove_all(data);
    EXPECT_FALSE(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "LFO"));
}

TEST_F(DataFolderTest, FoundFoldersKeepTheirPermissionsAndCreatedOnesAreWritable)
{
    const fs::path data = makeDataFolder(lib);
    fs::create_directories(data / "Support");
    fs::permissions(data / "Support", fs::owner_read | fs::owner_exe);
    const fs::path outside = tmp / "outside";
    fs::create_directories(outside);
    fs::permissions(outside, fs::owner_read | fs::owner_exe);
    shortcut(outside, data / "Receipts");

    startLogCapture();
    EXPECT_EQ(find(ZQ_FolderKind::SupportFiles), data / "Support");
    EXPECT_EQ(find(ZQ_FolderKind::Receipts), outside);
    EXPECT_EQ(find(ZQ_FolderKind::Backups), data / "Backups");
    EXPECT_EQ(capturedLog().find("Failed to fix permissions"), std::string::npos);
    EXPECT_EQ(fs::status(data / "Support").permissions() & fs::owner_all, fs::owner_read | fs::owner_exe);
    EXPECT_EQ(fs::status(outside).permissions() & fs::owner_all, fs::owner_read | fs::owner_exe);
    EXPECT_EQ(fs::status(data / "Backups").permissions() & fs::owner_all, fs::owner_all);
}

TEST_F(DataFolderTest, AReadOnlyInstallWritesTheUserFilesIntoTheUsersFolder)
{
    const fs::path data = makeDataFolder(lib);
    touch(data / "Support" / "settings.txt", "installed");
    const fs::path user = tmp / "home" / ".config" / "ZOF2.data" / "Support";
    const ZQ_ProductNames names{"q-vo", "ZOF2", "ZOF2"};
    using ZQ_FolderKind::SupportFiles;
    {
        // Writable: the data folder's own file, and nothing in the user's folder.
        EXPECT_EQ(findUserFile(SupportFiles, 1, names, "settings.txt", ZQ_FileUse::Write),
                  data / "Support" / "settings.txt");
        EXPECT_EQ(findWritableDirectory(SupportFiles, 0, names), data / "Support");
        EXPECT_FALSE(fs::exists(user));
    }
    ReadOnlyFolder locked(data / "Support");
    if (!locked.ready()) GTEST_SKIP() << locked.reason;
    startLogCapture();
    EXPECT_EQ(findUserFile(SupportFiles, 1, names, "settings.txt", ZQ_FileUse::Read),
              data / "Support" / "settings.txt");
    EXPECT_EQ(findUserFile(SupportFiles, 1, names, "settings.txt", ZQ_FileUse::Write), user / "settings.txt");
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_EQ(findWritableDirectory(SupportFiles, 0, names), user);
    EXPECT_EQ(findWritableDirectory(ZQ_FolderKind::Themes, 0, names), user / "Themes");

    // Once the user has a copy, it is read and written, before the installed one.
    touch(user / "settings.txt", "changed");
    EXPECT_EQ(findUserFile(SupportFiles, 1, names, "settings.txt", ZQ_FileUse::Read), user / "settings.txt");
    EXPECT_EQ(capturedLog().find("Failed to fix permissions"), std::string::npos);
    EXPECT_EQ(fs::status(data / "Support").permissions() & 0777, 0555) << "the install keeps its permissions";
}

TEST_F(DataFolderTest, AShortcutInPlaceOfASubFolderMustLeadToAFolder)
{
    const fs::path data = makeDataFolder(lib);
    touch(tmp / "file.txt");
    shortcut(tmp / "file.txt", data / "Backups");
    shortcut(tmp / "gone", data / "Locale");
    EXPECT_FALSE(find(ZQ_FolderKind::Backups));
    EXPECT_FALSE(find(ZQ_FolderKind::Localisation));
    EXPECT_FALSE(fs::exists(tmp / "gone")) << "a dangling shortcut is not created through";
}
