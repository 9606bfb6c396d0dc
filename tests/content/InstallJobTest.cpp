#include "FileSizeLimit.h"
#include "InstallFixture.h"

#include "content/ZQ_InstallJob.h"
#include "content/ZQ_SharedProgress.h"
#include "platform/ZQ_ScriptedDialogs.h"
#include "support/CapturedLog.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace fs = boost::filesystem;
using namespace ZQ_FileArchive;
using zip_fixture::Member;

namespace
{
// Keeps every message line and every item count the job reports.
class RecordingInstallProgress : public SharedProgress
{
  public:
    void addMessage(const std::string& message) override
    {
        SharedProgress::addMessage(message);
        std::lock_guard lock(mutex);
        messages.push_back(message);
    }
    void setCurrent(int item) override
    {
        SharedProgress::setCurrent(item);
        std::lock_guard lock(mutex);
        currents.push_back(item);
    }
    void setTotal(int items) override
    {
        SharedProgress::setTotal(items);
        std::lock_guard lock(mutex);
        totals.push_back(items);
    }

    std::mutex mutex;
    std::vector<std::string> messages;
    std::vector<int> currents;
    std::vector<int> totals;
};

struct Outcome
{
    std::shared_ptr<InstallThreadContext> job;
    std::shared_ptr<RecordingInstallProgress> progress;
    int doneCalls = 0;
};
} // namespace

class InstallJobTest : public InstallFixture
{
  protected:
    ZQ_Dialog::ScriptedDialogs dialogs;

    // Runs the job on its worker and serves its questions as the archive receiver's timer would.
    Outcome install(const std::vector<fs::path>& paths, int mode = kOverwriteReplace)
    {
        Outcome outcome{std::make_shared<InstallThreadContext>(),
                        std::make_shared<RecordingInstallProgress>()};
        outcome.job->product = product();
        outcome.job->overwriteMode = mode;
        outcome.job->thread =
            startInstallThread(paths, outcome.progress, outcome.job,
                               [&outcome](InstallThreadContext*, Progress*) { ++outcome.doneCalls; });
        while (outcome.job->state != ThreadContext::Finished)
        {
            outcome.job->serveRequest();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        outcome.job->join();
        return outcome;
    }

    fs::path bright(const std::string& preset = "factory")
    {
        return writeZip("Bright.qvo-soundset", {{"config.json", soundsetConfig("Bright")},
                                                {"Presets/ZOF2/Bank/", ""},
                                                {"Presets/ZOF2/Bank/a.qmp", preset},
                                                {"Modules/LFO/shape.txt", "shape"},
                                                {"Tunefiles/just.tun", "tuning"},
                                                {"NKS Presets/ZOF2/a.nksfx", "nks"}});
    }

    fs::path preset() const { return library / "UserPresets" / "ZOF2" / "Bank" / "a.qmp"; }
};

TEST_F(InstallJobTest, ASoundsetLandsInTheContentFoldersWithItsReceipt)
{
    const Outcome done = install({bright()});
    EXPECT_EQ(filesBelow(library),
              (std::vector<std::string>{"Modules/LFO/shape.txt", "Receipts/Bright.json", "Tunefiles/just.tun",
                                        "UserPresets/ZOF2/Bank/a.qmp"}));
    EXPECT_EQ(readFile(preset()), "factory");
    const auto receipt = nlohmann::json::parse(readFile(library / "Receipts" / "Bright.json"));
    EXPECT_EQ(receipt["revision"], 2);
    EXPECT_EQ(receipt["min_product_version"], 132352);
    EXPECT_EQ(receipt["sub_product"], "ZOF2");
    EXPECT_LE(receipt["LastInstallDateStarted"].get<int64_t>(),
              receipt["LastInstallDateFinished"].get<int64_t>());

    EXPECT_EQ(done.job->newPresets, std::vector<fs::path>{preset()});
    EXPECT_TRUE(done.job->replacedPresets.empty());
    EXPECT_EQ(done.job->installedModules, std::set<std::string>{"LFO"});
    EXPECT_EQ(done.job->archiveNames, std::vector<std::string>{"Bright"});
    EXPECT_FALSE(done.job->modifiedFound);
    EXPECT_EQ(done.job->errorCount, 0);
    EXPECT_EQ(done.doneCalls, 1);
    EXPECT_TRUE(done.progress->isFinished());
    EXPECT_EQ(done.progress->messages,
              (std::vector<std::string>{"preparing installation", "installing 'Bright'", "'Bright' installed",
                                        "soundsets installed"}));
}

TEST_F(InstallJobTest, TheLastMessageSaysWhetherAnythingWasInstalled)
{
    install({bright()});
    EXPECT_EQ(install({bright()}).progress->getMessage(), "soundset already installed");

    const auto elsewhere = writeZip("Elsewhere.qvo-soundset",
                                    {{"config.json", soundsetConfig("Elsewhere")}, {"Other/x.txt", "x"}});
    const Outcome nothing = install({elsewhere});
    EXPECT_EQ(nothing.progress->getMessage(), "could not install soundset");
    EXPECT_EQ(nothing.doneCalls, 1);
}

TEST_F(InstallJobTest, ArchivesAreCountedOneByOne)
{
    const auto second = writeZip("Dark.qvo-soundset",
                                 {{"config.json", soundsetConfig("Dark")}, {"Presets/ZOF2/d.qmp", "dark"}});
    const Outcome done = install({bright(), second});
    EXPECT_EQ(done.progress->totals, (std::vector<int>{2, 0}));
    EXPECT_EQ(done.progress->currents, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(done.job->archiveNames, (std::vector<std::string>{"Bright", "Dark"}));
    EXPECT_TRUE(fs::exists(library / "Receipts" / "Dark.json"));
}

TEST_F(InstallJobTest, AChangedFileIsReplacedSkippedOrKeptAsTheUserAnswers)
{
    const struct
    {
        const char* answer;
        size_t option;
        const char* content;
        bool backedUp;
        int doneCalls;
    } cases[] = {
        {"Replace", 0, "revised", true, 1},
        {"Skip", 1, "user's", false, 1},
        {"Stop", 2, "user's", false, 0},
    };
    install({bright()});
    for (const auto& c : cases)
    {
        fs::remove_all(library / "Backups");
        touch(preset(), "user's");
        fs::last_write_time(preset(), 1000000); // long before the receipt's install
        dialogs.choose(c.option);
        const Outcome done = install({bright("revised")}, kOverwriteAsk);
        ASSERT_EQ(dialogs.asks.size(), 1u) << c.answer;
        EXPECT_EQ(dialogs.asks[0].title, "Items already exist in the location. Do you want to replace them?");
        EXPECT_EQ(dialogs.asks[0].options, (std::vector<std::string>{"Replace", "Skip", "Stop"}));
        dialogs.asks.clear();
        EXPECT_TRUE(done.job->modifiedFound) << c.answer;
        EXPECT_EQ(readFile(preset()), c.content) << c.answer;
        EXPECT_EQ(done.doneCalls, c.doneCalls) << c.answer;
        const std::vector<std::string> backups =
            fs::exists(library / "Backups") ? filesBelow(library / "Backups") : std::vector<std::string>{};
        ASSERT_EQ(backups.size(), c.backedUp ? 1u : 0u) << c.answer;
        if (!c.backedUp) continue;
        EXPECT_TRUE(backups[0].ends_with("-install-Bright/Presets/ZOF2/Bank/a.qmp")) << backups[0];
        EXPECT_EQ(readFile(library / "Backups" / backups[0]), "user's");
        EXPECT_EQ(done.job->replacedPresets, std::vector<fs::path>{preset()});
    }
}

TEST_F(InstallJobTest, AnInstallAskingWhenItsOwnerGoesStopsAsIfTheUserHad)
{
    install({bright()});
    touch(preset(), "user's");
    fs::last_write_time(preset(), 1000000); // long before the receipt's install
    Outcome asking{std::make_shared<InstallThreadContext>(), std::make_shared<RecordingInstallProgress>()};
    asking.job->product = product();
    asking.job->overwriteMode = kOverwriteAsk;
    startLogCapture();
    asking.job->thread =
        startInstallThread({bright("revised")}, asking.progress, asking.job,
                           [&asking](InstallThreadContext*, Progress*) { ++asking.doneCalls; });
    for (int tick = 0; tick < 60000 && asking.job->state != ThreadContext::RequestPending; ++tick)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(asking.job->state, ThreadContext::RequestPending);

    asking.job->stopAskingAndJoin(); // the owner goes without serving the question
    EXPECT_TRUE(dialogs.asks.empty());
    EXPECT_EQ(asking.job->overwriteMode, kOverwriteStop);
    EXPECT_NE(capturedLog().find("installing soundset aborted by user. 1 of "), std::string::npos);
    EXPECT_EQ(readFile(preset()), "user's");
    EXPECT_EQ(asking.doneCalls, 0);
    EXPECT_TRUE(asking.progress->isFinished());
    EXPECT_EQ(asking.job->state, ThreadContext::Finished);
}

TEST_F(InstallJobTest, PackagesThatCannotBeInstalledEndTheJobAndTouchNothing)
{
    // Well formed and fitting, but padded to 64 MiB: deflated, it takes 64 KiB of the archive.
    std::string bomb = soundsetConfig("Bomb");
    bomb.insert(bomb.size() - 1, std::string(64 << 20, ' '));
    const struct
    {
        const char* what;
        fs::path path;
        std::string logged;
    } cases[] = {
        {"no reader", tmp / "notes.txt", "ERROR: install failed, archive path '"},
        {"not there", tmp / "Missing.qvo-soundset", "ERROR: install failed to load archive at path '"},
        {"no sub-products",
         writeZip("Bare.qvo-soundset", {{"config.json", R"({"type": "qvo-soundset", "title": "Bare"})"},
                                        {"Presets/ZOF2/a.qmp", "a"}}),
         "'Bare' not installed: its config.json names no sub_product"},
        {"no configuration", writeZip("Loose.qvo-soundset", {{"Presets/ZOF2/a.qmp", "a"}}),
         "'Loose.qvo-soundset' not installed: it holds no config.json"},
        // Refused by the size it declares, not read: 4 GiB would not fit a configuration.
        {"a configuration of 4 GiB",
         writeZip("Huge.qvo-soundset", {{"config.json", soundsetConfig("Huge"), 0100644, 0xFFFFFFF0u},
                                        {"Presets/ZOF2/a.qmp", "a"}}),
         "'Huge.qvo-soundset' not installed: its config.json declares 4294967280 bytes, more than a "
         "configuration holds (1048576 at most)"},
        // Refused by the size its record gives, before it is inflated or parsed.
        {"a configuration that inflates to 64 MiB",
         writeDeflatedZip("Bomb.qvo-soundset", {{"config.json", bomb}, {"Presets/ZOF2/a.qmp", "a"}}),
         "'Bomb.qvo-soundset' not installed: its config.json declares " + std::to_string(bomb.size()) +
             " bytes, more than a configuration holds (1048576 at most)"},
    };
    for (const auto& c : cases)
    {
        startLogCapture();
        const Outcome done = install({bright(), c.path});
        const std::string log = capturedLog();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        EXPECT_TRUE(done.progress->isFinished()) << c.what;
        EXPECT_EQ(done.doneCalls, 0) << c.what;
        EXPECT_FALSE(fs::exists(library / "UserPresets")) << c.what;
        // The completion's box and the job's last line tell the user what failed.
        EXPECT_EQ(done.job->errorCount, 1) << c.what;
        EXPECT_NE(done.job->firstError.find(c.logged), std::string::npos)
            << c.what << ": " << done.job->firstError;
        EXPECT_EQ(done.progress->getMessage(), "soundset installation failed: " + done.job->firstError)
            << c.what;
    }
}

TEST_F(InstallJobTest, ADamagedReceiptCountsAsNoneAndIsRewritten)
{
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"truncated", R"({"LastInstallDateStarted": 17)"},
        {"start of another type", R"({"LastInstallDateStarted": "yesterday"})"},
        {"end of another type", R"({"LastInstallDateStarted": 1, "LastInstallDateFinished": [2]})"},
        {"start beyond any time", R"({"LastInstallDateStarted": 1e300})"},
        {"not an object", "[1, 2]"},
    };
    for (const auto& [what, receipt] : cases)
    {
        fs::remove_all(library / "UserPresets");
        touch(library / "Receipts" / "Bright.json", receipt);
        const Outcome done = install({bright()});
        EXPECT_EQ(done.progress->getMessage(), "soundsets installed") << what;
        EXPECT_EQ(readFile(preset()), "factory") << what;
        EXPECT_EQ(done.job->errorCount, 0) << what;
        EXPECT_EQ(nlohmann::json::parse(readFile(library / "Receipts" / "Bright.json"))["title"], "Bright")
            << what;
    }
}

// Members whose destinations the file system refuses (a name of 10,000 bytes, a path of 50 levels that
// no path can be) cost those members: each is counted and named, the rest installs, and the lines of
// the job say that it did not all install.
TEST_F(InstallJobTest, MembersTheFileSystemRefusesAreCountedNamedAndTheRestInstalls)
{
    const std::string named = "Presets/ZOF2/" + std::string(10000, 'n') + ".qmp";
    std::string deep = "Presets/ZOF2";
    for (int level = 0; level < 50; ++level)
        deep += "/" + std::string(100, 'd');
    deep += "/deep.qmp";
    const auto archive = writeZip("Long.qvo-soundset", {{"config.json", soundsetConfig("Long")},
                                                        {named, "long"},
                                                        {deep, "deep"},
                                                        {"Presets/ZOF2/good.qmp", "good"}});
    startLogCapture();
    const Outcome done = install({archive});
    EXPECT_NE(capturedLog().find(named), std::string::npos);
    EXPECT_EQ(readFile(library / "UserPresets" / "ZOF2" / "good.qmp"), "good");
    EXPECT_EQ(done.job->errorCount, 2);
    EXPECT_EQ(done.job->firstError.rfind("archive entry '" + named + "' not installed - ", 0), 0u)
        << done.job->firstError;
    const std::string box = done.job->describeErrors();
    EXPECT_NE(box.find("2 errors during install"), std::string::npos) << box;
    EXPECT_NE(box.find("archive entry '" + deep + "' not installed"), std::string::npos) << box;
    EXPECT_EQ(done.progress->messages,
              (std::vector<std::string>{"preparing installation", "installing 'Long'", "'Long' installed",
                                        "soundsets installed with 2 errors"}));
    EXPECT_EQ(done.doneCalls, 1);
}

// On a disk that fills up, every file not written is counted: the archive's line and the last line say
// so, the box names the first failures, and what fitted is in place.
TEST_F(InstallJobTest, AnInstallIntoAFullDiskSaysWhatWasNotWritten)
{
    const std::string big(20000, 'b');
    std::vector<Member> members = {{"config.json", soundsetConfig("Full")}, {"Tunefiles/just.tun", "tuning"}};
    for (int at = 0; at < 8; ++at)
        members.push_back({"Presets/ZOF2/big " + std::to_string(at) + ".qmp", big});
    const auto archive = writeZip("Full.qvo-soundset", members);
    const auto bigOnly = writeZip("Big.qvo-soundset",
                                  {{"config.json", soundsetConfig("Big")}, {"Presets/ZOF2/Big/a.qmp", big}});
    Outcome some, none;
    {
        FileSizeLimit full(4096);
        some = install({archive});
        none = install({bigOnly});
    }
    EXPECT_EQ(readFile(library / "Tunefiles" / "just.tun"), "tuning");
    EXPECT_FALSE(fs::exists(library / "UserPresets" / "ZOF2" / "big 0.qmp"));
    EXPECT_EQ(some.job->errorCount, 8);
    EXPECT_EQ(some.job->firstError.rfind("Could not write file", 0), 0u) << some.job->firstError;
    const std::string box = some.job->describeErrors();
    EXPECT_NE(box.find("8 errors during install, first error: Could not write file"), std::string::npos)
        << box;
    EXPECT_NE(box.find("... and 3 more (see the log)."), std::string::npos) << box;
    EXPECT_EQ(
        some.progress->messages,
        (std::vector<std::string>{"preparing installation", "installing 'Full'",
                                  "'Full' installed with 8 errors", "soundsets installed with 8 errors"}));
    EXPECT_EQ(none.job->errorCount, 1);
    EXPECT_EQ(none.progress->getMessage(), "soundset installation failed: 1 error");
}

TEST_F(InstallJobTest, AHostileArchiveWritesNothingOutsideItsFolders)
{
    const auto hostile =
        writeZip("Hostile.qvo-soundset", {{"config.json", soundsetConfig("Hostile")},
                                          {"../escaped.qmp", "evil"},
                                          {"Presets/ZOF2/../../../../../escaped.qmp", "evil"},
                                          {(tmp / "escaped.qmp").string(), "evil"},
                                          {"Presets/ZOF2/good.qmp", "good"}});
    const Outcome done = install({hostile});
    EXPECT_EQ(filesBelow(tmp), (std::vector<std::string>{
                                   "Hostile.qvo-soundset", "home/.config/ZOF2.data/Receipts/Hostile.json",
                                   "home/.config/ZOF2.data/UserPresets/ZOF2/good.qmp", "lib/ZOF2.so"}));
    EXPECT_EQ(done.progress->getMessage(), "soundsets installed");
}
