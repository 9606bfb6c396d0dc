#include "content/ZQ_ZipMemberLookup.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>

namespace ZQ_FileArchive::ZIP
{
namespace
{
constexpr uint32_t localHeaderSignature = 0x04034b50;
constexpr uint32_t directorySignature = 0x02014b50;
constexpr uint32_t endSignature = 0x06054b50;
constexpr uint32_t zip64LocatorSignature = 0x07064b50;
constexpr uint32_t zip64EndSignature = 0x06064b50;
constexpr uint64_t endSize = 22;
constexpr uint64_t maxCommentSize = 0xFFFF;
constexpr uint64_t zip64LocatorSize = 20;
constexpr uint64_t zip64EndSize = 56;
constexpr uint64_t directoryRecordSize = 46;
constexpr uint64_t localHeaderSize = 30;
constexpr uint16_t zip64FieldID = 0x0001;
constexpr uint16_t encryptedFlag = 0x0001;
constexpr uint16_t storedMethod = 0;
constexpr uint16_t deflatedMethod = 8;
constexpr uint32_t zip64Marker32 = 0xFFFFFFFF;
constexpr uint16_t zip64Marker16 = 0xFFFF;

uint16_t read16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

uint32_t read32(const uint8_t* at)
{
    return uint32_t(read16(at)) | uint32_t(read16(at + 2)) << 16;
}

uint64_t read64(const uint8_t* at)
{
    return uint64_t(read32(at)) | uint64_t(read32(at + 4)) << 32;
}

[[noreturn]] void unfollowed(const char* why)
{
    throw UnfollowedArchive(why);
}

// The offset of the end record: the one signature in the archive's last bytes with room for its
// comment. Several (a comment holding one, an archive appended to another) are left to libzip, which
// weighs them.
uint64_t endRecordIn(const std::vector<uint8_t>& tail)
{
    std::optional<uint64_t> found;
    for (uint64_t at = 0; at + endSize <= tail.size(); ++at)
        if (read32(tail.data() + at) == endSignature &&
            at + endSize + read16(tail.data() + at + 20) <= tail.size())
        {
            if (found) unfollowed("several end records");
            found = at;
        }
    if (!found) unfollowed("no end record");
    return *found;
}

// The record's sizes and offset, from its zip64 field where the record marks them so.
MemberRecord memberOf(const uint8_t* record, uint64_t nameLength, uint64_t extraLength)
{
    MemberRecord member{read32(record + 24), read32(record + 20), read32(record + 42),
                        read32(record + 16), read16(record + 8),  read16(record + 10)};
    if (read16(record + 34) != 0) unfollowed("member on another disk");
    uint64_t* const marked[] = {&member.size, &member.compressedSize, &member.localHeaderOffset};
    const bool zip64 = std::any_of(std::begin(marked), std::end(marked),
                                   [](const uint64_t* value) { return *value == zip64Marker32; });
    if (!zip64) return member;
    const uint8_t* field = record + directoryRecordSize + nameLength;
    const uint8_t* const end = field + extraLength;
    while (end - field >= 4 && read16(field) != zip64FieldID)
        field += 4 + read16(field + 2);
    if (end - field < 4 || read16(field + 2) > end - field - 4) unfollowed("zip64 field missing");
    const uint8_t* value = field + 4;
    const uint8_t* const valuesEnd = value + read16(field + 2);
    for (uint64_t* marked64 : marked)
    {
        if (*marked64 != zip64Marker32) continue;
        if (valuesEnd - value < 8) unfollowed("zip64 field too short");
        *marked64 = read64(value);
        value += 8;
    }
    return member;
}

std::vector<uint8_t> inflated(std::vector<uint8_t>& data, uint64_t size)
{
    std::vector<uint8_t> bytes(size);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) unfollowed("zlib could not start");
    stream.next_in = data.data();
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = bytes.data();
    stream.avail_out = static_cast<uInt>(bytes.size());
    const int result = inflate(&stream, Z_FINISH);
    const uint64_t produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != size) unfollowed("deflated bytes do not match their record");
    return bytes;
}
} // namespace

MemberLookup::MemberLookup(const boost::filesystem::path& archive)
    : file(archive.string(), std::ios::binary | std::ios::ate)
{
    if (!file) unfollowed("cannot be opened");
    archiveSize = static_cast<uint64_t>(file.tellg());
}

std::vector<uint8_t> MemberLookup::bytesAt(uint64_t offset, uint64_t count)
{
    if (offset > archiveSize || count > archiveSize - offset) unfollowed("record beyond the archive's end");
    std::vector<uint8_t> bytes(count);
    file.seekg(std::streamoff(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
    if (uint64_t(file.gcount()) != count) unfollowed("archive shorter than read");
    return bytes;
}

MemberLookup::Directory MemberLookup::directory()
{
    const uint64_t tailSize = std::min(archiveSize, endSize + maxCommentSize);
    const std::vector<uint8_t> tail = bytesAt(archiveSize - tailSize, tailSize);
    const uint64_t endAt = endRecordIn(tail);
    const uint8_t* end = tail.data() + endAt;
    uint64_t endOffset = archiveSize - tailSize + endAt;
    uint64_t entries = read16(end + 10);
    uint64_t size = read32(end + 12);
    uint64_t offset = read32(end + 16);
    uint64_t disks[] = {read16(end + 4), read16(end + 6)};
    bool entriesAgree = read16(end + 8) == entries;
    if (endOffset >= zip64LocatorSize)
    {
        const std::vector<uint8_t> locator = bytesAt(endOffset - zip64LocatorSize, zip64LocatorSize);
        if (read32(locator.data()) == zip64LocatorSignature)
        {
            if (read32(locator.data() + 4) != 0 || read32(locator.data() + 16) != 1)
                unfollowed("several disks");
            const uint64_t zip64Offset = read64(locator.data() + 8);
            if (endOffset - zip64LocatorSize < zip64EndSize ||
                zip64Offset > endOffset - zip64LocatorSize - zip64EndSize)
                unfollowed("zip64 end record misplaced");
            const std::vector<uint8_t> zip64End = bytesAt(zip64Offset, zip64EndSize);
            if (read32(zip64End.data()) != zip64EndSignature) unfollowed("zip64 end record missing");
            const auto markedOr = [](uint64_t value, uint64_t marker, uint64_t zip64Value)
            { return value == marker ? zip64Value : value; };
            // A field the end record marks takes the zip64 value; one it gives must agree.
            const uint64_t zip64Entries = read64(zip64End.data() + 32);
            const uint64_t zip64Size = read64(zip64End.data() + 40);
            const uint64_t zip64DirectoryOffset = read64(zip64End.data() + 48);
            if (markedOr(entries, zip64Marker16, zip64Entries) != zip64Entries ||
                markedOr(size, zip64Marker32, zip64Size) != zip64Size ||
                markedOr(offset, zip64Marker32, zip64DirectoryOffset) != zip64DirectoryOffset)
                unfollowed("end records disagree");
            entries = zip64Entries;
            size = zip64Size;
            offset = zip64DirectoryOffset;
            disks[0] = read32(zip64End.data() + 16);
            disks[1] = read32(zip64End.data() + 20);
            entriesAgree = read64(zip64End.data() + 24) == entries;
            endOffset = zip64Offset;
        }
    }
    if (disks[0] != 0 || disks[1] != 0) unfollowed("several disks");
    if (!entriesAgree) unfollowed("entry counts disagree");
    if (offset > endOffset || size > endOffset - offset) unfollowed("directory overlaps its end record");
    return {bytesAt(offset, size), offset, entries};
}

template <typename Visit> void MemberLookup::forEachRecord(const Directory& records, Visit visit)
{
    const uint64_t size = records.bytes.size();
    uint64_t at = 0;
    for (uint64_t entry = 0; entry < records.entries; ++entry)
    {
        if (size - at < directoryRecordSize) unfollowed("directory record cut off");
        const uint8_t* record = records.bytes.data() + at;
        if (read32(record) != directorySignature) unfollowed("damaged directory record");
        const uint64_t nameLength = read16(record + 28);
        const uint64_t extraLength = read16(record + 30);
        const uint64_t length = directoryRecordSize + nameLength + extraLength + read16(record + 32);
        if (size - at < length) unfollowed("directory record cut off");
        const std::string_view stored(reinterpret_cast<const char*>(record + directoryRecordSize),
                                      nameLength);
        visit(stored, record, nameLength, extraLength);
        at += length;
    }
    if (at != size) unfollowed("directory longer than its records");
}

std::optional<MemberRecord> MemberLookup::find(std::string_view name)
{
    std::optional<MemberRecord> found;
    forEachRecord(
        directory(),
        [&](std::string_view stored, const uint8_t* record, uint64_t nameLength, uint64_t extraLength)
        {
            if (!found && stored == name) found = memberOf(record, nameLength, extraLength);
        });
    return found;
}

std::vector<std::pair<std::string, MemberRecord>> MemberLookup::list()
{
    const Directory records = directory();
    std::vector<std::pair<std::string, MemberRecord>> members;
    forEachRecord(
        records,
        [&](std::string_view stored, const uint8_t* record, uint64_t nameLength, uint64_t extraLength)
        {
            const MemberRecord member = memberOf(record, nameLength, extraLength);
            if (member.localHeaderOffset > records.offset ||
                member.compressedSize > records.offset - member.localHeaderOffset ||
                records.offset - member.localHeaderOffset - member.compressedSize < localHeaderSize)
                unfollowed("member beyond the directory");
            members.emplace_back(std::string(stored), member);
        });
    return members;
}

std::vector<uint8_t> MemberLookup::read(const MemberRecord& member)
{
    if (member.flags & encryptedFlag) unfollowed("encrypted member");
    if (member.method != storedMethod && member.method != deflatedMethod) unfollowed("compression method");
    // Deflate never grows data by more than a few bytes per stored block; a larger claim is no config's.
    if (member.compressedSize > member.size + member.size / 64 + 1024 ||
        (member.method == storedMethod && member.compressedSize != member.size))
        unfollowed("compressed size out of proportion");
    const std::vector<uint8_t> header = bytesAt(member.localHeaderOffset, localHeaderSize);
    if (read32(header.data()) != localHeaderSignature) unfollowed("damaged local header");
    std::vector<uint8_t> data = bytesAt(member.localHeaderOffset + localHeaderSize +
                                            read16(header.data() + 26) + read16(header.data() + 28),
                                        member.compressedSize);
    std::vector<uint8_t> bytes =
        member.method == storedMethod ? std::move(data) : inflated(data, member.size);
    if (crc32(0, bytes.data(), static_cast<uInt>(bytes.size())) != member.crc)
        unfollowed("bytes fail their CRC");
    return bytes;
}
} // namespace ZQ_FileArchive::ZIP
