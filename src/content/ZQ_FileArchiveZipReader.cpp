#include "content/ZQ_FileArchiveZipReader.h"

#include "content/ZQ_FileArchive.h"
#include "content/ZQ_SoundsetConfig.h"
#include "content/ZQ_ZipMemberLookup.h"
#include "foundation/ZQ_FileLog.h"

#include <boost/filesystem/operations.hpp>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>

namespace fs = boost::filesystem;
using ZQ_FilesystemSupport::logMessage;

namespace ZQ_FileArchive::ZIP
{
namespace
{
constexpr char closeFailure[] = "ERROR: Can't close zip archive `{}'";

bool isSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Why a member must not be listed, or null. name already has '/' separators.
const char* refusal(zip_t* archive, zip_uint64_t index, const std::string& name)
{
    if (name.starts_with('/') || (name.size() >= 2 && name[1] == ':')) return "absolute path";
    for (const fs::path& element : fs::path(name))
        if (element == "..") return "parent folder in path";
    if (isSymbolicLink(archive, index)) return "symbolic link";
    return nullptr;
}
} // namespace

Reader::~Reader()
{
    if (archive != nullptr && !closeArchive()) zip_discard(archive);
}

bool Reader::closeArchive()
{
    if (zip_close(archive) != 0)
    {
        logMessage(closeFailure, path.string());
        return false;
    }
    archive = nullptr;
    return true;
}

void Reader::takeArchive(zip_t* opened, const fs::path& opening)
{
    if (archive != nullptr && !closeArchive()) zip_discard(archive);
    archive = opened;
    path = opening;
    boost::system::error_code error;
    archiveSize = fs::file_size(opening, error);
}

bool Reader::refuseUnchecked(const fs::path& opening, const std::exception& why)
{
    entries.clear();
    path = opening;
    lastError = why.what();
    logMessage("ERROR: Archive {} not checked - {}.", opening.string(), lastError);
    return false;
}

bool Reader::openConfigOnly(const fs::path& opening)
{
    try
    {
        readConfigFromDirectory(opening);
        return true;
    }
    catch (const UnfollowedArchive& why)
    {
        return refuseUnchecked(opening, why);
    }
}

bool Reader::openNamesOnly(const fs::path& opening)
{
    try
    {
        MemberLookup lookup(opening);
        std::vector<std::pair<std::string, MemberRecord>> members = lookup.list();
        takeArchive(nullptr, opening);
        entries.clear();
        for (auto& [name, member] : members)
        {
            std::replace(name.begin(), name.end(), '\\', '/');
            const bool isFile = !name.ends_with('/');
            if (member.size == 0 && !isFile) name.pop_back();
            entries.push_back({name, member.size, member.compressedSize, member.crc, isFile});
        }
        return true;
    }
    catch (const UnfollowedArchive& why)
    {
        return refuseUnchecked(opening, why);
    }
}

void Reader::readConfigFromDirectory(const fs::path& opening)
{
    MemberLookup lookup(opening);
    const std::optional<MemberRecord> config = lookup.find(configFileName);
    takeArchive(nullptr, opening);
    if (!config) return;
    if (config->size > maxConfigSize)
    {
        logMessage("ERROR: Archive {} member '{}' refused - {} bytes, more than a configuration holds.",
                   path.string(), configFileName, config->size);
        return;
    }
    std::vector<uint8_t> bytes = lookup.read(*config);
    entries.push_back({configFileName, config->size, config->compressedSize, config->crc, true});
    readConfig(ZQ_FileView::Buffered(std::move(bytes)));
}

bool Reader::open(const fs::path& path, int, const SkipPredicate& skip)
{
    zip_t* opened = openZipArchive(path, 0);
    if (opened == nullptr) return false;
    takeArchive(opened, path);

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || stat.name == nullptr) continue;
        if (skip(fs::path(stat.name))) continue;
        std::string name = stat.name;
        std::replace(name.begin(), name.end(), '\\', '/');
        if (const char* reason = refusal(archive, index, name))
        {
            logMessage("ERROR: Archive {} member '{}' refused - {}.", path.string(), stat.name, reason);
            continue;
        }
        const bool isFile = !name.ends_with('/');
        if (stat.size == 0 && !isFile) name.pop_back();
        entries.push_back({name, stat.size, stat.comp_size, stat.crc, isFile});
        memberIndex.push_back(static_cast<uint64_t>(index));
    }
    readConfig();
    return true;
}

bool Reader::close()
{
    if (archive == nullptr || !closeArchive()) return false;
    path.clear();
    return true;
}

std::optional<ZQ_FileView> Reader::readEntry(const fs::path& entryPath)
{
    const Entry* entry = archive != nullptr ? findEntry(entryPath) : nullptr;
    if (entry == nullptr) return std::nullopt;
    if (entry->size > maxEntrySize || entry->compressedSize > archiveSize)
    {
        logMessage("ERROR: Could not read {} from archive {} - it claims {} bytes ({} compressed).",
                   entryPath.string(), path.string(), entry->size, entry->compressedSize);
        return std::nullopt;
    }
    zip_file_t* member = zip_fopen_index(archive, memberIndex[entry - entries.data()], 0);
    if (member == nullptr)
    {
        logMessage("ERROR: Could not open {} in archive {} - {}.", entryPath.string(), path.string(),
                   zip_strerror(archive));
        return std::nullopt;
    }
    // The buffer grows with the bytes that really arrive, so a false size claims no memory.
    std::vector<uint8_t> bytes;
    constexpr uint64_t chunk = 64 * 1024;
    zip_int64_t got = 0;
    do
    {
        const size_t filled = bytes.size();
        bytes.resize(filled + std::min(chunk, entry->size + 1 - filled));
        got = zip_fread(member, bytes.data() + filled, bytes.size() - filled);
        bytes.resize(filled + static_cast<size_t>(std::max<zip_int64_t>(got, 0)));
    } while (got > 0 && bytes.size() <= entry->size);
    if (got < 0 || bytes.size() != entry->size)
    {
        logMessage("ERROR: Could not read {} from archive {} - {} of {} bytes read{}.", entryPath.string(),
                   path.string(), bytes.size(), entry->size,
                   got < 0 ? std::string(" - ") + zip_file_strerror(member) : std::string());
        zip_fclose(member);
        return std::nullopt;
    }
    if (zip_fclose(member) != 0)
        logMessage("ERROR: Could not close {} in archive {}.", entryPath.string(), path.string());
    return ZQ_FileView::Buffered(std::move(bytes));
}
} // namespace ZQ_FileArchive::ZIP
