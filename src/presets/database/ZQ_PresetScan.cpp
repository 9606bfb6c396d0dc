// The preset scan: a thread of its own walks the scan roots, parses the meta blocks of the preset files
// it collected and writes them all in one transaction; and the same filter and insert for one file.
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_ThreadName.h"
#include "presets/database/PresetFormat.h"
#include "presets/database/ZQ_PresetDatabaseImpl.h"
#include "presets/database/ZQ_PresetNaming.h"
#include "presets/database/ZQ_PresetParseDelegate.h"
#include "presets/database/ZQ_PresetTextIndex.h"
#include "presets/database/ZQ_PresetTiming.h"
#include "presets/database/ZQ_SqliteExceptions.h"
#include "presets/database/ZQ_SqliteStatement.h"

#include <boost/filesystem/operations.hpp>
#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace ZQ_Presets
{
namespace
{
namespace fs = boost::filesystem;

constexpr std::size_t scanListReserve = 30000;
constexpr double slowScanSeconds = 60.0;

const std::string presetInsertHead =
    "INSERT INTO main.presets (presetID, name, format, path, last, author, desc, use, bank) VALUES";
constexpr int presetColumns = 9;
const std::string tagInsertHead = "INSERT INTO main.tagMap(presetID,tagID) VALUES";
constexpr int tagColumns = 2;
// Rows per INSERT of the write phase: every run of a statement opens and closes a cursor on the table
// and on each of its indexes, which costs more than writing a small row.
constexpr size_t rowsPerInsert = 64;

// Per-file durations of the parse phase; one scan at a time writes them.
struct Durations
{
    double minimum = -1;
    double maximum = 0;
    double total = 0;

    void add(double seconds, bool first)
    {
        minimum = first ? seconds : std::min(minimum, seconds);
        maximum = first ? seconds : std::max(maximum, seconds);
        total = first ? seconds : total + seconds;
    }
};

struct ScanStatistics
{
    Durations scan;
    Durations load;
    Durations parse;
    int count = 0;

    void reset() { *this = {}; }
    void log() const
    {
        if (count == 0) return;
        const double scanTotal = scan.total > 0 ? scan.total : 1;
        ZQ_STD::logPrintf("  scan   time min %.6f avg %.6f max %.6f total %.4f", scan.minimum,
                          scan.total / count, scan.maximum, scan.total);
        ZQ_STD::logPrintf("  load   time min %.6f avg %.6f max %.6f total %.4f(%.1f)", load.minimum,
                          load.total / count, load.maximum, load.total, 100.0 * load.total / scanTotal);
        ZQ_STD::logPrintf("  parse  time min %.6f avg %.6f max %.6f total %.4f(%.1f)", parse.minimum,
                          parse.total / count, parse.maximum, parse.total, 100.0 * parse.total / scanTotal);
    }
};

ScanStatistics& statistics()
{
    static ScanStatistics shared;
    return shared;
}

void logScanLine(const std::string& text)
{
    ZQ_STD::writeLogText(text.c_str(), text.size());
}

// Steps a reused statement once, then readies it for the next row; an error throws.
void stepAndReset(ZQ_Sqlite::Statement& statement)
{
    const int result = statement.step();
    sqlite3_reset(statement.handle());
    sqlite3_clear_bindings(statement.handle());
    if (result != SQLITE_DONE) ZQ_Sqlite::throwForResultCode(result);
}

// The head followed by rows groups of columns parameters: "head(?,?),(?,?)".
std::string multiRowInsert(const std::string& head, int columns, size_t rows)
{
    std::string group = "(?";
    for (int column = 1; column < columns; ++column)
        group += ",?";
    group += ')';
    std::string sql = head;
    for (size_t row = 0; row < rows; ++row)
        sql += (row == 0 ? "" : ",") + group;
    return sql + ';';
}

// Inserts rowCount rows, rowsPerInsert to a statement; bindRow(statement, firstParameter, row) binds
// one row's values. An error throws.
template <typename BindRow>
void insertRows(const ZQ_Sqlite::Connection& connection, const std::string& head, int columns,
                size_t rowCount, const BindRow& bindRow)
{
    ZQ_Sqlite::Statement full;
    for (size_t first = 0; first < rowCount; first += rowsPerInsert)
    {
        const size_t rows = std::min(rowsPerInsert, rowCount - first);
        ZQ_Sqlite::Statement last;
        if (rows == rowsPerInsert && !full.handle())
            full = ZQ_Sqlite::Statement(connection, multiRowInsert(head, columns, rows));
        if (rows < rowsPerInsert)
            last = ZQ_Sqlite::Statement(connection, multiRowInsert(head, columns, rows));
        ZQ_Sqlite::Statement& statement = rows == rowsPerInsert ? full : last;
        for (size_t row = 0; row < rows; ++row)
            bindRow(statement, int(row) * columns + 1, first + row);
        stepAndReset(statement);
    }
}

void rollback(const ZQ_Sqlite::Connection& connection)
{
    sqlite3_exec(connection.handle(), "ROLLBACK TRANSACTION", nullptr, nullptr, nullptr);
}

// The browser folder of a file-system folder: the browser root joined with what follows the file-system
// root.
std::string browserFolder(const fs::path& folder, const BrowserPath& browserRoot, const fs::path& fsRoot)
{
    const std::string& path = folder.string();
    const std::string& root = fsRoot.string();
    const std::string remainder = path.size() > root.size() ? path.substr(root.size()) : std::string();
    return browserRoot.followedByFsPath(remainder).getText();
}

// The name after the last separator of a path that does not end in one.
std::string_view fileNameOf(const fs::path& file)
{
    const std::string_view path = file.native();
    return path.substr(path.rfind('/') + 1);
}

// Drops empty (or missing) and "default.qmp" files; the format of any other, 0 when it is no preset.
int32_t acceptedFormat(const fs::path& file, std::string_view fileName, uint64_t size)
{
    if (size == 0)
    {
        ZQ_STD::logPrintf("scanPresetFile: skipping preset file %s with byte size 0.", file.string().c_str());
        return -1;
    }
    if (fileName == "default.qmp") return -1;
    const int32_t format = presetFormatOfExtension(fileNameExtension(fileName));
    if (format == kPresetFormatNone) ZQ_STD::logPrintf("skipping scanning file %s", file.string().c_str());
    return format;
}
} // namespace

bool Database::Impl::startRescan(bool profile, bool slow, int mode)
{
    const int32_t current = state.load();
    if (current != kStateReady && current != kStateSettingUp) return false;
    const int scan = getScanState();
    if (scan != 0 && scan != 3) return false;
    // Only the holder of the lock may scan and write the scan flag.
    if (!holdsLock() && !takeLock()) return false;
    beginRescan(profile, slow, mode);
    return true;
}

bool Database::Impl::recoverInterruptedScan(bool profile, bool slow)
{
    if (!holdsLock() || scanning.load() || !logScanRecovery(getScanState())) return false;
    beginRescan(profile, slow, fullScan);
    return true;
}

void Database::Impl::beginRescan(bool profile, bool slow, int mode)
{
    setTimeOrigin();
    if (scanThread.joinable()) scanThread.join();
    writeScanFlag(2);
    setState(kStateRescanning);
    notifyStateChanged();
    if (mode == fullScan) dumpFavourites(profile);
    startScanThread([this, profile, slow, mode] { scanThreadEntryFromRescan(profile, slow, mode); });
}

void Database::Impl::scanThreadEntryFromSetup(int oldFavourites, bool profile, bool slow)
{
    ZQ_STD::setThreadName("q-vo preset scan");
    runScan(oldFavourites, profile, slow, fullScan);
}

void Database::Impl::scanThreadEntryFromRescan(bool profile, bool slow, int mode)
{
    ZQ_STD::setThreadName("q-vo preset scan");
    runScan(2, profile, slow, mode);
}

void Database::Impl::startScanThread(std::function<void()> entry)
{
    // Set before the thread runs: a timer tick in between must not take this scan for another process's.
    scanning.store(true);
    try
    {
        scanThread = std::thread(std::move(entry));
    }
    catch (...)
    {
        scanning.store(false);
        throw;
    }
}

void Database::Impl::abortScan()
{
    if (!scanThread.joinable() || scanThread.get_id() == std::this_thread::get_id()) return;
    ZQ_STD::logPrintf("waiting for preset scan to abort...");
    {
        std::lock_guard<std::mutex> guard(abortLock);
        abortFlag.store(true);
    }
    abortWake.notify_all();
    scanThread.join();
    abortFlag.store(false);
    scanList.clear();
}

bool Database::Impl::markQuitWhileScanning()
{
    try
    {
        writeScanFlag(3);
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("ERROR: could not mark the scan as ended early - %s", error.what());
    }
    scanning.store(false);
    setState(kStateReady);
    return false;
}

bool Database::Impl::runScan(int oldFavourites, bool profile, bool slow, int mode)
{
    // Nothing may leave the scan thread: the host would end.
    try
    {
        return scanThreadMain(oldFavourites, profile, slow, mode);
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("ERROR: preset scan ended early - %s", error.what());
    }
    return markQuitWhileScanning();
}

void Database::Impl::logLibraryStatistics() const
{
    ZQ_STD::logPrintf("preset library stats");
    const std::pair<const char*, const char*> counts[] = {
        {"  presets", "SELECT COUNT(*) FROM main.presets;"},
        {"    qmp", "SELECT COUNT(*) FROM main.presets WHERE format=1;"},
        {"    other", "SELECT COUNT(*) FROM main.presets WHERE NOT format=1;"},
        {"  tags in presets", "SELECT COUNT(*) FROM main.tagMap;"},
        {"    fav", "SELECT COUNT(*) FROM main.tagMap WHERE tagID > 0 AND tagID < 10000;"},
        {"    junk", "SELECT COUNT(*) FROM main.tagMap WHERE tagID = 0;"},
        {"    other", "SELECT COUNT(*) FROM main.tagMap WHERE tagID >= 10000;"},
        {"  search entries", "SELECT COUNT(*) FROM main.searchHistory;"},
        {"  saved searches", "SELECT COUNT(*) FROM main.savedSearches;"},
        {"  fav dump cache", "SELECT COUNT(*) FROM main.favDump;"},
        {"  soundbanks cnt", "SELECT COUNT(DISTINCT bank) FROM main.presets;"},
    };
    for (const auto& [label, sql] : counts)
    {
        try
        {
            ZQ_STD::logPrintf("%s%s:%d", "", label, static_cast<int>(connection.queryInt(sql)));
        }
        catch (const std::exception& error)
        {
            ZQ_STD::logPrintf("counting %s failed with error:%s.", label, error.what());
        }
    }
    ZQ_STD::logPrintf("scanning presets:");
}

bool Database::Impl::scanThreadMain(int oldFavourites, bool profile, bool slow, int mode)
{
    std::lock_guard<std::mutex> scanGuard(scanMutex);
    if (profile) logLibraryStatistics();
    scanning.store(true);
    statistics().reset();
    scanProgress.store(0.0f);
    const double start = steadySeconds();
    scanCacheValid.store(false);
    if (scanList.capacity() < scanListReserve) scanList.reserve(scanListReserve);
    scanCache.clear();

    for (const ScanRoot& root : scanRoots)
    {
        if (abortFlag.load()) break;
        fs::path directory;
        try
        {
            directory = fs::absolute(root.fsPath);
            boost::system::error_code error;
            if (!fs::is_directory(directory, error)) continue;
            walkDirectory(scanCache, directory, root.browserPath, directory, root.browserPath, true);
            logTiming("scan directories", steadySeconds() - start);
        }
        catch (const std::exception& error)
        {
            logScanLine(
                fmt::format("ERROR: during directory scan '{}' - {}", directory.string(), error.what()));
            ZQ_STD::logPrintf("       preset browser content might not be correct.");
            return markQuitWhileScanning();
        }
    }
    if (abortFlag.load()) return markQuitWhileScanning();

    scanCacheValid.store(true);
    scanCache.save(connection, profile);
    if (state.load() != kStateWriting) setState(kStateParsing);

    if (mode == incrementalScan)
        for (PresetScanRecord& record : scanList)
            if (findPresetByPath(record.file)) record.format = 0;

    parseScannedPresets(profile);
    if (abortFlag.load()) return markQuitWhileScanning();

    if (slow && !waitForSlowScan(start)) return markQuitWhileScanning();

    setState(kStateWriting);
    const bool written = insertPresets(profile, mode);
    scanList.clear();
    scanList.shrink_to_fit();
    // A failed write phase rolled back: the old rows stand, and the next start scans again.
    if (!written) return markQuitWhileScanning();

    if (!scanRoots.empty() && oldFavourites == 0)
    {
        restoreOldFavourites(scanRoots.front().fsPath / "Junk.db.txt", 0, profile);
        restoreOldFavourites(scanRoots.front().fsPath / "Favourites.db.txt", 1, profile);
    }
    ZQ_STD::logPrintf("preset scan completed in %.3f seconds.", steadySeconds() - start);
    if (profile) statistics().log();
    connection.execute("UPDATE main.globals SET tagCreate = (SELECT creation FROM tagsDB.tagGlobals);");
    bumpChangeCounter();
    scanProgress.store(100.0f);
    setState(kStateReady);
    writeScanFlag(0);
    scanning.store(false);
    return true;
}

bool Database::Impl::waitForSlowScan(double start)
{
    const double elapsed = steadySeconds() - start;
    if (elapsed < slowScanSeconds)
    {
        const auto pause = std::chrono::seconds(static_cast<int64_t>(slowScanSeconds - std::floor(elapsed)));
        std::unique_lock<std::mutex> wait(abortLock);
        abortWake.wait_for(wait, pause, [this] { return abortFlag.load(); });
    }
    return !abortFlag.load();
}

bool Database::Impl::walkDirectory(PresetDirectoryCache& node, const fs::path& directory,
                                   const BrowserPath& browserPath, const fs::path& fsRoot,
                                   const BrowserPath& browserRoot, bool collectFiles)
{
    try
    {
        const fs::path canonical = fs::canonical(directory);
        // A link into the tree already walked (or back to a root) is not walked twice.
        if (fs::is_symlink(fs::symlink_status(directory)) && scanCache.containsCanonicalPath(canonical))
            return true;
        boost::system::error_code error;
        fs::directory_iterator entries(directory, error);
        if (error)
        {
            logScanLine(fmt::format("ERROR: during directory scan(w) '{}' - {}", directory.string(),
                                    error.message()));
            return false;
        }
        node.children.emplace_back(directory, browserPath, canonical);
        const std::size_t appended = node.children.size() - 1;
        const std::string folder =
            collectFiles ? browserFolder(directory, browserRoot, fsRoot) : std::string();
        for (const fs::directory_iterator end; entries != end; entries.increment(error))
        {
            if (error) break;
            const fs::path& entry = entries->path();
            // One stat, following links as fs::status does, gives the type, the size and the last write.
            struct stat facts;
            const bool stated = ::stat(entry.c_str(), &facts) == 0;
            if (stated && S_ISREG(facts.st_mode))
            {
                if (collectFiles)
                    scanPresetFile(entry, folder, uint64_t(facts.st_size), int64_t(facts.st_mtime));
            }
            else if (stated && S_ISDIR(facts.st_mode))
                walkDirectory(node.children[appended], entry,
                              browserPath.followedByFsPath(entry.filename().string()), fsRoot, browserRoot,
                              collectFiles);
            if (abortFlag.load()) return false;
        }
        if (error) throw fs::filesystem_error("directory listing", directory, error);
    }
    catch (const std::exception& error)
    {
        logScanLine(fmt::format("ERROR: during directory scan '{}' - {}", directory.string(), error.what()));
        return false;
    }
    return true;
}

void Database::Impl::scanPresetFile(const fs::path& file, const std::string& folder, uint64_t size,
                                    int64_t lastWrite)
{
    try
    {
        const std::string_view fileName = fileNameOf(file);
        if (!isPresetFileName(fileName)) return;
        const int32_t format = acceptedFormat(file, fileName, size);
        if (format == kPresetFormatQmp)
            addQmpScanRecord(file, folder, size, lastWrite);
        else if (format > 0)
            addScanRecord(file, folder, format, size, lastWrite);
    }
    catch (const std::exception& error)
    {
        logScanLine(fmt::format("ERROR: during preset scan of '{}' - {}", file.string(), error.what()));
    }
}

void Database::Impl::addQmpScanRecord(const fs::path& file, const std::string& folder, uint64_t size,
                                      int64_t lastWrite)
{
    addScanRecord(file, folder, kPresetFormatQmp, size, lastWrite);
}

void Database::Impl::addScanRecord(const fs::path& file, const std::string& folder, int32_t format,
                                   uint64_t size, int64_t lastWrite)
{
    PresetScanRecord& record = scanList.emplace_back();
    record.format = format;
    record.file = file;
    record.directory = folder;
    record.size = size;
    record.last = lastWrite;
}

namespace
{
// A copy of the file, not a map of it: a preset rewritten or shortened while the scan reads it would
// end the host with SIGBUS at the first mapped page past its new end. A buffer of the size the walk saw
// and a byte more takes it in one read: a read of a regular file that returns less than asked has
// reached the end.
std::string readPresetText(const fs::path& file, uint64_t expectedSize)
{
    struct Descriptor
    {
        int number;
        ~Descriptor()
        {
            if (number >= 0) ::close(number);
        }
    } const descriptor{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (descriptor.number < 0) throw std::runtime_error("cannot read the file");
    std::string text(size_t(expectedSize) + 1, '\0');
    size_t filled = 0;
    while (true)
    {
        const ssize_t got = ::read(descriptor.number, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw std::runtime_error("cannot read the file");
        filled += size_t(got);
        if (filled < text.size()) break;
        text.resize(text.size() * 2);
    }
    text.resize(filled);
    return text;
}
} // namespace

void Database::Impl::parseRecord(PresetScanRecord& record) const
{
    const std::string text = readPresetText(record.file, record.size);
    PresetParseDelegate delegate(*tagDescription, record);
    ZQ_Parser::parse(text, delegate);
}

void Database::Impl::parseScannedPresets(bool profile)
{
    droppedTagCounts().clear();
    const float divisor = scanList.empty() ? 1.0f : static_cast<float>(scanList.size());
    int completed = 0;
    for (PresetScanRecord& record : scanList)
    {
        if (record.format == 0) continue;
        try
        {
            const double fileStart = steadySeconds();
            const std::string text = readPresetText(record.file, record.size);
            const double loaded = steadySeconds();
            PresetParseDelegate delegate(*tagDescription, record);
            ZQ_Parser::parse(text, delegate);
            const double parsed = steadySeconds();
            const double scan = parsed - fileStart;
            if (profile)
                ZQ_STD::logPrintf("%.2f:%s in %.4f sec. l:%.6f p:%.6f", secondsSinceTimeOrigin(),
                                  ("scan qmp preset '" + record.file.string() + "'").c_str(), scan,
                                  loaded - fileStart, parsed - loaded);
            ScanStatistics& stats = statistics();
            const bool first = stats.count == 0;
            stats.scan.add(scan, first);
            stats.load.add(loaded - fileStart, first);
            stats.parse.add(parsed - loaded, first);
            ++stats.count;
            scanProgress.store(static_cast<float>(++completed) / divisor);
        }
        catch (const std::exception& error)
        {
            logScanLine(fmt::format("ERROR: file not found during scan '{}' - {}", record.file.string(),
                                    error.what()));
        }
        if (abortFlag.load())
        {
            ZQ_STD::logPrintf("terminate during scan presets detected.");
            return;
        }
    }
    for (const auto& [key, count] : droppedTagCounts())
        ZQ_STD::logPrintf("Dropping tag '%s' %d times.\n", key.c_str(), count);
}

bool Database::Impl::insertPresets(bool profile, int mode)
{
    if (const int result =
            sqlite3_exec(connection.handle(), "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr))
    {
        logScanLine(fmt::format("SQLlite error in BEGIN TRANSACTION: #{}-{}", result,
                                sqlite3_errmsg(connection.handle())));
        ZQ_Sqlite::throwForResultCode(result);
    }
    try
    {
        if (mode == fullScan) deleteAllPresetRows(connection);
    }
    catch (const std::exception& error)
    {
        ZQ_STD::logPrintf("could not clear tables, error: %s\n", error.what());
        rollback(connection);
        return false;
    }
    int64_t firstID = 0;
    if (mode == incrementalScan)
    {
        firstID = connection.queryInt("SELECT MAX(presetID) FROM main.presets;") + 1;
        nextPresetID = firstID;
    }

    const char* failing = "preset";
    try
    {
        double stepStart = steadySeconds();
        suspendPresetTextInserts(connection);
        std::vector<const PresetScanRecord*> written;
        written.reserve(scanList.size());
        for (const PresetScanRecord& record : scanList)
            if (record.format != 0) written.push_back(&record);
        insertRows(connection, presetInsertHead, presetColumns, written.size(),
                   [&](ZQ_Sqlite::Statement& insert, int at, size_t row)
                   {
                       const PresetScanRecord& record = *written[row];
                       insert.bind(at, firstID + int64_t(row));
                       insert.bind(at + 1, fileNameStem(fileNameOf(record.file)));
                       insert.bind(at + 2, int64_t(record.format));
                       insert.bind(at + 3, record.directory);
                       insert.bind(at + 4, record.last);
                       insert.bind(at + 5, record.author);
                       insert.bind(at + 6, record.description);
                       insert.bind(at + 7, record.usage);
                       insert.bind(at + 8, record.bank);
                   });
        if (profile)
            ZQ_STD::logPrintf("%.2f:preset inserted in: %.6f", secondsSinceTimeOrigin(),
                              steadySeconds() - stepStart);
        failing = "text index";
        stepStart = steadySeconds();
        resumePresetTextInserts(connection, firstID);
        if (profile)
            ZQ_STD::logPrintf("%.2f:text index filled in: %.6f", secondsSinceTimeOrigin(),
                              steadySeconds() - stepStart);

        failing = "tags";
        stepStart = steadySeconds();
        std::vector<std::pair<int64_t, int64_t>> marks;
        for (size_t row = 0; row < written.size(); ++row)
            for (const int64_t tagID : written[row]->tags)
                marks.emplace_back(firstID + int64_t(row), tagID);
        insertRows(connection, tagInsertHead, tagColumns, marks.size(),
                   [&](ZQ_Sqlite::Statement& insert, int at, size_t row)
                   {
                       insert.bind(at, marks[row].first);
                       insert.bind(at + 1, marks[row].second);
                   });
        if (profile)
            ZQ_STD::logPrintf("%.2f:tags inserted in: %.6f", secondsSinceTimeOrigin(),
                              steadySeconds() - stepStart);
        if (mode == fullScan)
        {
            // Emptying the dump after a partial restore would lose the other marks: the write rolls back.
            failing = "favourites restore";
            if (!restoreFavouritesDump(profile))
                throw std::runtime_error("the favourites dump was not restored");
            clearFavouritesDump(profile);
        }
        // Last, so that the planner's statistics describe the tag rows just written.
        failing = nullptr;
        stepStart = steadySeconds();
        try
        {
            if (connection.schemaObjectExists("idt", "index"))
                connection.execute("ANALYZE idt;");
            else
                ZQ_STD::logPrintf(
                    "Performane Warning: index 'idt' does not exist. Operations might be slow.");
        }
        catch (const ZQ_Sqlite::sqlite_exception& error)
        {
            ZQ_STD::logPrintf("could not analyse index, error: %s\n", error.what());
            rollback(connection);
            return false;
        }
        if (profile)
            ZQ_STD::logPrintf("%.2f:index analysed in: %.6f", secondsSinceTimeOrigin(),
                              steadySeconds() - stepStart);
    }
    catch (const std::exception& error)
    {
        // A partial table would pass for a complete scan and lose the marks of the missing rows.
        ZQ_STD::logPrintf("Database::Impl::insertPresets(%s) - sqlite error:%s\n", failing ? failing : "",
                          error.what());
        rollback(connection);
        return false;
    }
    const double commitStart = steadySeconds();
    if (const int result = sqlite3_exec(connection.handle(), "END TRANSACTION", nullptr, nullptr, nullptr))
    {
        rollback(connection);
        ZQ_Sqlite::throwForResultCode(result);
    }
    if (profile)
        ZQ_STD::logPrintf("%.2f:transaction in: %.6f", secondsSinceTimeOrigin(),
                          steadySeconds() - commitStart);
    return true;
}

std::pair<int64_t, bool> Database::Impl::scanPresetFileInfo(const fs::path& file,
                                                            const BrowserPath& browserRoot,
                                                            const fs::path& fsRoot,
                                                            std::optional<int64_t> presetID)
{
    try
    {
        boost::system::error_code error;
        const uint64_t size = fs::exists(file, error) ? fs::file_size(file) : 0;
        const int32_t format = acceptedFormat(file, file.filename().string(), size);
        if (format <= 0) return {-1, false};
        PresetScanRecord record;
        record.format = format;
        record.file = file;
        record.directory = browserFolder(file.parent_path(), browserRoot, fsRoot);
        record.size = size;
        record.last = static_cast<int64_t>(fs::last_write_time(file));
        const int64_t stored = format == kPresetFormatQmp ? insertParsedPresetFile(record, presetID)
                                                          : insertPlainPresetFile(record, presetID);
        return {stored, true};
    }
    catch (const std::exception& error)
    {
        logScanLine(fmt::format("ERROR: scan single preset file '{}' - {}", file.string(), error.what()));
    }
    return {-1, false};
}

int64_t Database::Impl::insertParsedPresetFile(PresetScanRecord& record, std::optional<int64_t> presetID)
{
    parseRecord(record);
    const int64_t stored = insertPreset(record, presetID);
    if (stored >= 0) tagsNoCheck(stored, record.tags);
    return stored;
}

int64_t Database::Impl::insertPlainPresetFile(const PresetScanRecord& record, std::optional<int64_t> presetID)
{
    return insertPreset(record, presetID);
}

int64_t Database::Impl::insertPreset(const PresetScanRecord& record, std::optional<int64_t> presetID)
{
    int64_t id = 0;
    if (presetID)
        id = *presetID;
    else
    {
        nextPresetID = connection.queryInt("SELECT MAX(presetID) FROM main.presets;") + 1;
        id = nextPresetID;
    }
    const std::string name = record.file.stem().string();
    insertPresetStatement.prepareOrReset()
        .bind(id)
        .bind(name)
        .bind(int64_t(record.format))
        .bind(record.directory)
        .bind(record.last)
        .bind(record.author)
        .bind(record.description)
        .bind(record.usage)
        .bind(record.bank);
    const int result = insertPresetStatement.step();
    insertPresetStatement.release();
    if (result != SQLITE_DONE)
    {
        ZQ_STD::logPrintf("preset %s @ %s format: %d could not be saved with error code: %d\n", name.c_str(),
                          record.directory.c_str(), record.format, result);
        return -1;
    }
    return presetID ? id : nextPresetID++;
}
} // namespace ZQ_Presets
