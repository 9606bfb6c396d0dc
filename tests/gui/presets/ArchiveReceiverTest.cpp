// Soundsets dragged onto an editor whose "Presets" list has a preset database: the checks against the
// running product, the drag feedback, the install a drop starts, and the job served from the view
// manager's timer until the receiver is gone; and the same install through the file dialog.
#include "BrowserFixture.h"
#include "EditorListViewMan.h"

#include "content/ZQ_FileArchive.h"
#include "content/ZQ_FileArchiveReader.h"
#include "content/ZQ_SharedProgress.h"
#include "content/ZipFixture.h"
#include "formats/common/ZQ_IPresetListMaker.h"
#include "gui/presets/EditorDropServices.h"
#include "gui/presets/ZQ_ArchiveReceiver.h"
#include "platform/ZQ_ModuleFile.h"
#include "support/CapturedLog.h"

using namespace browser_fixture;

namespace
{
constexpr int32_t messageMaskModulePresets = 2048;

std::string config(const std::string& fields)
{
    return R"({"type": "qvo-soundset", "title": "Bright", "revision": 1)" +
           (fields.empty() ? "" : ", " + fields) + "}";
}

const std::string fitting =
    R"("main_product": "ZOF2", "sub_product": ["ZOF2"], "min_product_version": "2.5.0")";

// The module names of the preset-change messages the preset views of modules hear.
class ModuleMessages : public ZQ_Object
{
  public:
    using ZQ_Object::ZQ_Object;
    void receiveMessage(ZQ_Object*, int32_t message, int32_t, void* data) override
    {
        if (message == ZQ_Message_ModulePresetsChanged) names.emplace_back(static_cast<const char*>(data));
    }
    std::vector<std::string> names;
};

// Keeps a share of every soundset job's progress the control tree is told of.
class ProgressKeeper : public ZQ_Object
{
  public:
    using ZQ_Object::ZQ_Object;
    void receiveMessage(ZQ_Object*, int32_t message, int32_t, void* data) override
    {
        if (message == ZQ_Message_JobProgress)
            progress.push_back(*static_cast<std::shared_ptr<ZQ_FileArchive::Progress>*>(data));
    }
    std::vector<std::shared_ptr<ZQ_FileArchive::Progress>> progress;
};

// Waits up to a minute for what another thread makes true; false when it never came.
template <typename Condition> bool eventually(Condition condition)
{
    for (int tick = 0; tick < 30000 && !condition(); ++tick)
        usleep(2000);
    return condition();
}

// The bridge's lists as plain lists over folders the test gives them.
class PlainListMaker : public ZQ_IPresetListMaker
{
  public:
    ZQ_IPresetList* createModulePresetList(ZQ_IViewMan* viewMan, const char* moduleName,
                                           const char* shortName, int32_t kind, uint32_t) override
    {
        return viewMan ? new ModulePresetList(*viewMan, viewMan->getPreferences(), "ZOF2", moduleName,
                                              shortName, kind)
                       : nullptr;
    }
};

class ArchiveReceiverTest : public BasicBrowserFixture<EditorListViewMan>
{
  protected:
    void SetUp() override
    {
        BasicBrowserFixture::SetUp();
        setenv("XDG_CONFIG_HOME", (tmp / "home" / ".config").c_str(), 1);
        fs::create_directories(tmp / "lib" / "ZOF2.data" / "Data");
        writeFile(tmp / "lib" / "ZOF2.so", "");
        ZQ_Platform::setModuleFile((tmp / "lib" / "ZOF2.so").native());
        data = tmp / "home" / ".config" / "ZOF2.data"; // the user's library, where content goes
        // The list's library is the product's user presets: installed presets land in its "Local".
        library = data / "UserPresets" / "ZOF2";
        fs::create_directories(library / "Local");
        // The running product, as the formats tell the editor.
        viewMan.setProcessDescription(*bridge.audioMan.getInstanceInfo());
        ZQ_IPresetListMaker::setInstance(&maker);
        EditorDropServices::install();
        presets =
            static_cast<ModulePresetList*>(bridge.createPresetList("Presets", "main", PresetListPlugin, 64));
        storeOptionDefaults();
        PresetRootFolder* root = presets->createRootFolder();
        root->addChild(std::make_unique<PresetFSFolder>("Local", library / "Local"));
        database = openDatabase(manager, "", true);
        presets->setDatabase(database);
        database->addDelegate(presets);
        // Registered again with the mask of the preset views of modules.
        ZQ_ObjectHost* host = viewMan.getViewHost();
        host->unregisterObject(&modules);
        modules.setMessageMask(messageMaskModulePresets);
        host->registerObject(&modules);
    }
    void TearDown() override
    {
        viewMan.disposeDropReceiver(viewMan.getDropReceiver());
        // Registered by hand above: it goes before the view manager's tree tells its host of deletions.
        viewMan.getViewHost()->unregisterObject(&modules);
        database->removeDelegate(presets);
        bridge.deletePresetLists();
        database.reset();
        ZQ_IPresetListMaker::setInstance(nullptr);
        ZQ_DropServices::setInstance(nullptr);
        ZQ_Platform::setModuleFile({});
        BasicBrowserFixture::TearDown();
    }

    // A soundset archive with its folders listed, as packing makes them.
    fs::path soundset(const std::string& name, const std::string& configText)
    {
        const fs::path file = tmp / name;
        std::vector<zip_fixture::Member> members{{"config.json", configText}};
        for (const char* folder : {"Presets/", "Presets/ZOF2/", "Presets/ZOF2/Local/",
                                   "Presets/ZOF2/Local/Bright/", "Modules/", "Modules/LFO/"})
            members.emplace_back(folder, "", 040755);
        members.emplace_back("Presets/ZOF2/Local/Bright/a.qmp", "#ZQ=ZOF2\n#cm=main\nvalue=1\n");
        members.emplace_back("Modules/LFO/shape.txt", "shape");
        writeFile(file, zip_fixture::makeZip(members));
        return file;
    }

    // A drag from outside carrying the paths as one file item of that kind.
    void drag(const std::vector<std::pair<int32_t, fs::path>>& items, uint32_t keys = 0)
    {
        core.reset();
        core.clipboard.offeredOperations = ZQ_DragDrop::OfferedFromOutside | ZQ_DragDrop::Copy;
        for (const auto& [kind, path] : items)
            core.clipboard.items.emplace_back(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{path.native()},
                                              kind);
        core.keyFlags = keys;
    }

    // Ticks the editor's timer until the receiver has gone, as its job has ended.
    void runJob()
    {
        for (int tick = 0; tick < 3000 && viewMan.getDropReceiver(); ++tick)
        {
            viewMan.serveTimerClients();
            usleep(2000);
        }
        ASSERT_EQ(viewMan.getDropReceiver(), nullptr);
        // The install's completion rescans the library; the database is ready once that is done.
        ZQ_Presets::Database::Impl& impl = database->getImpl();
        for (int tick = 0;
             tick < 3000 && (impl.getReportedState() != ZQ_Presets::kStateReady || impl.isScanning()); ++tick)
        {
            impl.timerCallback();
            usleep(2000);
        }
    }

    fs::path data;
    PlainListMaker maker;
    ZQ_PresetManagerImpl manager;
    std::shared_ptr<ZQ_Presets::Database> database;
    ModulePresetList* presets = nullptr;
    ZQ_DragDrop::SessionCore core;
    ZQ_DragDrop::Session session{&core};
    ModuleMessages modules{viewMan.getViewHost()};
};
} // namespace

TEST_F(ArchiveReceiverTest, ASoundsetFitsByProductVersionAndSubProducts)
{
    const struct
    {
        const char* what;
        std::string fields;
        const char* logged; // on refusal
    } cases[] = {
        {"made for ZOF2", fitting, nullptr},
        {"an older version",
         R"("main_product": "ZOF2", "sub_product": ["ZOF2"], "min_product_version": "1.2.3")", nullptr},
        {"no version", R"("main_product": "ZOF2", "sub_product": "ZOF2")", nullptr},
        {"a newer version",
         R"("main_product": "ZOF2", "sub_product": ["ZOF2"], "min_product_version": "2.6.0")",
         "ERROR: product version 132352 is smaller than required value 132608 in soundset 'Bright' key "
         "'min_product_version'."},
        {"another product", R"("main_product": "ZOFc", "sub_product": ["ZOF2"])",
         "ERROR: soundset 'Bright' product ZOFc not compatible with product ZOF2."},
        {"no product", R"("sub_product": ["ZOF2"])",
         "ERROR: soundset 'Bright' hasn't required key 'main_product'."},
        {"no sub-products", R"("main_product": "ZOF2")",
         "ERROR: soundset 'Bright' hasn't required key 'sub_product'."},
        {"other sub-products", R"("main_product": "ZOF2", "sub_product": ["ZOFc", "Alt"])",
         "ERROR: subproduct ZOF2 not compatible with soundset 'Bright' subproducts 'ZOFc, Alt'."},
    };
    ZQ_ArchiveReceiver receiver(viewMan);
    for (const auto& c : cases)
    {
        const fs::path file = soundset("Set.qvo-soundset", config(c.fields));
        startLogCapture();
        const bool fits = receiver.checkArchives({file.native()});
        const std::string log = capturedLog();
        EXPECT_EQ(fits, c.logged == nullptr) << c.what;
        if (c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
            EXPECT_NE(log.find("ERROR: archive '" + file.string() + "' does not conform to plugin."),
                      std::string::npos)
                << c.what;
        }
        EXPECT_EQ(receiver.getName(), "Bright") << c.what;
    }
    EXPECT_TRUE(receiver.checkArchives({})); // nothing to check
    startLogCapture();
    EXPECT_FALSE(receiver.checkArchives({(tmp / "Missing.qvo-soundset").native()}));
    EXPECT_NE(capturedLog().find("ERROR: reader could not open path '"), std::string::npos);
    startLogCapture();
    EXPECT_FALSE(receiver.checkFolders({(tmp / "lib").native()}));
    EXPECT_NE(capturedLog().find("ERROR: path '" + (tmp / "lib").string() + "' is not an archive."),
              std::string::npos);
}

TEST_F(ArchiveReceiverTest, TheFeedbackFollowsTheChecksTheDatabaseAndShift)
{
    const fs::path good = soundset("Good.qvo-soundset", config(fitting));
    const fs::path wrong =
        soundset("Wrong.qvo-soundset", config(R"("main_product": "ZOFc", "sub_product": ["ZOF2"])"));
    const fs::path folder = tmp / "Folder Set";
    writeFile(folder / "config.json", config(fitting));
    const struct
    {
        const char* what;
        std::vector<std::pair<int32_t, fs::path>> items;
        uint32_t keys;
        const char* message;
        const char* insert;
        int32_t operation;
    } cases[] = {
        {"install", {{ZQ_Clipboard::kTypeSoundSet, good}}, 0, "install '%1'", "Bright", ZQ_DragDrop::Copy},
        {"unpack",
         {{ZQ_Clipboard::kTypeSoundSet, good}},
         ZQ_DragDrop::ShiftKey,
         "unpack '%1'",
         "Bright",
         ZQ_DragDrop::Copy},
        {"pack",
         {{ZQ_Clipboard::kTypeFolder, folder}},
         ZQ_DragDrop::ShiftKey,
         "pack '%1'",
         "Bright",
         ZQ_DragDrop::Copy},
        {"incompatible", {{ZQ_Clipboard::kTypeSoundSet, wrong}}, 0, "'%1' not compatible", "Bright", 0},
        {"presets only", {{ZQ_Clipboard::kTypePluginPreset, tmp / "a.qmp"}}, 0, "Not Allowed", "", 0},
    };
    for (const auto& c : cases)
    {
        drag(c.items, c.keys);
        ZQ_ArchiveReceiver receiver(viewMan);
        receiver.dragEnter(session);
        const ZQ_DragDrop::Feedback feedback = receiver.dragOver(session);
        EXPECT_EQ(feedback.message, c.message) << c.what;
        EXPECT_EQ(feedback.insert, c.insert) << c.what;
        EXPECT_EQ(feedback.operation, c.operation) << c.what;
    }

    drag({{ZQ_Clipboard::kTypeSoundSet, good}});
    ZQ_ArchiveReceiver receiver(viewMan);
    receiver.dragEnter(session);
    database->getImpl().holdForInstall();
    EXPECT_EQ(receiver.dragOver(session).message, "blocked during preset scan");
    startLogCapture();
    EXPECT_FALSE(receiver.drop(session));
    EXPECT_NE(capturedLog().find("ERROR: on drop blocked."), std::string::npos);
    database->getImpl().releaseAfterInstall();
    EXPECT_EQ(receiver.dragOver(session).message, "install '%1'");
}

TEST_F(ArchiveReceiverTest, ADragReadsOnlyAConfigurationOfAConfigurationsSize)
{
    // Valid and fitting, but padded past what any configuration holds: it is not read.
    const std::string padded = R"({"type": "qvo-soundset", "title": "Padded", )" + fitting +
                               std::string(ZQ_FileArchive::Reader::maxConfigSize, ' ') + "}";
    const fs::path folder = tmp / "Padded Set";
    writeFile(folder / "config.json", padded);
    for (const fs::path& dragged : {soundset("Padded.qvo-soundset", padded), folder})
    {
        drag({{dragged.extension().empty() ? ZQ_Clipboard::kTypeFolder : ZQ_Clipboard::kTypeSoundSet,
               dragged}});
        ZQ_ArchiveReceiver receiver(viewMan);
        startLogCapture();
        receiver.dragEnter(session);
        EXPECT_NE(capturedLog().find("'config.json' refused - "), std::string::npos) << dragged;
        EXPECT_EQ(receiver.dragOver(session).message, "'%1' not compatible") << dragged;
        EXPECT_FALSE(receiver.drop(session)) << dragged;
    }
}

// A drag's check reads a zip's end records, its directory and its configuration, never libzip's whole
// open: an NKS previews archive, which has no configuration, is judged by the names its directory
// lists, and an archive whose directory records are damaged is refused, even where libzip would open
// it and read its configuration.
TEST_F(ArchiveReceiverTest, ADragJudgesAZipByItsDirectoryAloneAndRefusesDamagedRecords)
{
    const std::string preview = ".previews/Bright/a.qmp.ogg";
    const auto written = [&](const char* name, const std::string& zip)
    {
        writeFile(tmp / name, zip);
        return tmp / name;
    };
    const auto previews = [&](const std::string& zip) { return written("ZOF2_NKS_Previews.zip", zip); };
    const std::string goodPreviews = zip_fixture::makeZip({{".previews/", "", 040755}, {preview, "ogg"}});
    const std::string goodSoundset = zip_fixture::makeZip(
        {{"config.json", config(fitting)}, {"Presets/ZOF2/Local/Bright/a.qmp", "#ZQ=ZOF2\nvalue=1\n"}});
    constexpr size_t disk = 34, localHeader = 42;
    const struct
    {
        const char* what;
        std::function<fs::path()> make;
        const char* message;
        const char* logged; // why the check refused it, when it did
    } cases[] = {
        {"previews", [&] { return previews(goodPreviews); }, "install '%1'", nullptr},
        {"previews with another member",
         [&] {
             return previews(zip_fixture::makeZip({{preview, "ogg"}, {"notes.txt", "x"}}));
         },
         "'%1' not compatible", "hasn't required key 'main_product'"},
        {"previews, a record on another disk",
         [&] { return previews(zip_fixture::withDirectoryField(goodPreviews, preview, disk, 1)); },
         "'%1' not compatible", "member on another disk"},
        {"previews, a member beyond the directory",
         [&]
         { return previews(zip_fixture::withDirectoryField(goodPreviews, preview, localHeader, 0xFFF0)); },
         "'%1' not compatible", "member beyond the directory"},
        {"soundset", [&] { return written("Good.qvo-soundset", goodSoundset); }, "install '%1'", nullptr},
        {"soundset, its configuration's record on another disk",
         [&]
         {
             return written("Disk.qvo-soundset",
                            zip_fixture::withDirectoryField(goodSoundset, "config.json", disk, 1));
         },
         "'%1' not compatible", "member on another disk"},
    };
    for (const auto& c : cases)
    {
        const fs::path archive = c.make();
        drag({{ZQ_Clipboard::kTypeSoundSet, archive}});
        ZQ_ArchiveReceiver receiver(viewMan);
        startLogCapture();
        receiver.dragEnter(session);
        const std::string log = capturedLog();
        EXPECT_EQ(receiver.dragOver(session).message, c.message) << c.what << ": " << log;
        if (c.logged)
        {
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        }
    }
}

TEST_F(ArchiveReceiverTest, ADropInstallsAndTheTimerEndsTheJobAndTheReceiver)
{
    drag({{ZQ_Clipboard::kTypeSoundSet, soundset("Bright.qvo-soundset", config(fitting))}});
    viewMan.createArchiveReceiver(session);
    ASSERT_NE(viewMan.getDropReceiver(), nullptr);
    EXPECT_TRUE(viewMan.handleDrop(session));
    EXPECT_EQ(messages.count(ZQ_Message_JobProgress), 1);
    EXPECT_EQ(database->getImpl().getState(), ZQ_Presets::kStateRescanning);
    EXPECT_TRUE(viewMan.isArchiveInstallBusy());
    EXPECT_TRUE(viewMan.isPresetDatabaseBusy());
    // Meanwhile another drag is told so and its drop refused.
    EXPECT_EQ(viewMan.getDropReceiver()->dragOver(session).message, "Not Allowed");
    EXPECT_FALSE(viewMan.handleDrop(session));

    runJob();
    EXPECT_EQ(readFile(library / "Local" / "Bright" / "a.qmp"), "#ZQ=ZOF2\n#cm=main\nvalue=1\n");
    EXPECT_EQ(readFile(data / "Modules" / "LFO" / "shape.txt"), "shape");
    EXPECT_TRUE(fs::exists(data / "Receipts" / "Bright.json"));
    EXPECT_EQ(database->getImpl().getState(), ZQ_Presets::kStateReady);
    EXPECT_FALSE(viewMan.isArchiveInstallBusy());
    EXPECT_EQ(modules.names, std::vector<std::string>{"LFO"});
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(database->getImpl().findPresetIDs("a", ".qmp").empty());
}

TEST_F(ArchiveReceiverTest, FoldersDraggedBesideArchivesAreCheckedBeforeTheyAreInstalled)
{
    const fs::path folder = tmp / "Other Set";
    writeFile(folder / "config.json", config(R"("main_product": "ZOFc", "sub_product": ["ZOFc"])"));
    writeFile(folder / "Presets" / "ZOFc" / "Local" / "x.qmp");
    drag({{ZQ_Clipboard::kTypeSoundSet, soundset("Bright.qvo-soundset", config(fitting))},
          {ZQ_Clipboard::kTypeFolder, folder}});
    viewMan.createArchiveReceiver(session);
    startLogCapture();
    EXPECT_FALSE(viewMan.handleDrop(session));
    const std::string log = capturedLog();
    EXPECT_NE(log.find("ERROR: soundset 'Bright' product ZOFc not compatible with product ZOF2."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("ERROR: on drop archive rejected."), std::string::npos) << log;
    EXPECT_EQ(database->getImpl().getState(), ZQ_Presets::kStateReady);
}

TEST_F(ArchiveReceiverTest, TheFileDialogInstallsOneCheckedArchive)
{
    // Cancelled: nothing happens.
    viewMan.installSoundsetWithFileDialog();
    ZQ_Dialog::ScriptedDialogs::settle();
    ASSERT_EQ(dialogs.pickers.size(), 1u);
    EXPECT_EQ(dialogs.pickers[0].title, "Select qvo Soundset");
    ASSERT_TRUE(dialogs.pickers[0].filter);
    EXPECT_EQ(dialogs.pickers[0].filter->description, "qvo Soundset");
    EXPECT_EQ(dialogs.pickers[0].filter->patterns, std::vector<std::string>{".qvo-soundset"});
    EXPECT_EQ(viewMan.getDropReceiver(), nullptr);

    const size_t clients = viewMan.getNumTimerClients();
    dialogs.pick(soundset("Wrong.qvo-soundset", config(R"("main_product": "ZOFc", "sub_product": ["ZOF2"])"))
                     .native());
    viewMan.installSoundsetWithFileDialog();
    ZQ_Dialog::ScriptedDialogs::settle();
    ASSERT_EQ(dialogs.asks.size(), 1u);
    EXPECT_EQ(dialogs.asks[0].title, "Could not Install");
    EXPECT_EQ(dialogs.asks[0].message, "Soundarchive 'Wrong' not compatible");
    EXPECT_EQ(dialogs.asks[0].icon, ZQ_Dialog::Icon::Error);
    EXPECT_EQ(viewMan.getDropReceiver(), nullptr);
    EXPECT_EQ(viewMan.getNumTimerClients(), clients); // the refused receiver is gone

    dialogs.pick(soundset("Bright.qvo-soundset", config(fitting)).native());
    viewMan.installSoundsetWithFileDialog();
    ZQ_Dialog::ScriptedDialogs::settle();
    ASSERT_NE(viewMan.getDropReceiver(), nullptr);
    EXPECT_TRUE(viewMan.isArchiveInstallBusy());
    runJob();
    EXPECT_TRUE(fs::exists(library / "Local" / "Bright" / "a.qmp"));
    EXPECT_EQ(database->getImpl().getState(), ZQ_Presets::kStateReady);
}

TEST_F(ArchiveReceiverTest, AnEditorClosedDuringAnInstallLeavesTheDatabaseReady)
{
    drag({{ZQ_Clipboard::kTypeSoundSet, soundset("Bright.qvo-soundset", config(fitting))}});
    viewMan.createArchiveReceiver(session);
    ASSERT_TRUE(viewMan.handleDrop(session));
    viewMan.disposeDropReceiver(viewMan.getDropReceiver()); // as the closing editor deletes it
    EXPECT_TRUE(fs::exists(library / "Local" / "Bright" / "a.qmp"));
    EXPECT_EQ(database->getImpl().getState(), ZQ_Presets::kStateReady);
    EXPECT_EQ(database->getImpl().getScanState(), 0);
}

TEST_F(ArchiveReceiverTest, ShiftDropsUnpackArchivesAndPackFoldersBesideThemselves)
{
    drag({{ZQ_Clipboard::kTypeSoundSet, soundset("Bright.qvo-soundset", config(fitting))}},
         ZQ_DragDrop::ShiftKey);
    viewMan.createArchiveReceiver(session);
    ASSERT_TRUE(viewMan.handleDrop(session));
    EXPECT_TRUE(viewMan.isArchiveInstallBusy());
    runJob();
    EXPECT_TRUE(fs::exists(tmp / "Bright" / "config.json"));
    EXPECT_TRUE(fs::exists(tmp / "Bright" / "Presets" / "ZOF2" / "Local" / "Bright" / "a.qmp"));
    EXPECT_FALSE(fs::exists(library / "Local" / "Bright")); // nothing installed

    const fs::path folder = tmp / "Warm";
    writeFile(folder / "config.json", config(R"("manufacturer": "q-vo", )" + fitting));
    writeFile(folder / "Presets" / "ZOF2" / "Bank" / "Lead.qmp",
              "/*@Meta\n\nAuthor:\n'Jo'\n\nBank:\n'Warm'\n\n*/\n#ZQ=ZOF2\n#cm=main\nvalue=1\n");
    drag({{ZQ_Clipboard::kTypeFolder, folder}}, ZQ_DragDrop::ShiftKey);
    viewMan.createArchiveReceiver(session);
    ASSERT_TRUE(viewMan.handleDrop(session));
    runJob();
    EXPECT_TRUE(fs::exists(tmp / "Warm.qvo-soundset"));
    EXPECT_TRUE(fs::exists(tmp / "Warm.qvo-soundset-log.txt")); // written by the job's completion

    drag({}, ZQ_DragDrop::ShiftKey);
    core.clipboard.items.emplace_back(ZQ_Clipboard::filesType, ZQ_Clipboard::Paths{},
                                      ZQ_Clipboard::kTypeFolder);
    viewMan.createArchiveReceiver(session);
    startLogCapture();
    EXPECT_FALSE(viewMan.handleDrop(session));
    EXPECT_NE(capturedLog().find("ERROR[pack]: folder list empty."), std::string::npos);
}

TEST_F(ArchiveReceiverTest, AJobAskingWhenItsEditorClosesEndsAsIfSkippedAndIsJoined)
{
    const fs::path archive = soundset("Bright.qvo-soundset", config(fitting));
    const fs::path folder = tmp / "Warm";
    writeFile(folder / "config.json", config(R"("manufacturer": "q-vo", )" + fitting));
    writeFile(folder / "Presets" / "ZOF2" / "Bank" / "Lead.qmp",
              "/*@Meta\n\nAuthor:\n'Jo'\n\nBank:\n'Warm'\n\n*/\n#ZQ=ZOF2\n#cm=main\nvalue=1\n");
    const struct
    {
        const char* what;
        std::pair<int32_t, fs::path> item;
        fs::path existing; // the destination the worker asks about; it holds "old"
        fs::path kept;     // where "old" must still be
        const char* lastMessage;
    } cases[] = {
        {"unpack",
         {ZQ_Clipboard::kTypeSoundSet, archive},
         tmp / "Bright" / "old.txt",
         tmp / "Bright" / "old.txt",
         "unpacking 'Bright' aborted"},
        {"pack",
         {ZQ_Clipboard::kTypeFolder, folder},
         tmp / "Warm.qvo-soundset",
         tmp / "Warm.qvo-soundset",
         "packing 'Warm' aborted"},
    };
    for (const auto& c : cases)
    {
        writeFile(c.existing, "old");
        ProgressKeeper keeper(viewMan.getViewHost());
        drag({c.item}, ZQ_DragDrop::ShiftKey);
        viewMan.createArchiveReceiver(session);
        ASSERT_TRUE(viewMan.handleDrop(session)) << c.what;
        ASSERT_EQ(keeper.progress.size(), 1u) << c.what;
        const std::shared_ptr<ZQ_FileArchive::Progress> progress = keeper.progress[0];
        auto* receiver = dynamic_cast<ZQ_ArchiveReceiver*>(viewMan.getDropReceiver());
        ASSERT_NE(receiver, nullptr) << c.what;
        const std::shared_ptr<ZQ_FileArchive::ThreadContext> job = receiver->getJob();
        // No timer tick serves the question: the editor closes while the worker waits for its answer.
        ASSERT_TRUE(eventually([&] { return job->state == ZQ_FileArchive::ThreadContext::RequestPending; }))
            << c.what;
        viewMan.disposeDropReceiver(receiver); // as the closing editor deletes it

        EXPECT_TRUE(eventually([&] { return progress->isFinished(); }))
            << c.what << ": the worker still waits";
        EXPECT_FALSE(job->thread.joinable()) << c.what << ": the worker is joined before the editor goes";
        EXPECT_EQ(job->state, ZQ_FileArchive::ThreadContext::Finished) << c.what;
        EXPECT_TRUE(dialogs.asks.empty()) << c.what << ": nobody is asked once the editor is gone";
        EXPECT_EQ(readFile(c.kept), "old") << c.what;
        EXPECT_EQ(progress->getMessage(), c.lastMessage) << c.what;
    }
    // The pack's completion still writes the verify log of its source.
    EXPECT_TRUE(fs::exists(tmp / "Warm.qvo-soundset-log.txt"));
}
