#pragma once
// A preset library folder per test: the product's tags text and NKS mapping in a script folder, the
// database beside them, a scripted box back end, and a list that records what the database tells it.
#include "support/BuildPaths.h"
#include "support/CapturedLog.h"

#include "foundation/ZQ_TimerClient.h"
#include "platform/ZQ_Dialog.h"
#include "platform/ZQ_ScriptedDialogs.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_PresetDatabase.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetManagerImpl.h"
#include "presets/database/ZQ_SqliteConnection.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace database_fixture
{
namespace fs = boost::filesystem;

class RecordingTimers : public ZQ_TimerClientList
{
  public:
    bool hasTimerClient(const ZQ_TimerClient* client) const override
    {
        return std::find(clients.begin(), clients.end(), client) != clients.end();
    }
    void addTimerClient(ZQ_TimerClient* client) override { clients.push_back(client); }
    void removeTimerClient(ZQ_TimerClient* client) override { std::erase(clients, client); }
    void tick()
    {
        for (ZQ_TimerClient* client : clients)
            client->timerCallback();
    }
    std::vector<ZQ_TimerClient*> clients;
};

// Writes "<name>:<what>" lines into a shared journal, so the order across lists shows.
class RecordingList : public ZQ_Presets::DatabaseUpdatesDelegate
{
  public:
    RecordingList(std::string name, std::vector<std::string>& journal, ZQ_TimerClientList* timers)
        : name(std::move(name)), journal(journal), timers(timers)
    {
    }
    void databaseStateChanged(ZQ_Presets::Database*, int32_t state, int32_t flag) override
    {
        note("state " + std::to_string(state) + " " + std::to_string(flag));
    }
    void databaseDidChange(ZQ_Presets::Database*) override { note("did change"); }
    void databaseWillChange(ZQ_Presets::Database*) override { note("will change"); }
    void databaseRescanned(ZQ_Presets::Database*, bool full) override
    {
        note(full ? "rescanned full" : "rescanned");
    }
    void favouritesChanged(ZQ_Presets::Database*) override { note("favourites"); }
    void presetFieldChanged(ZQ_Presets::Database*, int32_t kind) override
    {
        note("field " + std::to_string(kind));
    }
    void searchesChanged(ZQ_Presets::Database*) override { note("searches"); }
    void searchResultsChanged(ZQ_Presets::Database*) override { note("search results"); }
    void databaseClosing(ZQ_Presets::Database*) override { note("closing"); }
    void requestRedraw(ZQ_Presets::Database*) override { note("redraw"); }
    ZQ_TimerClientList* getTimerClients() override { return timers; }

  private:
    void note(const std::string& what) { journal.push_back(name + ":" + what); }
    std::string name;
    std::vector<std::string>& journal;
    ZQ_TimerClientList* timers;
};

class ScriptedBoxes final : public ZQ_Dialog::Backend
{
  public:
    ZQ_Dialog::Answer messageBox(const std::string& caption, const std::string& text, ZQ_Dialog::Buttons,
                                 ZQ_Dialog::Icon) override
    {
        boxes.push_back(caption + "|" + text);
        return ZQ_Dialog::Answer::Ok;
    }
    std::optional<size_t> ask(const std::string&, const std::string&, const std::vector<std::string>&,
                              ZQ_Dialog::Icon) override
    {
        return 0;
    }
    std::optional<std::filesystem::path> selectFolder(const std::string&,
                                                      const std::optional<std::filesystem::path>&) override
    {
        return std::nullopt;
    }
    std::optional<std::filesystem::path> selectFile(const std::string&,
                                                    const std::optional<ZQ_Dialog::FileFilter>&,
                                                    const std::optional<std::filesystem::path>&) override
    {
        return std::nullopt;
    }
    // The boxes shown, once the editor's timer would have shown those asked.
    const std::vector<std::string>& shown()
    {
        ZQ_Dialog::ScriptedDialogs::settle();
        return boxes;
    }
    std::vector<std::string> boxes;
};

class DatabaseFixture : public testing::Test
{
  protected:
    fs::path tmp;
    fs::path scripts;
    fs::path databasePath;
    ScriptedBoxes boxes;
    std::vector<std::string> journal;
    RecordingTimers timers;
    // Added to every database the fixture opens, before its set-up.
    std::vector<ZQ_Presets::ScanRoot> roots;

    void SetUp() override
    {
        tmp = fs::temp_directory_path() / fs::unique_path("zq-presetdb-%%%%-%%%%");
        scripts = tmp / "Scripts";
        fs::create_directories(scripts);
        const fs::path data =
            fs::path(ZQ_TEST_DATA_DIR).parent_path().parent_path() / "data/ZOF2.data/Scripts";
        fs::copy_file(data / "ZOF2_Presets.tags", tagsText());
        fs::copy_file(data / "ZOF2.nksmap", nksMapping());
        databasePath = tmp / "ZOF2_Presets.presetsdb";
        ZQ_Dialog::setBackend(&boxes);
    }

    void TearDown() override
    {
        ZQ_Dialog::setBackend(nullptr);
        boost::system::error_code error;
        fs::remove_all(tmp, error);
    }

    fs::path tagsText() const { return scripts / "ZOF2_Presets.tags"; }
    fs::path nksMapping() const { return scripts / "ZOF2.nksmap"; }

    // Opens and sets up the database of the fixture's path through a manager.
    std::shared_ptr<ZQ_Presets::Database> openAndSetUp(ZQ_PresetManagerImpl& manager,
                                                       bool scanOnStartup = false, bool* result = nullptr,
                                                       bool slow = false)
    {
        std::shared_ptr<ZQ_Presets::Database> database = manager.openDatabase(databasePath);
        for (const ZQ_Presets::ScanRoot& root : roots)
            database->addScanRoot(root.browserPath, root.fsPath);
        const bool setUp =
            manager.setupDatabase(database, tagsText(), nksMapping(), false, scanOnStartup, slow);
        if (result) *result = setUp;
        return database;
    }

    // A plain connection on the file, as another program would have.
    ZQ_Sqlite::Connection outside() const { return ZQ_Sqlite::Connection::open(databasePath.string()); }
    int64_t globals(const std::string& column) const
    {
        return outside().queryInt("SELECT " + column + " FROM main.globals;");
    }
    void exec(const std::string& sql) const { outside().execute(sql); }

    // Ticks the database's timer until it reports ready and its scan thread is done; false after 60 s.
    static bool waitUntilReady(ZQ_Presets::Database& database)
    {
        for (int tick = 0; tick < 6000; ++tick)
        {
            database.getImpl().timerCallback();
            if (database.getImpl().getReportedState() == ZQ_Presets::kStateReady &&
                !database.getImpl().isScanning())
                return true;
            usleep(10000);
        }
        return false;
    }

    // A database made and set up once, then closed, with the scan flag and the tag stamp as a completed
    // scan leaves them.
    void makeScannedDatabase()
    {
        {
            ZQ_PresetManagerImpl manager;
            openAndSetUp(manager);
        }
        const ZQ_Sqlite::Connection connection = outside();
        connection.attach((tmp / "ZOF2_Presets.tagsdb").string(), "tagsDB");
        connection.execute(
            "UPDATE main.globals SET scan=0, tagCreate=(SELECT creation FROM tagsDB.tagGlobals);");
    }
};
} // namespace database_fixture
