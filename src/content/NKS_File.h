#pragma once
// Binds a RIFF file of form "NIKS" to an NKS_Data and reads or writes its four chunks: "NISI", "NICA"
// and "PLID" (a version word, then one msgpack map each) and "PCHK" (a version word, then the plug-in
// state). Other chunks are ignored on reading and kept on writing.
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

    // Fills the chunks from the data and saves the file under path; nothing is saved when a chunk is
    // missing (FormatException) or does not validate. The RIFF module's errors pass as RIFF::Exception.
    void write(const std::string& path);

    // Makes a file of form "NIKS" ready for writing: appends each of the four chunks it lacks.
    static void prepare(RIFF::File* file);

    // Opens the file at path, sets "VST.magic" of the data to pluginID and reads it. Every failure,
    // those of the RIFF reader included, arrives as an exception derived from std::exception.
    static void load(const std::string& path, int32_t pluginID, NKS_Data& data);

    // NISI, NICA, PLID, PCHK; 1 until read, written as they stand.
    std::array<uint32_t, 4> versions{1, 1, 1, 1};

  private:
    RIFF::File* file;
    NKS_Data& data;
};
