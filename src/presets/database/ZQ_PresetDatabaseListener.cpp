// The preset database's file-system listener: changes on disk below the scan roots, applied to the
// tables without a full rescan, and the observer that reports them.
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_PathBridge.h"
#include "presets/database/ZQ_DatabaseUpdatesDelegate.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetFileType.h"

#include <boost/filesystem/operations.hpp>
#include <fmt/format.h>

namespace ZQ_Presets
{
namespace
{
namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::toBoostPath;

constexpr size_t productSuffixLength = 8; // "_Presets"

void logListenerLine(const std::string& line)
{
    ZQ_STD::writeLogText(line.c_str(), line.size());
}

BrowserPath withoutTrailingSeparator(const BrowserPath& path)
{
    std::string text = path.getText();
    if (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return BrowserPath(std::move(text));
}

// The folder's browser path with one trailing separator dropped; none outside the scan roots.
std::optional<BrowserPath> folderPath(const Database::Impl& database, const fs::path& folder, bool trimmed)
{
    const std::optional<BrowserPath> path = database.toDbPath(folder);
    if (!path || !trimmed) return path;
    return withoutTrailingSeparator(*path);
}
} // namespace

void Database::Impl::setObserver(std::unique_ptr<ZQ_FilesystemObserver> made)
{
    if (observer) observer->removeListener(this);
    observer = std::move(made);
    if (!observer) return;
    for (const ScanRoot& root : scanRoots)
        observer->addRoot(ZQ_FilesystemSupport::toStdPath(root.fsPath));
    observer->addListener(this);
}

void Database::Impl::watchScanRoots()
{
    if (!observer) setObserver(std::make_unique<ZQ_FilesystemObserver>(logListenerLine));
}

void Database::Impl::refreshObserver()
{
    if (!observer) return;
    try
    {
        observer->refresh();
    }
    catch (const std::exception& error)
    {
        logListenerLine(fmt::format("ERROR: during update of filesystem obsercer: {}", error.what()));
        ZQ_STD::logPrintf("       browser database will require manual updates.");
    }
}

// Never while the delegates are being told something: a batch's notifications would interleave.
void Database::Impl::pollObserver()
{
    if (!observer || dispatching) return;
    try
    {
        observer->poll();
    }
    catch (const std::exception& error)
    {
        logListenerLine(fmt::format("ERROR: file system events lost - {}", error.what()));
    }
}

std::string Database::Impl::productName() const
{
    const std::string stem = fs::path(connection.getFileName()).stem().string();
    return stem.size() > productSuffixLength ? stem.substr(0, stem.size() - productSuffixLength)
                                             : std::string();
}

template <typename... Paths>
bool Database::Impl::admitEvent(const char* blockedMessage, const Paths&... paths)
{
    if (state.load() == kStateReady) return true;
    logListenerLine(fmt::format(fmt::runtime(blockedMessage), paths.string()...));
    changesBlocked.store(true);
    return false;
}

void Database::Impl::fileCreated(const std::filesystem::path& created, int32_t kind)
{
    const fs::path path = toBoostPath(created);
    if (!holdsLock() || !admitEvent("-creation of '{}' blocked.", path)) return;
    if (kind == ZQ_FilesystemObserver::kDirectoryKind)
    {
        // The new folder's presets come in through the rescan.
        foldersChanged = pendingRescan = true;
        return;
    }
    if (kind != ZQ_FilesystemObserver::kFileKind) return;
    // A save's probe, temporary file and backup are made and removed again before their events come:
    // a file already gone is nothing to classify, and no fault to report.
    boost::system::error_code error;
    if (!fs::exists(path, error)) return;
    const ZQ_Clipboard::Type type = ZQ_Parser::determinteTypeFromFile(path, productName()).type;
    if (type != ZQ_Clipboard::kTypePluginPreset && type != ZQ_Clipboard::kTypeHostFormatPreset) return;
    if (findPresetByPath(path)) return;
    addPresetFile(path.parent_path(), path.stem().string(), path.extension().string());
    pendingDidChange = pendingWillChange = true;
}

void Database::Impl::fileRemoved(const std::filesystem::path& removed, int32_t kind)
{
    const fs::path path = toBoostPath(removed);
    if (!holdsLock() || !admitEvent("-removal of '{}' blocked.", path)) return;
    if (kind == ZQ_FilesystemObserver::kDirectoryKind)
    {
        if (const std::optional<BrowserPath> folder = folderPath(*this, path, true)) removePath(*folder);
        pendingWillChange = foldersChanged = true;
        return;
    }
    if (kind != ZQ_FilesystemObserver::kFileKind) return;
    if (const std::optional<int64_t> presetID = findPresetByPath(path)) removePreset(*presetID, false);
    pendingDidChange = pendingWillChange = true;
}

void Database::Impl::fileModified(const std::filesystem::path& modified, int32_t kind)
{
    const fs::path path = toBoostPath(modified);
    if (!holdsLock() || !admitEvent("-modification of '{}' blocked.", path)) return;
    if (kind != ZQ_FilesystemObserver::kFileKind) return;
    const std::optional<int64_t> presetID = findPresetByPath(path);
    if (!presetID) return;
    updatePresetFromFile(*presetID, path);
    pendingDidChange = true;
}

// A renamed folder's old browser path loses a trailing separator, a moved one's keeps it.
void Database::Impl::moveFolder(const fs::path& from, const fs::path& to, bool trimOldPath)
{
    const std::optional<BrowserPath> oldFolder = folderPath(*this, from, trimOldPath);
    const std::optional<BrowserPath> newFolder = folderPath(*this, to, true);
    if (oldFolder && newFolder) movePresetPaths(*oldFolder, *newFolder, true);
    foldersChanged = true;
}

void Database::Impl::fileRenamed(const std::filesystem::path& oldPath, const std::filesystem::path& newPath,
                                 int32_t kind)
{
    const fs::path from = toBoostPath(oldPath);
    const fs::path to = toBoostPath(newPath);
    if (!holdsLock() || !admitEvent("-renaming of '{}' to '{}' blocked.", from, to)) return;
    if (kind == ZQ_FilesystemObserver::kDirectoryKind)
    {
        moveFolder(from, to, true);
        return;
    }
    if (kind != ZQ_FilesystemObserver::kFileKind) return;
    if (to.extension() != from.extension())
    {
        // Not a new name but another kind of file. The meta writer's "<name>.qmp.bkp" backup is one:
        // by now the rewritten file is back at the old path, and renaming the record to "<name>.qmp"
        // would point it at "<name>.qmp.qmp" and bring the file in again as a second record.
        boost::system::error_code error;
        if (!fs::exists(from, error)) fileRemoved(oldPath, kind);
        fileCreated(newPath, kind);
        return;
    }
    const std::optional<int64_t> presetID = findPresetByPath(from);
    if (!presetID) return;
    renamePresetEntry(*presetID, to.stem().string());
    pendingDidChange = pendingWillChange = true;
}

void Database::Impl::fileMoved(const std::filesystem::path& oldPath, const std::filesystem::path& newPath,
                               int32_t kind)
{
    const fs::path from = toBoostPath(oldPath);
    const fs::path to = toBoostPath(newPath);
    if (!holdsLock() || !admitEvent("-moving of '{}' to '{}' blocked.", from, to)) return;
    if (kind == ZQ_FilesystemObserver::kDirectoryKind)
    {
        moveFolder(from, to, false);
        return;
    }
    if (kind != ZQ_FilesystemObserver::kFileKind) return;
    const std::optional<int64_t> presetID = findPresetByPath(from);
    const std::optional<BrowserPath> newFolder = folderPath(*this, to.parent_path(), false);
    if (!presetID || !newFolder) return;
    setPresetPath(*presetID, *newFolder);
    pendingDidChange = pendingWillChange = true;
}

void Database::Impl::changesBegin()
{
    // A blocked batch keeps its flags until the full rescan answers it.
    if (!holdsLock() || changesBlocked.load()) return;
    pendingDidChange = pendingWillChange = foldersChanged = pendingRescan = false;
    eventBatchOpen = true;
}

void Database::Impl::changesComplete(bool inconclusive)
{
    eventBatchOpen = false;
    if (!holdsLock()) return;
    if (changesBlocked.load())
    {
        if (state.load() != kStateReady)
        {
            ZQ_STD::logPrintf("NOTE: file system changes blocked by database scan.");
            return;
        }
        changesBlocked.store(false);
        // The full rescan answers this batch and the earlier ones; their flags are spent.
        pendingDidChange = pendingWillChange = foldersChanged = pendingRescan = false;
        startRescan(false, false, fullScan);
        return;
    }
    if (inconclusive)
    {
        ZQ_STD::logPrintf("NOTE: Encountered inconclusive filesystem event, rescan is required.");
        rebuildDirectoryCache();
        return;
    }
    if (foldersChanged)
    {
        rebuildDirectoryCache();
        forEachDelegate([&](DatabaseUpdatesDelegate& delegate) { delegate.databaseRescanned(&owner, true); });
    }
    if (pendingDidChange)
        forEachDelegate([&](DatabaseUpdatesDelegate& delegate) { delegate.databaseDidChange(&owner); });
    if (pendingWillChange)
        forEachDelegate([&](DatabaseUpdatesDelegate& delegate) { delegate.databaseWillChange(&owner); });
    if (pendingRescan) startRescan(false, false, incrementalScan);
}
} // namespace ZQ_Presets
