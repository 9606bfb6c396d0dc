#pragma once
// Changes below a set of folders, reported in batches from inotify: one watch per folder, added as
// folders appear. The observer never waits and has no thread: its owner polls it, and a poll that finds
// something delivers it as one batch on the polling thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class ZQ_FilesystemObserver
{
  public:
    enum FileEventKind : int32_t
    {
        kFileKind = 0,
        kDirectoryKind = 1,
    };

    // A batch is changesBegin, the batch's events in the order they happened, changesComplete.
    class Listener
    {
      public:
        virtual void fileCreated(const std::filesystem::path& path, int32_t kind) = 0;
        virtual void fileRemoved(const std::filesystem::path& path, int32_t kind) = 0;
        virtual void fileModified(const std::filesystem::path& path, int32_t kind) = 0;
        // Inside one folder.
        virtual void fileRenamed(const std::filesystem::path& oldPath, const std::filesystem::path& newPath,
                                 int32_t kind) = 0;
        // Into another folder under the roots.
        virtual void fileMoved(const std::filesystem::path& oldPath, const std::filesystem::path& newPath,
                               int32_t kind) = 0;
        virtual void changesBegin() = 0;
        // inconclusive: events were lost, so what changed is not known.
        virtual void changesComplete(bool inconclusive) = 0;

      protected:
        ~Listener() = default;
    };

    // Receives the lines worth logging: a refused watch, an exception out of a listener.
    using Report = std::function<void(const std::string&)>;

    explicit ZQ_FilesystemObserver(Report report);
    virtual ~ZQ_FilesystemObserver();
    ZQ_FilesystemObserver(const ZQ_FilesystemObserver&) = delete;
    ZQ_FilesystemObserver& operator=(const ZQ_FilesystemObserver&) = delete;

    // Watches the folder and every folder below it.
    void addRoot(const std::filesystem::path& root);
    void addListener(Listener* listener);
    // The listener hears nothing more, not even the rest of a batch being delivered.
    virtual void removeListener(Listener* listener);
    // Walks the roots again: watches the folders that appeared and drops the ones that went.
    virtual void refresh();
    // Reads what arrived, without waiting, and delivers it as one batch; false when there was nothing.
    // A listener's exception ends its batch: it is reported and the batch completes as inconclusive.
    virtual bool poll();
    // Raw inotify records read before the descriptor's own at the next poll, as if the kernel had sent
    // them (an overflow record, say).
    void queueRecords(std::vector<uint8_t> records);
    size_t watchCount() const { return watches.size(); }

  protected:
    enum class Operation
    {
        created,
        removed,
        modified,
        renamed,
        moved,
    };
    struct Change
    {
        Operation operation;
        std::filesystem::path path;
        std::filesystem::path newPath;
        int32_t kind;
    };
    void deliver(const std::vector<Change>& changes, bool inconclusive);

  private:
    bool openHandle();
    // False when the system refused a watch (the user's watch limit).
    bool watchTree(const std::filesystem::path& folder, std::set<int>* seen);
    void unwatchTree(const std::filesystem::path& folder);
    void renameTree(const std::filesystem::path& from, const std::filesystem::path& to);
    std::vector<uint8_t> readRecords();
    // The records as changes; inconclusive when the kernel's queue overflowed or a new folder could
    // not be watched.
    std::vector<Change> translate(const std::vector<uint8_t>& records, bool& inconclusive);
    bool isListening(const Listener* listener) const;

    Report report;
    int handle = -1;
    bool unavailable = false;
    std::vector<std::filesystem::path> roots;
    std::unordered_map<int, std::filesystem::path> watches;
    std::vector<Listener*> listeners;
    std::vector<uint8_t> queued;
    // Files created in an earlier batch and not yet closed after writing: their creation comes again.
    std::set<std::filesystem::path> unfinishedFiles;
};
