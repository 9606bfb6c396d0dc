#include "TestFolder.h"
#include "foundation/ZQ_DataFolder.h"
#include "foundation/ZQ_FindDirectory.h"
#include "platform/ZQ_Registry.h"
#include "platform/ZQ_Shortcut.h"
#include "support/CapturedLog.h"

namespace fs = boost::filesystem;
using ZQ_Platform::RegistryRoot;

class DataFolderTest : public TestFolder
{
  protected:
    static std::optional<fs::path> find(int kind, int domain = 1, const char* product = "ZOF2", int mode = 0)
    {
        return SFindDirectory(kind, domain, "q-vo", "ZOF2", product, mode);
    }
    fs::path user() const { return tmp / "home" / ".config" / "ZOF2.data"; }
    static void shortcut(const fs::path& target, const fs::path& link)
    {
        std::error_code error;
        ASSERT_TRUE(ZQ_Platform::createShortcut(target.native(), link.native(), error)) << error.message();
    }
};

TEST_F(DataFolderTest, FactoryPresetsKindCreatesFolderBesideTheLibrary)
{
    const fs::path data = makeDataFolder(lib);
    auto factory = find(ZQ_FolderKind::Presets);
    ASSERT_TRUE(factory);
    EXPECT_EQ(*factory, data / "Presets" / "ZOF2");
    EXPECT_TRUE(fs::is_directory(*factory));
}

TEST_F(DataFolderTest, KindsBuildTheirSubFolders)
{
    makeDataFolder(lib);
    // Below the install's data folder ("lib/") or the user's library ("user/").
    struct Case
    {
        int kind, domain;
        const char* product;
        const char* expected;
    } cases[] = {
        {0, 0, "ZOF2", "lib/Data"},
        {1, 0, "ZOFc", "user/UserPresets/ZOFc"},
        {1, 1, "ZOFc", "lib/Presets/ZOFc"},
        {1, 0, "", "user/UserPresets/ZOF2"},
        {1, 1, "", "lib/Presets/ZOF2"},
        {2, 0, "ZOF2", "user/Modules"},
        {3, 0, "ZOF2", "user/NKS/ZOF2"},
        {3, 0, "", "user/NKS"},
        {4, 0, "ZOF2", "user/MetaAssignment"},
        {5, 0, "ZOF2", "user/Tunefiles"},
        {6, 0, "ZOF2", "user/CCMaps"},
        {12, 0, "ZOF2", "user/Documentation"},
        {14, 0, "ZOF2", "user/PresetDatabase"},
        {15, 0, "ZOF2", "user/Wavetables"},
        {16, 0, "ZOF2", "user/NKS/ZOF2/.previews"},
        {19, 0, "ZOF2", "user/Backups"},
        {20, 0, "ZOF2", "user/Receipts"},
        {22, 0, "ZOF2", "user/Support/Themes"},
        {23, 0, "ZOF2", "lib/Locale"},
        {24, 0, "ZOF2", "user/UserPresets/ZOF2/MIDI Programs"},
        {24, 1, "ZOF2", "user/UserPresets/ZOF2/MIDI Programs"},
    };
    for (const auto& c : cases)
    {
        const std::string expected = c.expected;
        const fs::path base = expected.compare(0, 4, "lib/") == 0 ? lib / "ZOF2.data" : user();
        auto found = find(c.kind, c.domain, c.product);
        ASSERT_TRUE(found) << "kind " << c.kind;
        EXPECT_EQ(*found, base / expected.substr(expected.find('/') + 1)) << "kind " << c.kind;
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
    EXPECT_FALSE(find(ZQ_FolderKind::Presets, 1, "ZOF2", ZQ_FolderMode::WhenExisting));
    EXPECT_FALSE(fs::exists(data / "Presets"));

    auto path = find(ZQ_FolderKind::Localisation, 1, "ZOF2", ZQ_FolderMode::PathOnly);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, data / "Locale");
    EXPECT_FALSE(fs::exists(*path));

    EXPECT_TRUE(find(ZQ_FolderKind::Presets, 1, "ZOF2", 7)) << "unknown modes create";
    EXPECT_TRUE(fs::is_directory(data / "Presets" / "ZOF2"));
    EXPECT_TRUE(find(ZQ_FolderKind::Presets, 1, "ZOF2", ZQ_FolderMode::WhenExisting));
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
    auto factory = find(ZQ_FolderKind::Presets);
    ASSERT_TRUE(factory);
    EXPECT_EQ(*factory, elsewhere / "Presets" / "ZOF2");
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
    makeDataFolder(lib);
    const ZQ_ProductNames names{"q-vo", "ZOF2", "ZOF2"};
    EXPECT_EQ(findPluginDirectory(ZQ_FolderKind::Backups, 0, &names, ZQ_FolderMode::WhenExisting),
              user() / "Backups");
    EXPECT_TRUE(fs::is_directory(user() / "Backups"));
    EXPECT_FALSE(findPluginDirectory(ZQ_FolderKind::Backups, 0, nullptr, 0));
    EXPECT_EQ(findPluginDirectory(ZQ_FolderKind::PluginFile, 0, nullptr, 0), lib / "ZOF2.so");
}

TEST_F(DataFolderTest, ModuleDirectories)
{
    const fs::path data = makeDataFolder(lib), user = this->user();
    EXPECT_EQ(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "Tuning"), user / "Tunefiles");
    EXPECT_EQ(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "tuning"), user / "Modules" / "tuning");
    EXPECT_TRUE(fs::is_directory(user / "Modules" / "tuning"));

    touch(user / "Modules" / "Plain");
    EXPECT_FALSE(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "Plain"));
    fs::create_directories(tmp / "elsewhere");
    shortcut(tmp / "elsewhere", user / "Modules" / "Linked");
    EXPECT_EQ(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "Linked"), tmp / "elsewhere");
    fs::remove_all(data);
    EXPECT_FALSE(SFindModuleDirectory(0, "q-vo", "ZOF2", "ZOF2", "LFO"));
}

TEST_F(DataFolderTest, FoundFoldersKeepTheirPermissionsAndCreatedOnesAreWritable)
{
    const fs::path data = makeDataFolder(lib), user = this->user();
    fs::create_directories(data / "Presets" / "ZOF2");
    fs::permissions(data / "Presets" / "ZOF2", fs::owner_read | fs::owner_exe);
    fs::create_directories(user / "Support");
    fs::permissions(user / "Support", fs::owner_read | fs::owner_exe);
    const fs::path outside = tmp / "outside";
    fs::create_directories(outside);
    fs::permissions(outside, fs::owner_read | fs::owner_exe);
    shortcut(outside, user / "Receipts");

    startLogCapture();
    EXPECT_EQ(find(ZQ_FolderKind::Presets), data / "Presets" / "ZOF2");
    EXPECT_EQ(find(ZQ_FolderKind::SupportFiles), user / "Support");
    EXPECT_EQ(find(ZQ_FolderKind::Receipts), outside);
    EXPECT_EQ(find(ZQ_FolderKind::Backups), user / "Backups");
    EXPECT_EQ(capturedLog().find("Failed to fix permissions"), std::string::npos);
    EXPECT_EQ(fs::status(data / "Presets" / "ZOF2").permissions() & fs::owner_all,
              fs::owner_read | fs::owner_exe);
    EXPECT_EQ(fs::status(user / "Support").permissions() & fs::owner_all, fs::owner_read | fs::owner_exe);
    EXPECT_EQ(fs::status(outside).permissions() & fs::owner_all, fs::owner_read | fs::owner_exe);
    EXPECT_EQ(fs::status(user / "Backups").permissions() & fs::owner_all, fs::owner_all);
}

TEST_F(DataFolderTest, AShortcutInPlaceOfASubFolderMustLeadToAFolder)
{
    const fs::path data = makeDataFolder(lib);
    touch(tmp / "file.txt");
    fs::create_directories(user());
    shortcut(tmp / "file.txt", user() / "Backups");
    shortcut(tmp / "gone", data / "Locale");
    EXPECT_FALSE(find(ZQ_FolderKind::Backups));
    EXPECT_FALSE(find(ZQ_FolderKind::Localisation));
    EXPECT_FALSE(fs::exists(tmp / "gone")) << "a dangling shortcut is not created through";
}
