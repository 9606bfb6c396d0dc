#pragma once
// Zip archives written byte by byte, so that tests can make the members and directory entries a real
// zip writer would refuse to make: stored members with any name, claimed size and file attributes.
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zip_fixture
{
struct Member
{
    Member(std::string name, std::string data, uint32_t unixMode = 0100644,
           std::optional<uint32_t> claimedSize = std::nullopt)
        : name(std::move(name)), data(std::move(data)), unixMode(unixMode), claimedSize(claimedSize)
    {
    }

    std::string name;
    std::string data;
    uint32_t unixMode;                   // in the high half of the external attributes
    std::optional<uint32_t> claimedSize; // the directory's uncompressed size, when not the data's
};

inline void put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

inline void put64(std::string& out, uint64_t value)
{
    put32(out, static_cast<uint32_t>(value));
    put32(out, static_cast<uint32_t>(value >> 32));
}

// How the archive ends: its comment, and zip64 end records before the plain one (whose counts, size and
// offset then say "see zip64", as a writer does past 65,535 members).
struct ZipEnd
{
    std::string comment;
    bool zip64 = false;
};

// A zip archive of stored members (UTF-8 names, made on Unix).
inline std::string makeZip(const std::vector<Member>& members, const ZipEnd& end = {})
{
    std::string zip, directory;
    for (const Member& member : members)
    {
        const uint32_t crc = static_cast<uint32_t>(crc32(
            0, reinterpret_cast<const Bytef*>(member.data.data()), static_cast<uInt>(member.data.size())));
        const uint32_t size = static_cast<uint32_t>(member.data.size());
        const uint32_t offset = static_cast<uint32_t>(zip.size());
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, 0x0800);
        put16(zip, 0); // stored
        put16(zip, 0);
        put16(zip, 0x21); // 1980-01-01
        put32(zip, crc);
        put32(zip, size);
        put32(zip, member.claimedSize.value_or(size));
        put16(zip, static_cast<uint32_t>(member.name.size()));
        put16(zip, 0);
        zip += member.name + member.data;

        put32(directory, 0x02014b50);
        put16(directory, 3 << 8 | 20);
        put16(directory, 20);
        put16(directory, 0x0800);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x21);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, member.claimedSize.value_or(size));
        put16(directory, static_cast<uint32_t>(member.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, member.unixMode << 16);
        put32(directory, offset);
        directory += member.name;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(zip.size());
    zip += directory;
    if (end.zip64)
    {
        const uint64_t zip64EndOffset = zip.size();
        put32(zip, 0x06064b50);
        put64(zip, 44); // the record's size after this field
        put16(zip, 3 << 8 | 45);
        put16(zip, 45);
        put32(zip, 0);
        put32(zip, 0);
        put64(zip, members.size());
        put64(zip, members.size());
        put64(zip, directory.size());
        put64(zip, directoryOffset);
        put32(zip, 0x07064b50);
        put32(zip, 0);
        put64(zip, zip64EndOffset);
        put32(zip, 1);
    }
    const uint32_t count = end.zip64 ? 0xFFFF : static_cast<uint32_t>(members.size());
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, count);
    put16(zip, count);
    put32(zip, end.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(directory.size()));
    put32(zip, end.zip64 ? 0xFFFFFFFF : directoryOffset);
    put16(zip, static_cast<uint32_t>(end.comment.size()));
    return zip + end.comment;
}

// The archive with the named member's directory record changed: the 16-bit field at that offset in the
// record (34: the disk the member starts on) set to value, as a damaged record has it.
inline std::string withDirectoryField(std::string zip, const std::string& name, size_t field, uint32_t value)
{
    const std::string signature("PK\x01\x02", 4);
    for (size_t at = zip.find(signature); at != std::string::npos; at = zip.find(signature, at + 1))
        if (zip.compare(at + 46, name.size(), name) == 0 &&
            size_t(static_cast<uint8_t>(zip[at + 28]) | static_cast<uint8_t>(zip[at + 29]) << 8) ==
                name.size())
        {
            zip[at + field] = static_cast<char>(value & 0xFF);
            zip[at + field + 1] = static_cast<char>((value >> 8) & 0xFF);
            return zip;
        }
    return zip;
}
} // namespace zip_fixture
