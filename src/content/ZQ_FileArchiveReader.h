#pragma once
// Reads a content package, a folder or a zip archive, through one interface. After open the entries
// are listed in a fixed order and the package's "config.json" values sit in the user data.
#include "content/ZQ_FileArchiveEntry.h"
#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_UserDataMixIn.h"

#include <boost/filesystem/path.hpp>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZQ_FileArchive
{
struct VerifyResult;

// Called with each path found; true leaves it out of the entry list.
using SkipPredicate = std::function<bool(const boost::filesystem::path&)>;

struct Reader : ZQ_UserDataMixIn
{
    virtual ~Reader() = default;

    // Lists the entries, then reads "config.json" into the user data (whose outcome does not count).
    // includeFolder (folder readers only) puts the folder itself first and roots the paths above it.
    virtual bool open(const boost::filesystem::path& path, int includeFolder, const SkipPredicate& skip) = 0;
    // Reads only "config.json" into the user data, its one entry, for a check before the package is
    // used: nothing else is listed or read. A configuration above maxConfigSize is refused (logged).
    virtual bool openConfigOnly(const boost::filesystem::path& path) = 0;
    // Lists the entries for a check that judges a package by its member names, reading nothing else and
    // not the configuration. The zip reader takes them from the archive's directory alone; a folder is
    // listed as open lists it.
    virtual bool openNamesOnly(const boost::filesystem::path& path)
    {
        return open(path, 0, [](const boost::filesystem::path&) { return false; });
    }
    // Far above any configuration, so that a check never reads a large member.
    static constexpr uint64_t maxConfigSize = 1 << 20;
    virtual bool close() = 0;
    virtual boost::filesystem::path getPath() const { return path; }
    virtual const std::vector<Entry>& getEntries() const { return entries; }
    // The first entry whose path compares equal ('/' and '\' both separate), or null.
    virtual const Entry* findEntry(const boost::filesystem::path& entryPath) const;
    // The whole content of one entry, or nothing.
    virtual std::optional<ZQ_FileView> readEntry(const boost::filesystem::path& entryPath) = 0;
    // Writes one entry to the new file destination; on failure lastError says why and no partial file
    // is left behind.
    virtual bool extractEntry(const boost::filesystem::path& entryPath,
                              const boost::filesystem::path& destination);

    // Reads "config.json" into the user data; false when it is missing, larger than maxConfigSize (not
    // read then), malformed or of another type, with configProblem saying which.
    bool readConfig();
    // The same for the configuration's bytes, read by the caller.
    bool readConfig(const ZQ_FileView& config);
    // Adds the problems and the manifest lines of "config.json" to the result.
    void verifyConfig(VerifyResult& result);
    // The configured "title", else the file name of the path.
    std::string getTitle() const;

    boost::filesystem::path path;
    std::vector<Entry> entries;
    std::string lastError;
    // Why the last readConfig gave no configuration ("its config.json ..."); empty after one that did.
    std::string configProblem;

  private:
    // Entry positions by path with '/' separators, first entry of a path only; it covers
    // entries[0, indexed) and grows with the list on the next look-up (readers append only).
    mutable std::unordered_map<std::string, size_t> entryIndex;
    mutable size_t indexed = 0;
};
} // namespace ZQ_FileArchive
