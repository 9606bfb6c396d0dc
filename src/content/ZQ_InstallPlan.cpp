#include "content/ZQ_InstallPlan.h"

#include "content/ZQ_FileArchive.h"
#include "content/ZQ_FileArchiveDirReader.h"
#include "content/ZQ_SharedProgress.h"
#include "content/ZQ_SoundsetConfig.h"
#include "content/ZQ_ThreadContext.h"
#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FileNames.h"
#include "foundation/ZQ_FilesystemSupport.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace ZQ_FileArchive
{
namespace
{
std::vector<fs::path> elementsOf(const fs::path& path)
{
    return {path.begin(), path.end()};
}

fs::path joinElements(std::vector<fs::path>::const_iterator from, std::vector<fs::path>::const_iterator to)
{
    fs::path joined;
    for (; from != to; ++from)
        joined /= *from;
    return joined;
}

std::vector<std::string> subProductsOf(const Reader& reader)
{
    const boost::any value = reader.getUserData(ConfigKey::subProduct);
    const auto* list = boost::any_cast<std::vector<std::string>>(&value);
    return list ? *list : std::vector<std::string>();
}

// A rename that replaces the target, copying when source and target lie on different file systems.
void moveReplacing(const fs::path& source, const fs::path& target)
{
    boost::system::error_code error;
    fs::rename(source, target, error);
    if (!error) return;
    if (error != boost::system::errc::cross_device_link)
        throw fs::filesystem_error("rename", source, target, error);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    fs::remove(source);
}

bool ensureParent(const fs::path& destination, const fs::path& source, InstallThreadContext& context)
{
    const fs::path parent = destination.parent_path();
    boost::system::error_code error;
    if (fs::exists(parent, error)) return true;
    fs::create_directories(parent, error);
    if (!error) return true;
    const std::string text = fmt::format(
        "Destination parent directory '{}' could not be created. Could not copy '{}', error: '{}'",
        parent.string(), source.string(), error.message());
    logMessage("Error: {}", text);
    context.recordError(text);
    return false;
}

// The new content is written beside the existing file first; only once it is whole does the old file
// go (into the backup, or away) and the new one take its name in one rename.
bool replaceFromArchive(Reader& reader, const InstallItem& item, const fs::path& destination,
                        const std::optional<fs::path>& backup, InstallThreadContext& context)
{
    const fs::path staged =
        destination.parent_path() / fs::unique_path("." + destination.filename().string() + ".%%%%%%.part");
    ZQ_FilesystemSupport::makeWritable(destination.parent_path());
    if (!reader.extractEntry(item.source, staged))
    {
        context.recordError(reader.lastError);
        return false;
    }
    try
    {
        if (backup)
        {
            fs::create_directories(backup->parent_path());
            moveReplacing(destination, *backup);
        }
        fs::rename(staged, destination);
    }
    catch (...)
    {
        boost::system::error_code error;
        fs::remove(staged, error);
        throw;
    }
    return true;
}

void createFolder(const fs::path& destination, InstallThreadContext& context)
{
    boost::system::error_code error;
    if (fs::exists(destination, error)) return;
    if (fs::exists(destination.parent_path(), error))
        ZQ_FilesystemSupport::makeWritable(destination.parent_path());
    fs::create_directories(destination, error);
    if (!error) return;
    logMessage("Error: Could not create directory at '{}', error: '{}'.", destination.string(),
               error.message());
    context.recordError(error.message());
}

// Whether an existing destination holds what the archive holds. A file last written during the previous
// install counts as that install's own, unchanged by the user, and is not read.
bool isIdentical(const Entry& entry, const fs::path& destination, ReceiptWindow window)
{
    const std::time_t written = fs::last_write_time(destination);
    if (window.start <= written && written <= window.end) return true;
    return entry.crc && *entry.crc == DIR::crcOfFile(destination);
}
} // namespace

std::optional<std::pair<fs::path, fs::path>> mapEntryPath(const std::vector<ContentFolder>& mapped,
                                                          const fs::path& entryPath,
                                                          const std::vector<std::string>& subProducts,
                                                          bool installNksContent)
{
    const std::vector<fs::path> elements = elementsOf(entryPath);
    if (elements.empty()) return std::nullopt;
    const fs::path& first = elements[0];
    const std::string second = elements.size() > 1 ? elements[1].string() : std::string();
    if (!installNksContent && (first == "NKS Presets" || first == "NKS Previews")) return std::nullopt;
    const auto record =
        std::find_if(mapped.begin(), mapped.end(),
                     [&](const ContentFolder& folder)
                     { return folder.name == first && (folder.mode < 2 || folder.subProduct == second); });
    if (record == mapped.end()) return std::nullopt;

    fs::path relative;
    if (record->mode < 2 || subProducts.empty())
    {
        if (record->mode >= 2 && elements.size() == 1) return std::nullopt;
        relative = joinElements(elements.begin() + 1, elements.end());
    }
    else
    {
        if (elements.size() == 1) return std::nullopt;
        const auto product =
            std::find_if(elements.begin(), elements.end(),
                         [&](const fs::path& element)
                         {
                             return std::any_of(subProducts.begin(), subProducts.end(),
                                                [&](const std::string& name)
                                                { return boost::iequals(element.string(), name); });
                         });
        if (product == elements.end())
        {
            logMessage("ERROR[map]: no subproduct for path {}", entryPath.string());
            return std::nullopt;
        }
        relative = joinElements(product + 1, elements.end());
    }
    if (record->mode == 3)
        relative = relative.extension() == ".ogg" ? relative.parent_path() / ".previews" / relative.filename()
                                                  : relative / ".previews";
    return std::make_pair(record->target, relative);
}

namespace
{
// Adds the entry's item to the plan, when it has one.
void planEntry(const Entry& entry, bool quiet, const std::vector<ContentFolder>& mapped,
               const std::vector<std::string>& subProducts, ReceiptWindow window,
               std::set<std::string>& installedModules, bool installNksContent, InstallPlan& plan)
{
    if (!staysInsideFolder(entry.path))
    {
        plan.refusals.push_back(fmt::format("archive entry '{}' leaves its folder, not installed.",
                                            entry.path.string()));
        logMessage("ERROR: {}", plan.refusals.back());
        return;
    }
    if (isSkippedEntry(entry.path))
    {
        if (!quiet) logMessage("note: skipping {} by name filter.", entry.path.string());
        return;
    }
    if (entry.path.extension() == ".plist" || entry.path.extension() == ".xml") return;
    const auto place = mapEntryPath(mapped, entry.path, subProducts, installNksContent);
    if (!place) return;
    const fs::path destination = place->first / place->second;
    InstallItem item{entry.path, place->first, place->second, !entry.isFile, false, false};
    const bool exists = fs::exists(fs::status(destination));
    const std::vector<fs::path> elements = elementsOf(entry.path);
    if (elements[0] == "Modules" && elements.size() > 1) installedModules.insert(elements[1].string());
    if (item.isDirectory)
    {
        if (exists)
        {
            if (!quiet) logMessage("nothing to do for {} - directory already exists.", destination.string());
            return;
        }
        if (!quiet) logMessage("marking directory {} for creation.", destination.string());
        plan.items.push_back(std::move(item));
        return;
    }
    item.exists = exists;
    if (exists)
    {
        item.identical = isIdentical(entry, destination, window);
        if (!item.identical) ++plan.modifiedCount;
    }
    if (!item.identical) ++plan.writeCount;
    if (!quiet)
        logMessage("marking file {} to install{}", destination.string(),
                   !exists          ? "."
                   : item.identical ? ", file already exists, but is identical."
                                    : ", file already exists.");
    plan.items.push_back(std::move(item));
}
} // namespace

InstallPlan makeInstallPlan(Reader& reader, bool quiet, const std::vector<ContentFolder>& mapped,
                            ReceiptWindow window, std::set<std::string>& installedModules,
                            bool installNksContent)
{
    InstallPlan plan;
    const std::vector<std::string> subProducts = subProductsOf(reader);
    for (const Entry& entry : reader.getEntries())
    {
        // A destination the file system refuses (a name too long, say) costs that entry, not the install.
        try
        {
            planEntry(entry, quiet, mapped, subProducts, window, installedModules, installNksContent, plan);
        }
        catch (const fs::filesystem_error& error)
        {
            plan.refusals.push_back(
                fmt::format("archive entry '{}' not installed - {}", entry.path.string(), error.code().message()));
            logMessage("ERROR: archive entry '{}' not installed - {}", entry.path.string(), error.what());
        }
    }
    return plan;
}

void executeInstallPlan(const InstallPlan& plan, const std::optional<fs::path>& backupFolder, Reader& reader,
                        int overwriteMode, bool quiet, InstallThreadContext& context, Progress& progress)
{
    const size_t count = plan.items.size();
    for (size_t k = 0; k < count; ++k)
    {
        const InstallItem& item = plan.items[k];
        const fs::path destination = item.target / item.relative;
        const bool isPreset = *item.source.begin() == "Presets";
        if (item.identical)
        {
            if (!quiet) logMessage("skipping identical file {}.", item.source.string());
        }
        else if (item.isDirectory)
            createFolder(destination, context);
        else if (item.exists && overwriteMode == kOverwriteSkip)
        {
            if (!quiet) logMessage("skipping file {}.", item.source.string());
        }
        else if (item.exists &&
                 (overwriteMode == kOverwriteDelete || (overwriteMode == kOverwriteReplace && backupFolder)))
        {
            std::optional<fs::path> backup;
            if (overwriteMode == kOverwriteReplace) backup = *backupFolder / item.source;
            if (!quiet)
            {
                if (backup)
                    logMessage("moving old file {} to {}.", destination.string(), backup->string());
                else
                    logMessage("deleting file {}.", destination.string());
            }
            if (replaceFromArchive(reader, item, destination, backup, context))
            {
                ++context.writtenCount;
                if (isPreset) context.replacedPresets.push_back(destination);
            }
        }
        else if (item.exists && overwriteMode != kOverwriteReplace)
            throw std::runtime_error("ERROR: overwrite mode invalid.");
        else if (ensureParent(destination, item.source, context))
        {
            // A new file; with Replace but no backup folder an existing one is refused by the extraction.
            ZQ_FilesystemSupport::makeWritable(destination.parent_path());
            if (!reader.extractEntry(item.source, destination))
                context.recordError(reader.lastError);
            else
            {
                ++context.writtenCount;
                if (isPreset && !item.exists) context.newPresets.push_back(destination);
            }
        }
        progress.setProgress(count == 1 ? 100.0f : float(k) / float(count - 1) * 100.0f);
    }
}

std::optional<fs::path> createBackupFolder(const fs::path& backups, const std::string& kind,
                                           const std::string& title)
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The title comes from the package: it must not add path elements to the backup's name.
    const std::string name = ZQ_STD::sanitizeFileName(
        fmt::format("Y{}M{}D{}h{}m{}s{}-{}-{}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, local.tm_sec, kind, title));
    boost::system::error_code error;
    fs::path folder = backups / name;
    if (fs::exists(fs::symlink_status(folder, error)))
        folder = ZQ_STD::uniqueNumberedPath(backups, name, std::numeric_limits<size_t>::max(), "");
    fs::create_directories(folder, error);
    if (error) return std::nullopt;
    return folder;
}
} // namespace ZQ_FileArchive
