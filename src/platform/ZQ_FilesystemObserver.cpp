#include "platform/ZQ_FilesystemObserver.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>

namespace fs = std::filesystem;

namespace
{
constexpr uint32_t watchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR | IN_EXCL_UNLINK;

bool isInside(const fs::path& path, const fs::path& folder)
{
    const auto [mismatch, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return mismatch == folder.end();
}

int32_t kindOf(uint32_t mask)
{
    return (mask & IN_ISDIR) ? ZQ_FilesystemObserver::kDirectoryKind : ZQ_FilesystemObserver::kFileKind;
}
} // namespace

ZQ_FilesystemObserver::ZQ_FilesystemObserver(Report report) : report(std::move(report)) {}

ZQ_FilesystemObserver::~ZQ_FilesystemObserver()
{
    if (handle >= 0) close(handle);
}

void ZQ_FilesystemObserver::addRoot(const fs::path& root)
{
    if (std::find(roots.begin(), roots.end(), root) != roots.end()) return;
    roots.push_back(root);
    watchTree(root, nullptr);
}

void ZQ_FilesystemObserver::addListener(Listener* listener)
{
    if (!isListening(listener)) listeners.push_back(listener);
}

void ZQ_FilesystemObserver::removeListener(Listener* listener)
{
    std::erase(listeners, listener);
}

bool ZQ_FilesystemObserver::isListening(const Listener* listener) const
{
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}

void ZQ_FilesystemObserver::refresh()
{
    std::set<int> seen;
    for (const fs::path& root : roots)
        watchTree(root, &seen);
    for (auto watch = watches.begin(); watch != watches.end();)
    {
        if (seen.count(watch->first))
        {
            ++watch;
            continue;
        }
        inotify_rm_watch(handle, watch->first);
        watch = watches.erase(watch);
    }
}

// The descriptor is made with the first watch: an observer without roots costs the user no instance.
bool ZQ_FilesystemObserver::openHandle()
{
    if (handle >= 0 || unavailable) return handle >= 0;
    handle = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (handle >= 0) return true;
    unavailable = true;
    if (report) report(std::string("ERROR: file system observer not available - ") + std::strerror(errno));
    return false;
}

bool ZQ_FilesystemObserver::watchTree(const fs::path& folder, std::set<int>* seen)
{
    if (!openHandle()) return true;
    // A folder reached twice through links is watched and walked once.
    std::set<fs::path> walked;
    bool refused = false;
    std::vector<fs::path> pending{folder};
    while (!pending.empty())
    {
        const fs::path current = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        const fs::path canonical = fs::canonical(current, error);
        if (error || !walked.insert(canonical).second) continue;
        const int watch = inotify_add_watch(handle, current.c_str(), watchedEvents);
        if (watch < 0)
        {
            if (errno == ENOSPC || errno == ENOMEM)
            {
                if (!refused && report)
                    report("WARNING: file system observer could not watch '" + current.string() +
                           "' - the user's inotify watch limit is reached.");
                refused = true;
            }
            continue;
        }
        // A folder known under another name (a link) keeps its first name.
        watches.try_emplace(watch, current);
        if (seen) seen->insert(watch);
        for (fs::directory_iterator entry(current, fs::directory_options::skip_permission_denied, error), end;
             !error && entry != end; entry.increment(error))
        {
            std::error_code statusError;
            if (entry->is_directory(statusError)) pending.push_back(entry->path());
        }
    }
    return !refused;
}

void ZQ_FilesystemObserver::unwatchTree(const fs::path& folder)
{
    for (auto watch = watches.begin(); watch != watches.end();)
    {
        if (!isInside(watch->second, folder))
        {
            ++watch;
            continue;
        }
        inotify_rm_watch(handle, watch->first);
        watch = watches.erase(watch);
    }
}

void ZQ_FilesystemObserver::renameTree(const fs::path& from, const fs::path& to)
{
    for (auto& [watch, folder] : watches)
        if (isInside(folder, from)) folder = folder == from ? to : to / folder.lexically_relative(from);
}

void ZQ_FilesystemObserver::queueRecords(std::vector<uint8_t> records)
{
    queued.insert(queued.end(), records.begin(), records.end());
}

std::vector<uint8_t> ZQ_FilesystemObserver::readRecords()
{
    std::vector<uint8_t> records = std::move(queued);
    queued.clear();
    if (handle < 0) return records;
    alignas(inotify_event) std::array<uint8_t, 65536> buffer;
    for (;;)
    {
        const ssize_t count = read(handle, buffer.data(), buffer.size());
        if (count <= 0) break;
        records.insert(records.end(), buffer.begin(), buffer.begin() + count);
    }
    return records;
}

std::vector<ZQ_FilesystemObserver::Change>
ZQ_FilesystemObserver::translate(const std::vector<uint8_t>& records, bool& inconclusive)
{
    std::vector<Change> changes;
    // The removal each moved-away entry stands as until its arrival, by the pair's cookie.
    std::map<uint32_t, size_t> departures;
    size_t offset = 0;
    while (offset + sizeof(inotify_event) <= records.size())
    {
        inotify_event event;
        std::memcpy(&event, records.data() + offset, sizeof event);
        const size_t nameAt = offset + sizeof(inotify_event);
        offset = nameAt + event.len;
        if (offset > records.size()) break;
        if (event.mask & IN_Q_OVERFLOW)
        {
            inconclusive = true;
            continue;
        }
        if (event.mask & IN_IGNORED)
        {
            watches.erase(event.wd);
            continue;
        }
        const auto watch = watches.find(event.wd);
        if (watch == watches.end() || event.len == 0) continue;
        const char* name = reinterpret_cast<const char*>(records.data() + nameAt);
        const fs::path path = watch->second / std::string(name, strnlen(name, event.len));
        const int32_t kind = kindOf(event.mask);

        if (event.mask & IN_CREATE)
        {
            if (kind == kDirectoryKind && !watchTree(path, nullptr)) inconclusive = true;
            if (kind == kFileKind) unfinishedFiles.insert(path);
            changes.push_back({Operation::created, path, {}, kind});
        }
        else if (event.mask & IN_CLOSE_WRITE)
        {
            if (!unfinishedFiles.erase(path))
                changes.push_back({Operation::modified, path, {}, kind});
            else if (std::none_of(changes.begin(), changes.end(),
                                  [&](const Change& change)
                                  { return change.operation == Operation::created && change.path == path; }))
            {
                // Created in an earlier batch while it was still being written.
                changes.push_back({Operation::created, path, {}, kind});
                changes.push_back({Operation::modified, path, {}, kind});
            }
        }
        else if (event.mask & IN_DELETE)
        {
            unfinishedFiles.erase(path);
            if (kind == kDirectoryKind) unwatchTree(path);
            changes.push_back({Operation::removed, path, {}, kind});
        }
        else if (event.mask & IN_MOVED_FROM)
        {
            departures[event.cookie] = changes.size();
            changes.push_back({Operation::removed, path, {}, kind});
        }
        else if (event.mask & IN_MOVED_TO)
        {
            const auto departure = departures.find(event.cookie);
            if (departure == departures.end())
            {
                if (kind == kDirectoryKind && !watchTree(path, nullptr)) inconclusive = true;
                changes.push_back({Operation::created, path, {}, kind});
                continue;
            }
            Change& change = changes[departure->second];
            departures.erase(departure);
            change.operation =
                change.path.parent_path() == path.parent_path() ? Operation::renamed : Operation::moved;
            change.newPath = path;
            if (kind == kDirectoryKind) renameTree(change.path, path);
            if (unfinishedFiles.erase(change.path)) unfinishedFiles.insert(path);
        }
    }
    // Moved out of every watched folder: its watches follow it out of the roots, so they go.
    for (const auto& [cookie, index] : departures)
    {
        unfinishedFiles.erase(changes[index].path);
        if (changes[index].kind == kDirectoryKind) unwatchTree(changes[index].path);
    }
    return changes;
}

bool ZQ_FilesystemObserver::poll()
{
    const std::vector<uint8_t> records = readRecords();
    if (records.empty()) return false;
    bool inconclusive = false;
    const std::vector<Change> changes = translate(records, inconclusive);
    if (changes.empty() && !inconclusive) return false;
    deliver(changes, inconclusive);
    return true;
}

void ZQ_FilesystemObserver::deliver(const std::vector<Change>& changes, bool inconclusive)
{
    const std::vector<Listener*> targets = listeners;
    for (Listener* listener : targets)
    {
        bool failed = false;
        // Nothing may leave the delivery: the poller is the editor's timer.
        const auto guarded = [&](const auto& call, const std::string& subject)
        {
            if (!isListening(listener)) return false;
            try
            {
                call();
                return true;
            }
            catch (const std::exception& error)
            {
                if (report) report("ERROR: file system event " + subject + " failed - " + error.what());
            }
            catch (...)
            {
                if (report) report("ERROR: file system event " + subject + " failed.");
            }
            return false;
        };
        if (!guarded([&] { listener->changesBegin(); }, "begin")) failed = true;
        for (size_t index = 0; !failed && index < changes.size(); ++index)
        {
            const Change& change = changes[index];
            const bool delivered = guarded(
                [&]
                {
                    switch (change.operation)
                    {
                    case Operation::created:
                        listener->fileCreated(change.path, change.kind);
                        break;
                    case Operation::removed:
                        listener->fileRemoved(change.path, change.kind);
                        break;
                    case Operation::modified:
                        listener->fileModified(change.path, change.kind);
                        break;
                    case Operation::renamed:
                        listener->fileRenamed(change.path, change.newPath, change.kind);
                        break;
                    case Operation::moved:
                        listener->fileMoved(change.path, change.newPath, change.kind);
                        break;
                    }
                },
                "for '" + change.path.string() + "'");
            if (!delivered) failed = true;
        }
        guarded([&] { listener->changesComplete(inconclusive || failed); }, "complete");
    }
}
