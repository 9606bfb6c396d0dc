// The preset manager's lists: the "Presets" library on the product's data folder and shared database,
// the folders of module and tuning lists, and the manager's end.
#include "LibrarySetUpFixture.h"

#include "formats/common/ZQ_WindowsWindow.h"
#include "platform/ZQ_ModuleFile.h"
#include "platform/ZQ_NativeWindow.h"
#include "platform/ZQ_OffscreenWindows.h"
#include "presets/browser/PresetFavouriteFolder.h"
#include "presets/browser/PresetSearchFolder.h"
#include "presets/browser/ZQ_PresetManager.h"
#include "support/CapturedLog.h"
#include "support/FolderSnapshot.h"
#include "support/ReadOnlyFolder.h"

#include <dirent.h>

using namespace browser_fixture;

namespace
{
std::vector<std::string> childNames(PresetFolder* folder)
{
    std::vector<std::string> names;
    for (PresetFolder* child : folder->getChildren())
        names.push_back(child->getName());
    return names;
}

size_t threadCount()
{
    size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

class LibrarySetUpTest : public BasicLibrarySetUpFixture<ModelViewMan>
{
};
} // namespace

TEST_F(LibrarySetUpTest, ThePresetsRootHoldsTheLibraryInItsOrder)
{
    writeFile(localFolder() / "Factory/Lead.qmp");
    writeFile(userFolder() / "Mine/Pad.qmp");
    viewMan.storePreference("PresetBrowser", "Duplicate Names Folder", "YES", 0, 1, true);
    ModulePresetList& presets = presetsList();
    ASSERT_NE(presets.getDatabase(), nullptr);
    EXPECT_EQ(childNames(presets.getRootFolder()),
              (std::vector<std::string>{"Local", "User", "Search History", "Saved Searches", "Bank",
                                        "Favourites", "Junk", "Tags", "Author", "Duplicate Names"}));
    EXPECT_EQ(childNames(top(presets, "Tags")),
              (std::vector<std::string>{"Categories", "Application", "Character", "[no Tags]"}))
        << "the groups' display names";
    EXPECT_EQ(childNames(top(presets, "Categories")).front(), "Echo");
    EXPECT_EQ(childNames(top(presets, "Favourites")).size(), 8u);
    EXPECT_EQ(presets.getCurrentFolderPath().getText(), "\\Local\\Factory") << "Local holds only folders";
    EXPECT_EQ(childNames(top(presets, "Local")), std::vector<std::string>{"Factory"});
    EXPECT_EQ(presets.getDatabase()->getImpl().getScanRoots().size(), 2u);
    EXPECT_TRUE(fs::exists(library() / "PresetDatabase/ZOF2_Presets.presetsdb"));
    for (const char* name : {"Local", "User", "Bank", "Favourites", "Tags", "Author", "Search History"})
        EXPECT_FALSE(top(presets, name)->dragEnabled) << name;

    viewMan.storePreference("PresetBrowser", "Duplicate Names Folder", "NO", 0, 1, true);
    ModulePresetList& second = presetsList();
    EXPECT_EQ(top(second, "Duplicate Names"), nullptr);
}

TEST_F(LibrarySetUpTest, TheFavouriteMarksAndTagGroupsOfTheTagsTextShapeTheTree)
{
    const struct
    {
        const char* tags;
        std::vector<std::string> favourites;
        bool hasTags;
    } cases[] = {
        {"Favourites: 4\n\nMood:\n'Calm'\n", {"Favourite 1", "Favourite 2", "Favourite 3"}, true},
        {"Favourites: 4\n", {"Favourite 1", "Favourite 2", "Favourite 3"}, false},
    };
    for (const auto& c : cases)
    {
        writeFile(scripts / "ZOF2_Presets.tags", c.tags);
        fs::remove_all(library() / "PresetDatabase"); // with the tags compiled within the text's second
        lists.clear();
        manager = std::make_unique<ZQ_PresetManager>();
        ModulePresetList& presets = presetsList();
        EXPECT_EQ(childNames(top(presets, "Favourites")), c.favourites) << c.tags;
        EXPECT_EQ(top(presets, "Junk") != nullptr &&
                      top(presets, "Junk")->getParent() == presets.getRootFolder(),
                  true);
        EXPECT_EQ(top(presets, "Tags") != nullptr, c.hasTags) << c.tags;
    }
}

TEST_F(LibrarySetUpTest, TwoListsOfOneProductShareTheDatabaseAndTheSecondSetUpReturnsAtOnce)
{
    writeFile(localFolder() / "Lead.qmp");
    ModulePresetList& first = presetsList();
    const int64_t presetID = first.getDatabase()->getImpl().findPresetIDs("Lead", ".qmp").at(0);
    ModulePresetList& second = presetsList();
    EXPECT_EQ(first.getDatabase(), second.getDatabase());
    EXPECT_EQ(manager->getImpl().getDatabases().size(), 1u);
    EXPECT_EQ(second.getDatabase()->getImpl().getDelegates(),
              (std::vector<ZQ_Presets::DatabaseUpdatesDelegate*>{&first, &second}));
    EXPECT_EQ(second.getDatabase()->getImpl().findPresetIDs("Lead", ".qmp").at(0), presetID)
        << "not scanned again";
    EXPECT_EQ(childNames(second.getRootFolder()), childNames(first.getRootFolder()));
}

TEST_F(LibrarySetUpTest, AModuleListStartsInFactoryElseInASubFolderWithPresetsElseInLocal)
{
    const struct
    {
        std::vector<const char*> files;
        const char* start;
    } cases[] = {
        {{"Other/a.qmp", "Factory/b.qmp"}, "\\Local\\Factory"},
        {{"Other/a.qmp", "Empty/"}, "\\Local\\Other"},
        {{"Empty/", "Factory/"}, "\\Local"},
        {{"top.qmp", "Factory/b.qmp"}, "\\Local"},
    };
    int run = 0;
    for (const auto& c : cases)
    {
        const fs::path folder = tmp / ("module-" + std::to_string(run++));
        for (const char* file : c.files)
            if (std::string(file).back() == '/')
                fs::create_directories(folder / file);
            else
                writeFile(folder / file);
        ModulePresetList module(viewMan, viewMan, "ZOF2", "LFO 1", "Lfo1", PresetListModule);
        ZQ_PresetManager::addLocalFileFolder(module, *module.createRootFolder(), folder);
        EXPECT_EQ(module.getCurrentFolderPath().getText(), c.start) << c.files.front();
        EXPECT_FALSE(module.getRootFolder()->firstChild()->dragEnabled);
    }

    // A module list of the manager: "Local" on the module's own folder of the data folder.
    std::unique_ptr<ModulePresetList> lfo(
        manager->createModulePresetList(viewMan, "LFO 2", "Lfo2", PresetListModule, 32));
    EXPECT_EQ(lfo->getDatabase(), nullptr);
    EXPECT_EQ(lfo->maxNameLength, 32);
    ASSERT_EQ(childNames(lfo->getRootFolder()), std::vector<std::string>{"Local"});
    EXPECT_EQ(static_cast<PresetFSFolder*>(lfo->getRootFolder()->firstChild())->getFsPath(),
              library() / "Modules/LFO");

    // The tuning list: "Local" on the data folder's tuning files.
    std::unique_ptr<ModulePresetList> tuning(
        manager->createModulePresetList(viewMan, "Tuning", "Tuning", PresetListTuning, 0));
    ASSERT_EQ(childNames(tuning->getRootFolder()), std::vector<std::string>{"Local"});
    EXPECT_EQ(static_cast<PresetFSFolder*>(tuning->getRootFolder()->firstChild())->getFsPath(),
              library() / "Tunefiles");
}

TEST_F(LibrarySetUpTest, WithoutAPresetDatabaseFolderOrScriptFolderTheLibraryStaysEmpty)
{
    writeFile(library() / "PresetDatabase", "a file in the folder's place");
    startLogCapture();
    ModulePresetList& presets = presetsList();
    const std::string log = capturedLog();
    EXPECT_NE(log.find("Failed to initialize the database"), std::string::npos) << log;
    EXPECT_EQ(presets.getDatabase(), nullptr);
    EXPECT_EQ(presets.getRootFolder()->getChildCount(), 0u);

    viewMan.setPath(3, {});
    std::unique_ptr<ModulePresetList> unscripted(
        manager->createModulePresetList(viewMan, "Presets", "main", PresetListPlugin, 64));
    EXPECT_EQ(unscripted->getRootFolder(), nullptr);
    EXPECT_EQ(unscripted->getDatabase(), nullptr);
}

TEST_F(LibrarySetUpTest, TheManagersEndStopsAScanAndTellsTheLists)
{
    for (int i = 0; i < 300; ++i)
        writeFile(localFolder() / ("Bank " + std::to_string(i % 10)) /
                  ("Preset " + std::to_string(i) + ".qmp"));
    const size_t before = threadCount();
    viewMan.storePreference("PresetBrowser", "Slow Preset Scan", "YES", 0, 1, true);
    std::unique_ptr<ModulePresetList> presets(
        manager->createModulePresetList(viewMan, "Presets", "main", PresetListPlugin, 64));
    ASSERT_TRUE(presets->getDatabase());
    ASSERT_TRUE(presets->getDatabase()->getImpl().isScanning());
    manager.reset();
    EXPECT_EQ(presets->getDatabase(), nullptr) << "the list heard that its database closes";
    EXPECT_EQ(threadCount(), before);
}

TEST(PresetManagerInstance, TheFirstUseInstallsSqlitesLogOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            startLogCapture();
            ZQ_PresetManager& first = ZQ_PresetManager::getInstance();
            const bool same = &ZQ_PresetManager::getInstance() == &first;
            const std::string log = capturedLog();
            const size_t at = log.find("sqlite log installed.");
            std::exit(same && at != std::string::npos && log.find("sqlite log", at + 1) == std::string::npos
                          ? 0
                          : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(LibrarySetUpTest, AnEditorGetsTheLibraryOfTheProductsDataFolderAndTenThousandUserPresets)
{
    // The product's scripts (tags, NKS mapping, predefined searches) and 10,000 user presets in 100
    // banks, every fourth a tape echo.
    fs::remove_all(scripts);
    fs::create_directories(scripts);
    const fs::path productScripts =
        fs::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "data/ZOF2.data/Scripts";
    for (fs::directory_iterator entry(productScripts), end; entry != end; ++entry)
        fs::copy_file(entry->path(), scripts / entry->path().filename());
    for (int i = 0; i < 10000; ++i)
        writeFile(userFolder() / ("Bank " + std::to_string(i / 100)) /
                      ("Preset " + std::to_string(i) + ".qmp"),
                  "/*@Meta\n\nCategories:\n'" + std::string(i % 4 ? "Echo:Digital" : "Echo:Tape") +
                      "'\n\n*/\n#ZQ=ZOF2\n#cm=main\nvalue=1\n");
    writeFile(localFolder() / "Factory/Init.qmp");

    ZQ_OffscreenWindows windows;
    ZQ_WindowBackend::setCurrent(&windows);
    auto window =
        std::make_unique<ZQ_WindowsWindow>(400, 300, windows.createHostWindow(0, 400, 300), &viewMan);
    ZQ_IPresetListMaker::setInstance(manager.get());
    auto* presets =
        static_cast<ModulePresetList*>(bridge.createPresetList("Presets", "main", PresetListPlugin, 64));
    ASSERT_TRUE(presets && presets->getDatabase());
    ZQ_Presets::Database::Impl& impl = presets->getDatabase()->getImpl();
    ZQ_WindowEvent timerEvent;
    timerEvent.type = ZQ_WindowEvent::Timer;
    timerEvent.key = ZQ_WindowsWindow::timerNumber;
    for (int tick = 0;
         tick < 6000 && (impl.getReportedState() != ZQ_Presets::kStateReady || impl.isScanning()); ++tick)
    {
        windows.inject(window->getHandle(), timerEvent);
        usleep(10000);
    }
    ASSERT_EQ(impl.getReportedState(), ZQ_Presets::kStateReady);

    EXPECT_EQ(childNames(presets->getRootFolder()),
              (std::vector<std::string>{"Local", "User", "Search History", "Saved Searches", "Bank",
                                        "Favourites", "Junk", "Tags", "Author"}));
    EXPECT_EQ(presets->getDatabase()->queryCount("SELECT COUNT(*) FROM presets;"), 10001u);
    EXPECT_EQ(top(*presets, "User")->getChildCount(), 100u) << "the banks, from the directory cache";
    EXPECT_EQ(childNames(top(*presets, "Categories")),
              (std::vector<std::string>{"Echo", "Rhythmic", "Modulated", "Ambient", "Texture", "Utility"}));
    auto* saved = static_cast<PresetSearchFolder*>(top(*presets, "Saved Searches"));
    ASSERT_EQ(saved->getChildCount(), 9u) << "the product's predefined searches";
    PresetFolder* tape =
        saved->findDescendant([](PresetFolder& folder) { return folder.getSummary() == "Tape Echoes"; });
    ASSERT_NE(tape, nullptr);
    tape->refreshCount();
    EXPECT_EQ(tape->getDisplayName(), "Tape Echoes (2500)");

    // A second instance's editor shares the database, which is not set up again.
    ListBridge secondBridge;
    ModelViewMan secondViewMan(&secondBridge);
    secondViewMan.setPath(3, scripts.native());
    std::unique_ptr<ModulePresetList> second(
        manager->createModulePresetList(secondViewMan, "Presets", "main", PresetListPlugin, 64));
    EXPECT_EQ(second->getDatabase(), presets->getDatabase());
    EXPECT_EQ(impl.getDelegates().size(), 2u);
    EXPECT_FALSE(impl.isScanning());

    // The plug-in unloaded during a scan: the manager ends the scan, and the lists let the database go.
    const size_t idle = threadCount();
    presets->rescanPresets();
    ASSERT_TRUE(impl.isScanning());
    ZQ_IPresetListMaker::setInstance(nullptr);
    manager.reset();
    EXPECT_EQ(threadCount(), idle);
    EXPECT_EQ(presets->getDatabase(), nullptr);
    EXPECT_EQ(second->getDatabase(), nullptr);

    second.reset();
    window.reset();
    bridge.deletePresetLists();
    ZQ_WindowBackend::setCurrent(nullptr);
}

TEST_F(LibrarySetUpTest, AReadOnlyInstallKeepsTheDatabaseAndTheUsersPresetsInTheUsersFolder)
{
    writeFile(localFolder() / "Factory/Lead.qmp");
    const fs::path own = library();
    const std::string before = folderSnapshot(data);
    {
        ReadOnlyFolder locked(data);
        if (!locked.ready()) GTEST_SKIP() << locked.reason;
        ModulePresetList& presets = presetsList();
        ASSERT_NE(presets.getDatabase(), nullptr);
        EXPECT_EQ(presets.getDatabase()->getImpl().getReportedState(), ZQ_Presets::kStateReady);
        EXPECT_TRUE(fs::exists(own / "PresetDatabase/ZOF2_Presets.presetsdb"));
        EXPECT_TRUE(fs::exists(own / "PresetDatabase/ZOF2_Presets.tagsdb"));

        auto* user = dynamic_cast<PresetFileFolder*>(top(presets, "User"));
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(fs::path(user->getFsPath().string()), own / "UserPresets/ZOF2");
        presets.setCurrentFolder(user, true);
        EXPECT_TRUE(presets.savePreset("Mine", true, false, nullptr));
        EXPECT_TRUE(fs::exists(own / "UserPresets/ZOF2/Mine.qmp"));
        lists.clear();
        manager.reset();
    }
    EXPECT_EQ(folderSnapshot(data), before) << "the install folder is left as it was";
}
