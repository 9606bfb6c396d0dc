#include "content/NKS_File.h"

#include "content/NKS_Data.h"
#include "content/PluginInfoChunkProperty.h"
#include "content/ZQ_Exception.h"

#include <RIFF.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace
{
constexpr uint32_t fourCC(const char (&id)[5])
{
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
           uint32_t(uint8_t(id[3])) << 24;
}

constexpr const char* chunkIDs[] = {"NISI", "NICA", "PLID", "PCHK"};

uint32_t chunkID(const char* id)
{
    return fourCC({id[0], id[1], id[2], id[3], 0});
}
constexpr uint32_t versionBytes = 4;
constexpr int maxListDepth = 8;

uint32_t loadLE32(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Checks that every chunk of the list from start to end lies inside it, lists nested within.
void checkList(std::ifstream& in, uint64_t start, uint64_t end, int depth)
{
    if (depth > maxListDepth) throw FormatException("Broken NKS file (lists nested too deeply)");
    for (uint64_t at = start; end - at >= 8;)
    {
        unsigned char header[8];
        in.seekg(std::streamoff(at));
        if (!in.read(reinterpret_cast<char*>(header), 8))
            throw FormatException("Broken NKS file (unreadable)");
        const uint64_t size = loadLE32(header + 4);
        std::string id(reinterpret_cast<const char*>(header), 4);
        std::replace_if(
            id.begin(), id.end(), [](char c) { return c < ' ' || c > '~'; }, '?');
        if (size > end - at - 8) throw FormatException("Broken NKS file (" + id + " chunk beyond its end)");
        if (id == "LIST")
        {
            if (size < 4) throw FormatException("Broken NKS file (LIST chunk without a type)");
            checkList(in, at + 12, at + 8 + size, depth + 1);
        }
        at = std::min(end, at + 8 + size + (size & 1)); // the last chunk's pad byte may be missing
    }
}

// libgig trusts the sizes a RIFF file states: a size beyond the file's end makes it walk on past the
// end without stopping. So the layout is checked before libgig sees the file; a file that cannot be
// opened is left to libgig's own error.
void checkRiffLayout(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return;
    const uint64_t fileSize = uint64_t(in.tellg());
    unsigned char header[12];
    in.seekg(0);
    // Only the little-endian form: libgig would read "RIFX" and "RF64" files as well.
    if (fileSize < 12 || !in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) != 0)
        throw FormatException("Not a RIFF file");
    const uint64_t size = loadLE32(header + 4);
    if (size < 4 || size > fileSize - 8)
        throw FormatException("Broken NKS file (RIFF size beyond the file's end)");
    checkList(in, 12, 8 + size, 1);
}

void putLE32(char* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
}

void checkForm(RIFF::File* file)
{
    if (file->GetListType() != fourCC("NIKS")) throw FormatException("Not a NKS file");
}

RIFF::Chunk* findChunk(RIFF::File* file, const char* id)
{
    RIFF::Chunk* chunk = file->GetSubChunk(chunkID(id));
    if (!chunk) throw FormatException("Broken NKS file (missing " + std::string(id, 4) + " chunk)");
    return chunk;
}

// Resizes the chunk to the version word and the bytes and fills it; libgig writes it on saving.
void storeChunk(RIFF::Chunk* chunk, uint32_t version, const char* bytes, std::size_t size)
{
    if (size > UINT32_MAX - versionBytes)
        throw FormatException("Broken NKS file (" + chunk->GetChunkIDString() + " chunk too large)");
    chunk->Resize(size + versionBytes);
    auto* body = static_cast<char*>(chunk->LoadChunkData());
    if (!body) throw FormatException("Broken NKS file (" + chunk->GetChunkIDString() + " chunk unwritable)");
    putLE32(body, version);
    std::memcpy(body + versionBytes, bytes, size);
}

struct ChunkBody
{
    uint32_t version;
    const char* bytes; // behind the version word
    uint32_t size;
};

// The body of a chunk whose identifier is id; the RIFF reader has checked the size against the file.
ChunkBody loadChunk(RIFF::File* file, const char* id)
{
    const std::string name(id, 4);
    RIFF::Chunk* chunk = findChunk(file, id);
    const RIFF::file_offset_t size = chunk->GetSize();
    if (size < versionBytes)
        throw FormatException("Broken NKS file (" + name + " chunk shorter than its version)");
    if (size > UINT32_MAX) throw FormatException("Broken NKS file (" + name + " chunk too large)");
    const auto* body = static_cast<const unsigned char*>(chunk->LoadChunkData());
    if (!body) throw FormatException("Broken NKS file (" + name + " chunk unreadable)");
    const uint32_t version = loadLE32(body);
    return {version, reinterpret_cast<const char*>(body) + versionBytes,
            static_cast<uint32_t>(size) - versionBytes};
}
} // namespace

NKS_File::NKS_File(RIFF::File* file, NKS_Data& data) : file(file), data(data)
{
    if (!file) throw NullPointerException("NULL pointer reference to RIFF::File object");
    checkForm(file);
}

void NKS_File::prepare(RIFF::File* file)
{
    if (!file) throw NullPointerException("NULL pointer reference to RIFF::File object");
    checkForm(file);
    for (const char* id : chunkIDs)
        if (!file->GetSubChunk(chunkID(id))) file->AddSubChunk(chunkID(id), 1);
}

void NKS_File::write(const std::string& path)
{
    MsgPackChunk* chunks[] = {&data.soundInfo, &data.controllerAssignments, &data.pluginInfo};
    for (int i = 0; i < 3; ++i)
    {
        RIFF::Chunk* chunk = findChunk(file, chunkIDs[i]);
        std::string packed;
        chunks[i]->pack(packed);
        storeChunk(chunk, versions[i], packed.data(), packed.size());
    }
    storeChunk(findChunk(file, chunkIDs[3]), versions[3], data.getPluginState(), data.getPluginStateSize());
    file->Save(path);
}

void NKS_File::read()
{
    MsgPackChunk* chunks[] = {&data.soundInfo, &data.controllerAssignments, &data.pluginInfo};
    for (int i = 0; i < 3; ++i)
    {
        const ChunkBody body = loadChunk(file, chunkIDs[i]);
        versions[i] = body.version;
        chunks[i]->unpack(body.bytes, body.size);
    }
    const ChunkBody state = loadChunk(file, chunkIDs[3]);
    versions[3] = state.version;
    data.setPluginState(state.bytes, state.size);
}

void NKS_File::load(const std::string& path, int32_t pluginID, NKS_Data& data)
{
    try
    {
        checkRiffLayout(path);
        RIFF::File file(path);
        data.pluginInfo.setIntValue(&PluginInfoChunkProperty::VSTmagic, pluginID);
        NKS_File nks(&file, data);
        nks.read();
    }
    catch (RIFF::Exception& error)
    {
        // The RIFF reader's errors are no std::exception; callers catch those only.
        throw FormatException(error.Message);
    }
}
