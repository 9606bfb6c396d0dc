// The inotify observer on a real folder: what each change on disk becomes, batch by batch.
#include "PlatformTestFolder.h"

#include "platform/ZQ_FilesystemObserver.h"

#include <sys/inotify.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Notes every call as one line, paths relative to the root.
class RecordingListener : public ZQ_FilesystemObserver::Listener
{
  public:
    explicit RecordingListener(fs::path root) : root(std::move(root)) {}

    void fileCreated(const fs::path& path, int32_t kind) override { note("created", kind, path); }
    void fileRemoved(const fs::path& path, int32_t kind) override { note("removed", kind, path); }
    void fileModified(const fs::path& path, int32_t kind) override { note("modified", kind, path); }
    void fileRenamed(const fs::path& from, const fs::path& to, int32_t kind) override
    {
        note("renamed", kind, from, to);
    }
    void fileMoved(const fs::path& from, const fs::path& to, int32_t kind) override
    {
        note("moved", kind, from, to);
    }
    void changesBegin() override { lines.push_back("begin"); }
    void changesComplete(bool inconclusive) override
    {
        lines.push_back(inconclusive ? "complete inconclusive" : "complete");
    }

    // The lines since the last call.
    std::vector<std::string> take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;
    // Thrown from the event of this path, once.
    fs::path failOn;
    // Called first in every event.
    std::function<void()> onEvent;

  private:
    void note(const char* what, int32_t kind, const fs::path& path, const fs::path& other = {})
    {
        if (onEvent) onEvent();
        std::string line = std::string(what) +
                           (kind == ZQ_FilesystemObserver::kDirectoryKind ? " dir " : " ") +
                           path.lexically_relative(root).string();
        if (!other.empty()) line += " " + other.lexically_relative(root).string();
        lines.push_back(line);
        if (!failOn.empty() && path == failOn)
        {
            failOn.clear();
            throw std::runtime_error("disk full");
        }
    }
    fs::path root;
};

class FilesystemObserver : public PlatformTestFolder
{
  protected:
    fs::path root;
    fs::path outside;
    std::vector<std::string> reports;
    std::unique_ptr<ZQ_FilesystemObserver> observer;
    std::unique_ptr<RecordingListener> listener;

    void SetUp() override
    {
        PlatformTestFolder::SetUp();
        root = tmp / "Presets";
        outside = tmp / "Elsewhere";
        fs::create_directories(root / "Pads" / "Soft");
        fs::create_directories(outside);
        observer = std::make_unique<ZQ_FilesystemObserver>([this](const std::string& line)
                                                           { reports.push_back(line); });
        observer->addRoot(root);
        listener = std::make_unique<RecordingListener>(root);
        observer->addListener(listener.get());
    }

    static void write(const fs::path& file, const std::string& text = "#ZQ=ZOF2\n")
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    // One poll's lines; none when the poll delivered nothing.
    std::vector<std::string> poll()
    {
        observer->poll();
        return listener->take();
    }
    using Lines = std::vector<std::string>;
};

std::vector<uint8_t> record(int wd, uint32_t mask, uint32_t cookie = 0, const std::string& name = {})
{
    const uint32_t length = name.empty() ? 0 : static_cast<uint32_t>((name.size() + 1 + 15) / 16 * 16);
    inotify_event event{wd, mask, cookie, length};
    std::vector<uint8_t> bytes(sizeof event + length, 0);
    std::memcpy(bytes.data(), &event, sizeof event);
    std::memcpy(bytes.data() + sizeof event, name.data(), name.size());
    return bytes;
}
} // namespace

TEST_F(FilesystemObserver, EachChangeOnDiskBecomesOneEventOfABatch)
{
    EXPECT_EQ(observer->watchCount(), 3u);
    EXPECT_EQ(poll(), Lines{}) << "nothing happened";

    write(root / "Lead.qmp");
    EXPECT_EQ(poll(), (Lines{"begin", "created Lead.qmp", "complete"}))
        << "its close belongs to the creation";
    write(root / "Lead.qmp", "#ZQ=ZOF2\n#cm=main\n");
    EXPECT_EQ(poll(), (Lines{"begin", "modified Lead.qmp", "complete"}));

    fs::rename(root / "Lead.qmp", root / "Bass.qmp");
    fs::rename(root / "Bass.qmp", root / "Pads" / "Bass.qmp");
    fs::rename(root / "Pads" / "Bass.qmp", outside / "Bass.qmp");
    fs::rename(outside / "Bass.qmp", root / "Pads" / "Soft" / "Bass.qmp");
    fs::remove(root / "Pads" / "Soft" / "Bass.qmp");
    EXPECT_EQ(poll(), (Lines{"begin", "renamed Lead.qmp Bass.qmp", "moved Bass.qmp Pads/Bass.qmp",
                             "removed Pads/Bass.qmp", "created Pads/Soft/Bass.qmp",
                             "removed Pads/Soft/Bass.qmp", "complete"}));
}

TEST_F(FilesystemObserver, FoldersAreWatchedAsTheyAppearAndForgottenAsTheyGo)
{
    fs::create_directories(root / "Leads");
    EXPECT_EQ(poll(), (Lines{"begin", "created dir Leads", "complete"}));
    write(root / "Leads" / "Saw.qmp");
    EXPECT_EQ(poll(), (Lines{"begin", "created Leads/Saw.qmp", "complete"}));

    fs::rename(root / "Pads", root / "Keys");
    EXPECT_EQ(poll(), (Lines{"begin", "renamed dir Pads Keys", "complete"}));
    write(root / "Keys" / "Soft" / "Warm.qmp");
    EXPECT_EQ(poll(), (Lines{"begin", "created Keys/Soft/Warm.qmp", "complete"}))
        << "watches follow the rename";

    fs::rename(root / "Keys", root / "Leads" / "Keys");
    EXPECT_EQ(poll(), (Lines{"begin", "moved dir Keys Leads/Keys", "complete"}));
    fs::rename(root / "Leads" / "Keys", outside / "Keys");
    EXPECT_EQ(poll(), (Lines{"begin", "removed dir Leads/Keys", "complete"}));
    EXPECT_EQ(observer->watchCount(), 2u);
    write(outside / "Keys" / "Soft" / "Out.qmp");
    EXPECT_EQ(poll(), Lines{}) << "a folder moved out is not watched any more";

    fs::rename(outside / "Keys", root / "Keys");
    EXPECT_EQ(poll(), (Lines{"begin", "created dir Keys", "complete"}));
    write(root / "Keys" / "Soft" / "In.qmp");
    EXPECT_EQ(poll(), (Lines{"begin", "created Keys/Soft/In.qmp", "complete"}))
        << "a folder moved in is watched";

    fs::remove_all(root / "Keys");
    const Lines removal = poll();
    EXPECT_EQ(removal.back(), "complete");
    EXPECT_NE(std::find(removal.begin(), removal.end(), "removed dir Keys"), removal.end());
    EXPECT_EQ(observer->watchCount(), 2u);
}

TEST_F(FilesystemObserver, AFileStillBeingWrittenIsCreatedAgainWhenClosed)
{
    std::ofstream file(root / "Long.qmp", std::ios::binary);
    file << "#ZQ=" << std::flush;
    EXPECT_EQ(poll(), (Lines{"begin", "created Long.qmp", "complete"}));
    file << "ZOF2\n";
    file.close();
    EXPECT_EQ(poll(), (Lines{"begin", "created Long.qmp", "modified Long.qmp", "complete"}));
}

TEST_F(FilesystemObserver, RefreshWalksTheRootsAgain)
{
    fs::remove_all(root / "Pads");
    observer->refresh();
    EXPECT_EQ(observer->watchCount(), 1u);
    observer->poll();
    listener->take();
    fs::create_directories(root / "Late" / "Deep");
    observer->refresh();
    EXPECT_EQ(observer->watchCount(), 3u);
    write(root / "Late" / "Deep" / "X.qmp");
    const Lines lines = poll();
    EXPECT_EQ(lines.at(lines.size() - 2), "created Late/Deep/X.qmp");
}

TEST_F(FilesystemObserver, LostEventsMakeTheBatchInconclusive)
{
    observer->queueRecords(record(-1, IN_Q_OVERFLOW));
    EXPECT_EQ(poll(), (Lines{"begin", "complete inconclusive"}));

    // An overflow after real events, and records of a watch nobody knows, which are skipped.
    write(root / "A.qmp");
    std::vector<uint8_t> injected = record(12345, IN_CREATE, 0, "Ghost.qmp");
    const std::vector<uint8_t> overflow = record(-1, IN_Q_OVERFLOW);
    injected.insert(injected.end(), overflow.begin(), overflow.end());
    observer->queueRecords(injected);
    EXPECT_EQ(poll(), (Lines{"begin", "created A.qmp", "complete inconclusive"}));

    // A torn record at the end is not read past.
    std::vector<uint8_t> torn = record(1, IN_CREATE, 0, "Torn.qmp");
    torn.resize(sizeof(inotify_event) + 4);
    observer->queueRecords(torn);
    EXPECT_EQ(poll(), Lines{});
}

TEST_F(FilesystemObserver, AListenerFailureEndsItsBatchAsInconclusive)
{
    RecordingListener second(root);
    observer->addListener(&second);
    listener->failOn = root / "B.qmp";
    write(root / "A.qmp");
    write(root / "B.qmp");
    write(root / "C.qmp");
    EXPECT_EQ(poll(), (Lines{"begin", "created A.qmp", "created B.qmp", "complete inconclusive"}));
    EXPECT_EQ(second.take(), (Lines{"begin", "created A.qmp", "created B.qmp", "created C.qmp", "complete"}))
        << "another listener hears the whole batch";
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0],
              "ERROR: file system event for '" + (root / "B.qmp").string() + "' failed - disk full");

    // A listener that leaves during a batch hears nothing more of it.
    second.onEvent = [&] { observer->removeListener(&second); };
    write(root / "D.qmp");
    write(root / "E.qmp");
    poll();
    EXPECT_EQ(second.take(), (Lines{"begin", "created D.qmp"}));
    observer->removeListener(listener.get());
    write(root / "F.qmp");
    observer->poll();
    EXPECT_EQ(listener->take(), Lines{});
}
