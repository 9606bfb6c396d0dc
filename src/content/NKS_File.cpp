#include "content/NKS_File.h"

#include "content/NKS_Data.h"
#include "content/PluginInfoChunkProperty.h"
#include "content/ZQ_Exception.h"

#include <RIFF.h>

#include <cstring>

namespace
{
constexpr uint32_t fourCC(const char (&id)[5])
{
    return uint32_t(uint8_t(id[0])) | uint32_t(uint8_t(id[1])) << 8 | uint32_t(uint8_t(id[2])) << 16 |
           uint32_t(uint8_t(id[3])) << 24;
}

constexpr const char* chunkIDs[] = {"NISI", "NICA", "PLID", "PCHK"};
constexpr uint32_t versionBytes = 4;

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
    RIFF::Chunk* chunk = file->GetSubChunk(fourCC({id[0], id[1], id[2], id[3], 0}));
    if (!chunk) throw FormatException("Broken NKS file (missing " + name + " chunk)");
    const RIFF::file_offset_t size = chunk->GetSize();
    if (size < versionBytes)
        throw FormatException("Broken NKS file (" + name + " chunk shorter than its version)");
    if (size > UINT32_MAX) throw FormatException("Broken NKS file (" + name + " chunk too large)");
    const auto* body = static_cast<const unsigned char*>(chunk->LoadChunkData());
    if (!body) throw FormatException("Broken NKS file (" + name + " chunk unreadable)");
    const uint32_t version =
        uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 | uint32_t(body[3]) << 24;
    return {version, reinterpret_cast<const char*>(body) + versionBytes,
            static_cast<uint32_t>(size) - versionBytes};
}
} // namespace

NKS_File::NKS_File(RIFF::File* file, NKS_Data& data) : file(file), data(data)
{
    if (!file) throw NullPointerException("NULL pointer reference to RIFF::File object");
    if (file->GetListType() != fourCC("NIKS")) throw FormatException("Not a NKS file");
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
