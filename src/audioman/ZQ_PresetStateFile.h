#pragma once
// The state text a preset file carries, read alike by the audio manager and the preset browser: the
// bytes of a file after a header of known size (the whole ".qmp", an ".fxp" from byte 60), mapped and
// not copied, or the "PCHK" chunk of an NKS file. Valid while the object lives.
#include "foundation/ZQ_FileView.h"

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

class NKS_Data;

class ZQ_PresetStateFile
{
  public:
    // The program header of an ".fxp", skipped unread.
    static constexpr size_t fxpHeaderSize = 60;

    // Throws std::runtime_error when the file cannot be read, is shorter than the header, holds
    // nothing after it, or is too large for a state.
    static ZQ_PresetStateFile afterHeader(const boost::filesystem::path& path, size_t headerSize);
    // Sets "VST.magic" to the plug-in's identifier and reads the file; throws what the NKS reader
    // throws, and std::runtime_error for a file without a plug-in state.
    static ZQ_PresetStateFile fromNks(const boost::filesystem::path& path, int32_t pluginID);

    ZQ_PresetStateFile(ZQ_PresetStateFile&&) noexcept;
    ZQ_PresetStateFile& operator=(ZQ_PresetStateFile&&) noexcept;
    ~ZQ_PresetStateFile();

    const uint8_t* data() const { return first; }
    size_t size() const { return length; }

    // Throws unless a range of that many bytes is a state (not empty, not too large).
    static void checkStateSize(uint64_t size);
    // Throws unless the state text names its product (a "#ZQ=" line, or an "M=" line of older states):
    // other bytes or plain text saved under a preset's name would apply nothing while the load succeeded.
    void requireProduct() const;

  private:
    ZQ_PresetStateFile();

    ZQ_FileView view;
    std::unique_ptr<NKS_Data> nks;
    const uint8_t* first = nullptr;
    size_t length = 0;
};
