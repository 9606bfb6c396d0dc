// Reads arbitrary bytes as an NKS file, as a preset browser or a file dropped on the editor hands
// one over. Every failure must arrive as an exception; none may hang or grow without end.
#include "FuzzFile.h"

#include "content/NKS_Data.h"
#include "content/NKS_File.h"

#include <cstddef>
#include <cstdint>
#include <exception>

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
    }
    return 0;
}
