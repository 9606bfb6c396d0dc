#pragma once
// A zip archive (".zip", ".qvo-soundset", ".qvo-locale") read as a package through libzip.
#include "content/ZQ_FileArchiveReader.h"

#include <cstdint>

struct zip;

namespace ZQ_FileArchive::ZIP
{
struct Reader : ZQ_FileArchive::Reader
{
    Reader() = default;
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    ~Reader() override;

    // Lists the members in index order, with '\' in their names read as '/'. Members that could land
    // outside an extraction folder (absolute names, "..", symbolic links) are refused and left out.
    bool open(const boost::filesystem::path& path, int includeFolder, const SkipPredicate& skip) override;
    // Finds the configuration in the archive's directory without listing its members (see
    // ZQ_ZipMemberLookup.h); libzip never opens the archive. One that lookup does not follow is refused,
    // false with lastError saying why. Nothing but the configuration's values is to be read from the
    // reader afterwards.
    bool openConfigOnly(const boost::filesystem::path& path) override;
    // Every member as the directory records name it ('\' read as '/', folders without their '/'), with
    // the records' sizes and CRCs, none refused, nothing read or decompressed and libzip never opening
    // the archive; false for one the lookup does not follow, as above. No member can be read afterwards.
    bool openNamesOnly(const boost::filesystem::path& path) override;
    bool close() override;
    // Decompresses one member whole. A member claiming more than maxEntrySize, or more compressed
    // bytes than the archive holds, is refused before anything is allocated for it.
    std::optional<ZQ_FileView> readEntry(const boost::filesystem::path& entryPath) override;

    // Far above any preset, configuration or wavetable a package holds.
    static constexpr uint64_t maxEntrySize = uint64_t(256) << 20;

    zip* archive = nullptr;

  private:
    bool closeArchive();
    // Makes the newly opened archive (or none) the one read.
    void takeArchive(zip* opened, const boost::filesystem::path& path);
    // The configuration through MemberLookup; throws UnfollowedArchive before anything is listed.
    void readConfigFromDirectory(const boost::filesystem::path& path);
    // False, logged and in lastError, for an archive the lookup does not follow.
    bool refuseUnchecked(const boost::filesystem::path& path, const std::exception& why);

    std::vector<uint64_t> memberIndex; // of each entry, in entry order
    uint64_t archiveSize = 0;
};
} // namespace ZQ_FileArchive::ZIP
