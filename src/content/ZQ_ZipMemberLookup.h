#pragma once
// One member of a zip archive found and read through the archive's end records and central directory
// alone. Opening an archive with libzip parses every directory record into a member (its name
// converted, its time through mktime): seconds for a package of 100,000 presets. A check that needs one
// small member reads it this way and leaves everything else unparsed.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZQ_FileArchive::ZIP
{
// The archive uses what this reading does not follow (several disks, an inconsistent or damaged
// directory, encryption, a compression other than stored or deflated, bytes that fail their CRC). The
// caller opens it with libzip instead, which reads it or says why not.
struct UnfollowedArchive : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A member's central directory record, with the sizes and offset of its zip64 field where it has one.
struct MemberRecord
{
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint64_t localHeaderOffset = 0;
    uint32_t crc = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
};

class MemberLookup
{
  public:
    // Opens the file; throws UnfollowedArchive when it cannot be read.
    explicit MemberLookup(const boost::filesystem::path& archive);

    // The first member whose stored name is exactly name, or none when the directory holds no such
    // member. Every record of the directory is checked as libzip's open reads it.
    std::optional<MemberRecord> find(std::string_view name);

    // Every member's stored name with its record, in directory order; beyond what find checks, each
    // record's sizes and offset are read (a zip64 field where it marks them) and its data must lie
    // before the directory. Nothing is decompressed.
    std::vector<std::pair<std::string, MemberRecord>> list();

    // The member's bytes: stored or deflated, of the record's size and CRC.
    std::vector<uint8_t> read(const MemberRecord& member);

  private:
    // The directory's records, once the end records have placed it.
    struct Directory
    {
        std::vector<uint8_t> bytes;
        uint64_t offset = 0;
        uint64_t entries = 0;
    };
    Directory directory();
    // Calls visit(name, record, nameLength, extraLength) for each record, checked as find says.
    template <typename Visit> void forEachRecord(const Directory& records, Visit visit);

    std::vector<uint8_t> bytesAt(uint64_t offset, uint64_t count);

    std::ifstream file;
    uint64_t archiveSize = 0;
};
} // namespace ZQ_FileArchive::ZIP
