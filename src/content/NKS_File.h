#pragma once
// Binds a RIFF file of form "NIKS" to an NKS_Data and reads its four chunks: "NISI", "NICA" and "PLID"
// (a version word, then one msgpack map each) and "PCHK" (a version word, then the plug-in state).
#include <array>
#include <cstdint>
#include <string>

class NKS_Data;

namespace RIFF
{
class File;
}

class NKS_File
{
  public:
    // Throws FormatException "Not a NKS file" for another form type. Both outlive this object.
    NKS_File(RIFF::File* file, NKS_Data& data);
    virtual ~NKS_File() = default;
    NKS_File(const NKS_File&) = delete;
    NKS_File& operator=(const NKS_File&) = delete;

    // Fills the data chunk by chunk; throws FormatException "Broken NKS file (...)" for a missing or
    // too short chunk, and passes on msgpack's errors and the chunks' validation exceptions.
    void read();

    // Opens the file at path, sets "VST.magic" of the data to pluginID and reads it. Every failure,
    // those of the RIFF reader included, arrives as an exception derived from std::exception.
    static void load(const std::string& path, int32_t pluginID, NKS_Data& data);

    // NISI, NICA, PLID, PCHK; 1 until read.
    std::array<uint32_t, 4> versions{1, 1, 1, 1};

  private:
    RIFF::File* file;
    NKS_Data& data;
};
