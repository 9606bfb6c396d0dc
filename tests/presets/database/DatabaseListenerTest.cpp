// The database's file-system listener driven by a scripted observer: the lock condition, events
// blocked by a scan and their one full rescan, the batch flags and the notifications they send.
#include "PresetEditsFixture.h"
#include "support/CapturedLog.h"

#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"

#include <boost/filesystem/fstream.hpp>

namespace
{
using namespace database_fixture;
using Kind = ZQ_FilesystemObserver::FileEventKind;

// Delivers the batch a test scripted at the database's next timer tick, and counts the calls the
// database makes of it.
class ScriptedObserver : public ZQ_FilesystemObserver
{
  public:
    ScriptedObserver()
        : ZQ_FilesystemObserver([](const std::string& line)
                                { ZQ_STD::writeLogText(line.c_str(), line.size()); })
    {
    }

    void created(const fs::path& path, Kind kind) { add(Operation::created, path, {}, kind); }
    void removed(const fs::path& path, Kind kind) { add(Operation::removed, path, {}, kind); }
    void modified(const fs::path& path) { add(Operation::modified, path, {}, kFileKind); }
    void renamed(const fs::path& from, const fs::path& to, Kind kind)
    {
        add(Operation::renamed, from, to, kind);
    }
    void moved(const fs::path& from, const fs::path& to, Kind kind) { add(Operation::moved, from, to, kind); }
    // An empty batch is delivered too.
    void batch(bool lost = false)
    {
        scripted = true;
        inconclusive = lost;
    }

    bool poll() override
    {
        if (!scripted) return false;
        scripted = false;
        deliver(std::exchange(changes, {}), std::exchange(inconclusive, false));
        return true;
    }
    void refresh() override { ++refreshes; }

    int refreshes = 0;

  private:
    void add(Operation operation, const fs::path& path, const fs::path& newPath, Kind kind)
    {
        changes.push_back({operation, ZQ_FilesystemSupport::toStdPath(path),
                           ZQ_FilesystemSupport::toStdPath(newPath), kind});
        scripted = true;
    }
    std::vector<Change> changes;
    bool scripted = false;
    bool inconclusive = false;
};

class ThrowingList : public RecordingList
{
  public:
    using RecordingList::RecordingList;
    void databaseDidChange(ZQ_Presets::Database* database) override
    {
        RecordingList::databaseDidChange(database);
        if (std::exchange(throwOnce, false)) throw std::runtime_error("list gone");
    }
    bool throwOnce = true;
};

class DatabaseListener : public PresetEditsFixture
{
  protected:
    ScriptedObserver* observer = nullptr;
    std::unique_ptr<RecordingList> first;
    std::unique_ptr<RecordingList> second;

    void SetUp() override
    {
        PresetEditsFixture::SetUp();
        fs::create_directories(tmp / "Presets");
        fs::create_directories(tmp / "User");
        observer = install(*impl);
        first = std::make_unique<RecordingList>("a", journal, &timers);
        second = std::make_unique<RecordingList>("b", journal, &timers);
        database->addDelegate(first.get());
        database->addDelegate(second.get());
        journal.clear();
    }
    void TearDown() override
    {
        if (database)
        {
            database->removeDelegate(first.get());
            database->removeDelegate(second.get());
        }
        PresetEditsFixture::TearDown();
    }

    static ScriptedObserver* install(ZQ_Presets::Database::Impl& on)
    {
        auto made = std::make_unique<ScriptedObserver>();
        ScriptedObserver* raw = made.get();
        on.setObserver(std::move(made));
        return raw;
    }
    void writePreset(const fs::path& file, const std::string& author = "Someone") const
    {
        fs::create_directories(file.parent_path());
        fs::ofstream(file, std::ios::binary)
            << "/*@Meta\n\nAuthor:\n'" << author << "'\n\n*/\n#ZQ=ZOF2\n#cm=main\nvalue=1\n";
    }
    std::string nameOf(int64_t id) const
    {
        ZQ_Sqlite::Statement query(db(), "SELECT name || ' ' || path FROM presets WHERE presetID=?;");
        query.bind(1, id);
        return query.step() == SQLITE_ROW ? query.getText(0) : "";
    }
    size_t countInJournal(const std::string& line) const
    {
        return static_cast<size_t>(std::count(journal.begin(), journal.end(), line));
    }
};

fs::path local(const fs::path& tmp, const std::string& relative)
{
    return tmp / "Presets" / relative;
}
} // namespace

TEST_F(DatabaseListener, WithoutTheLockNothingChanges)
{
    ZQ_PresetManagerImpl otherManager;
    std::shared_ptr<ZQ_Presets::Database> other = otherManager.openDatabase(databasePath);
    other->addScanRoot(ZQ_Presets::BrowserPath("\\Local"), tmp / "Presets");
    otherManager.setupDatabase(other, tagsText(), nksMapping(), false, false, false);
    ZQ_Presets::Database::Impl& follower = other->getImpl();
    ASSERT_FALSE(follower.holdsLock());
    ASSERT_EQ(follower.getObserver(), nullptr) << "an observer is made once the lock is held";
    ScriptedObserver* script = install(follower);

    insert(1, "Lead", "\\Local");
    writePreset(local(tmp, "New.qmp"));
    const int64_t counter = changes();
    script->created(local(tmp, "New.qmp"), Kind::kFileKind);
    script->removed(local(tmp, "Lead.qmp"), Kind::kFileKind);
    script->renamed(local(tmp, "Pads"), local(tmp, "Keys"), Kind::kDirectoryKind);
    script->batch(true);
    startLogCapture();
    follower.timerCallback();
    const std::string log = capturedLog();

    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 1);
    EXPECT_EQ(changes(), counter);
    EXPECT_EQ(script->refreshes, 0);
    EXPECT_EQ(log.find("blocked"), std::string::npos) << log;
    EXPECT_EQ(log.find("inconclusive"), std::string::npos) << log;
    EXPECT_FALSE(follower.areChangesBlocked());
    EXPECT_TRUE(follower.rebuildDirectoryCache()) << "no batch was left open";
}

TEST_F(DatabaseListener, EventsDuringAScanAreAnsweredByOneFullRescan)
{
    for (const bool timerFirst : {true, false})
    {
        SCOPED_TRACE(timerFirst ? "the timer catches up" : "the next batch catches up");
        ASSERT_TRUE(impl->startRescan(false, true, ZQ_Presets::fullScan));
        for (int wait = 0; wait < 1000 && impl->getState() != ZQ_Presets::kStateParsing; ++wait)
            usleep(10000);
        ASSERT_EQ(impl->getState(), ZQ_Presets::kStateParsing);

        writePreset(local(tmp, "C.qmp"));
        observer->created(local(tmp, "C.qmp"), Kind::kFileKind);
        startLogCapture();
        impl->timerCallback();
        std::string log = capturedLog();
        EXPECT_NE(log.find("-creation of '" + local(tmp, "C.qmp").string() + "' blocked."), std::string::npos)
            << log;
        EXPECT_NE(log.find("NOTE: file system changes blocked by database scan."), std::string::npos) << log;
        EXPECT_TRUE(impl->areChangesBlocked());

        impl->abortScan();
        journal.clear();
        // The timer's next tick would catch up first; an observer calling from elsewhere may be earlier.
        if (!timerFirst)
        {
            impl->changesBegin();
            impl->changesComplete(false);
        }
        ASSERT_TRUE(waitUntilReady(*database));
        observer->batch();
        impl->timerCallback();
        EXPECT_EQ(countInJournal("a:state 2 0"), 1u) << "one full rescan";
        EXPECT_EQ(countInJournal("a:rescanned full"), timerFirst ? 1u : 0u);
        EXPECT_FALSE(impl->areChangesBlocked());
        EXPECT_TRUE(impl->findPresetByPath(local(tmp, "C.qmp")));
    }
}

TEST_F(DatabaseListener, AFolderRenamedInABatchRewritesItsPresetsPaths)
{
    database->addScanRoot(ZQ_Presets::BrowserPath("\\Presets"), tmp / "Library");
    fs::create_directories(tmp / "Library/New/Soft");
    insert(1, "Pad", "\\Presets\\Old");
    insert(2, "Warm", "\\Presets\\Old\\Soft");
    insert(3, "Other", "\\Presets\\Older");
    mark(2, 3);

    observer->renamed(tmp / "Library/Old", tmp / "Library/New", Kind::kDirectoryKind);
    observer->batch();
    impl->timerCallback();

    EXPECT_EQ(nameOf(1), "Pad \\Presets\\New");
    EXPECT_EQ(nameOf(2), "Warm \\Presets\\New\\Soft");
    EXPECT_EQ(nameOf(3), "Other \\Presets\\Older");
    EXPECT_EQ(tagsOf(2), std::vector<int64_t>{3});
    EXPECT_EQ(observer->refreshes, 1) << "the cache is rebuilt once, at the batch's end";
    EXPECT_EQ(journal, (std::vector<std::string>{"a:rescanned full", "b:rescanned full"}));
    EXPECT_TRUE(impl->isDirectoryCached(tmp / "Library/New/Soft"));
}

TEST_F(DatabaseListener, FileEventsKeepPresetIDsAndMarks)
{
    insert(7, "Lead", "\\Local");
    mark(7, 3);
    mark(7, tag("Tape"));
    const std::vector<int64_t> marks = tagsOf(7);

    observer->renamed(local(tmp, "Lead.qmp"), local(tmp, "Bass.qmp"), Kind::kFileKind);
    observer->batch();
    impl->timerCallback();
    EXPECT_EQ(nameOf(7), "Bass \\Local");
    EXPECT_EQ(tagsOf(7), marks);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:did change", "b:did change", "a:will change", "b:will change"}));

    journal.clear();
    observer->moved(local(tmp, "Bass.qmp"), tmp / "User/Bass.qmp", Kind::kFileKind);
    observer->renamed(local(tmp, "Unknown.qmp"), local(tmp, "Known.qmp"), Kind::kFileKind);
    observer->batch();
    impl->timerCallback();
    EXPECT_EQ(nameOf(7), "Bass \\User");
    EXPECT_EQ(tagsOf(7), marks);
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 1);
    EXPECT_EQ(observer->refreshes, 0);
}

// Rewriting a meta block moves the file to "<name>.qmp.bkp", writes the file anew and removes the
// backup; the watcher reports that as a rename, a creation and a removal. The preset is the same file
// throughout: its record, ID and marks stay, and no second record appears.
TEST_F(DatabaseListener, TheMetaWritersBackupLeavesThePresetsRecordAsItWas)
{
    insert(7, "Lead", "\\Local");
    mark(7, tag("Tape"));
    const std::vector<int64_t> marks = tagsOf(7);
    writePreset(local(tmp, "Lead.qmp"));

    observer->renamed(local(tmp, "Lead.qmp"), local(tmp, "Lead.qmp.bkp"), Kind::kFileKind);
    observer->created(local(tmp, "Lead.qmp"), Kind::kFileKind);
    observer->removed(local(tmp, "Lead.qmp.bkp"), Kind::kFileKind);
    observer->batch();
    impl->timerCallback();
    EXPECT_EQ(nameOf(7), "Lead \\Local");
    EXPECT_EQ(tagsOf(7), marks);
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 1);
    EXPECT_EQ(impl->findPresetByPath(local(tmp, "Lead.qmp")), std::optional<int64_t>(7));

    // A preset renamed to another kind of file is gone from the library; a file renamed into a preset
    // comes in.
    writePreset(local(tmp, "Notes.txt"));
    fs::rename(local(tmp, "Lead.qmp"), local(tmp, "Lead.txt"));
    observer->renamed(local(tmp, "Lead.qmp"), local(tmp, "Lead.txt"), Kind::kFileKind);
    fs::rename(local(tmp, "Notes.txt"), local(tmp, "Notes.qmp"));
    observer->renamed(local(tmp, "Notes.txt"), local(tmp, "Notes.qmp"), Kind::kFileKind);
    observer->batch();
    impl->timerCallback();
    EXPECT_FALSE(impl->findPresetByPath(local(tmp, "Lead.qmp")));
    EXPECT_TRUE(impl->findPresetByPath(local(tmp, "Notes.qmp")));
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 1);
}

TEST_F(DatabaseListener, CreatedFilesComeInWhenTheyArePresetsOfThisProduct)
{
    writePreset(local(tmp, "Lead.qmp"));
    fs::ofstream(local(tmp, "Wobble.qmp")) << "#ZQ=ZOF2\n#cm=LFO1\n";
    fs::ofstream(local(tmp, "Theirs.fxp")) << "CcnK#ZQ=Other\n#cm=main\n";
    for (const char* name : {"Lead.qmp", "Wobble.qmp", "Theirs.fxp", "Gone.qmp"})
        observer->created(local(tmp, name), Kind::kFileKind);
    observer->created(local(tmp, "Lead.qmp"), Kind::kFileKind);
    observer->batch();
    impl->timerCallback();
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 1);
    EXPECT_TRUE(impl->findPresetByPath(local(tmp, "Lead.qmp")));
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:did change", "b:did change", "a:will change", "b:will change"}));
}

TEST_F(DatabaseListener, FilesASaveMadeAndRemovedBeforeTheirEventsArePassedOverQuietly)
{
    // The probe, the temporary file and the backup of saving Lead.qmp: created and gone again by the
    // time the batch arrives.
    writePreset(local(tmp, "Lead.qmp"));
    for (const char* name : {".Lead.qmp.1a2b-3c4d.probe", ".Lead.qmp.5e6f-7a8b.tmp", "Lead.qmp.bkp"})
        observer->created(local(tmp, name), Kind::kFileKind);
    observer->created(local(tmp, "Lead.qmp"), Kind::kFileKind);
    observer->batch();
    startLogCapture();
    impl->timerCallback();
    const std::string log = capturedLog();
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 1);
    EXPECT_TRUE(impl->findPresetByPath(local(tmp, "Lead.qmp")));
}

TEST_F(DatabaseListener, AnInconclusiveBatchRebuildsAndSendsNoChange)
{
    insert(1, "Lead", "\\Local");
    observer->removed(local(tmp, "Lead.qmp"), Kind::kFileKind);
    observer->batch(true);
    startLogCapture();
    impl->timerCallback();
    const std::string log = capturedLog();
    EXPECT_EQ(count("SELECT count(*) FROM presets;"), 0);
    EXPECT_EQ(observer->refreshes, 1);
    EXPECT_EQ(journal, std::vector<std::string>{});
    EXPECT_NE(log.find("NOTE: Encountered inconclusive filesystem event, rescan is required."),
              std::string::npos);
}

TEST_F(DatabaseListener, AFailingOperationEndsTheBatchAsInconclusive)
{
    ThrowingList throwing("t", journal, &timers);
    database->addDelegate(&throwing);
    writePreset(local(tmp, "Lead.qmp"));
    insert(1, "Lead", "\\Local");
    insert(2, "Bass", "\\Local");
    observer->modified(local(tmp, "Lead.qmp"));
    observer->renamed(local(tmp, "Bass.qmp"), local(tmp, "Sub.qmp"), Kind::kFileKind);
    observer->batch();
    startLogCapture();
    EXPECT_NO_THROW(impl->timerCallback());
    const std::string log = capturedLog();
    database->removeDelegate(&throwing);

    EXPECT_NE(
        log.find("ERROR: file system event for '" + local(tmp, "Lead.qmp").string() + "' failed - list gone"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("NOTE: Encountered inconclusive filesystem event"), std::string::npos) << log;
    EXPECT_EQ(nameOf(2), "Bass \\Local") << "the batch's later events are not applied";
    EXPECT_EQ(observer->refreshes, 1);
}

TEST_F(DatabaseListener, TeardownLeavesTheObserverBeforeDeletingIt)
{
    struct Watching : ScriptedObserver
    {
        explicit Watching(std::vector<std::string>& calls) : calls(calls) {}
        ~Watching() override { calls.push_back("deleted"); }
        void removeListener(Listener* listener) override
        {
            calls.push_back("listener removed");
            ScriptedObserver::removeListener(listener);
        }
        std::vector<std::string>& calls;
    };
    std::vector<std::string> calls;
    impl->setObserver(std::make_unique<Watching>(calls));
    database->removeDelegate(first.get());
    database->removeDelegate(second.get());
    database.reset();
    manager.reset();
    EXPECT_EQ(calls, (std::vector<std::string>{"listener removed", "deleted"}));
}
