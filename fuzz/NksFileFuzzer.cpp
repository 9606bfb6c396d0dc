// Reads arbitrary bytes as an NKS file, as a preset browser or a file dropped on the editor hands
// one over, and writes what it read into a new file. Every failure to read must arrive as an
// exception; none may hang or grow without end. What reads must write, and read back the same.
#include "FuzzFile.h"

#include "content/NKS_Data.h"
#include "content/NKS_File.h"
#include "content/PluginInfoChunkProperty.h"

#include <RIFF.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace
{
std::string packed(MsgPackChunk& chunk)
{
    std::string out;
    chunk.pack(out);
    return out;
}

std::string state(const NKS_Data& data)
{
    return std::string(data.getPluginState(), data.getPluginStateSize());
}

// The chunks of both records are written the same way and their states are equal.
bool sameContent(NKS_Data& a, NKS_Data& b)
{
    return packed(a.soundInfo) == packed(b.soundInfo) &&
           packed(a.controllerAssignments) == packed(b.controllerAssignments) &&
           packed(a.pluginInfo) == packed(b.pluginInfo) && state(a) == state(b);
}

// Writes what the file at path holds into a new file and reads that back.
void rewrite(const std::string& path)
{
    const std::string copy = path + ".out.nksf";
    NKS_Data read;
    read.pluginInfo.setIntValue(&PluginInfoChunkProperty::VSTmagic, 0x5A4F4632); // as load does
    {
        RIFF::File file(path);
        NKS_File nks(&file, read);
        nks.read();
        nks.write(copy);
    }
    NKS_Data back;
    NKS_File::load(copy, 0x5A4F4632, back);
    if (!sameContent(read, back)) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto path = writeFuzzFile(data, size, ".nksf");
    NKS_Data nks;
    try
    {
        NKS_File::load(path.string(), 0x5A4F4632, nks);
    }
    catch (const std::exception&)
    {
        return 0;
    }
    try
    {
        rewrite(path.string());
    }
    catch (...)
    {
        __builtin_trap(); // a file that reads must write
    }
    return 0;
}
