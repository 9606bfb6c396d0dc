#pragma once
// Writes a package archive. Members are taken from memory without copying; everything is written on
// reopen or close.
#include "foundation/ZQ_FileView.h"
#include "foundation/ZQ_UserDataMixIn.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <vector>

namespace ZQ_FileArchive
{
struct Writer : ZQ_UserDataMixIn
{
    virtual ~Writer() = default;

    // Creates a new archive; an existing path is refused.
    virtual bool open(const boost::filesystem::path& path) = 0;
    // Writes every pending member and closes.
    virtual bool close() = 0;
    // Writes every pending member and opens the archive again for more.
    virtual bool reopen() = 0;
    // Adds the whole content of a source path, read through the reader that path gets.
    virtual bool addFile(const boost::filesystem::path& archivePath,
                         const boost::filesystem::path& sourcePath, bool overwrite) = 0;
    // The bytes of addView, addBytes and addData belong to the caller and must stay valid and unchanged
    // until the next reopen or close has returned true. A member of the same name is replaced only with
    // overwrite; '\' in archivePath becomes '/'.
    virtual bool addView(const boost::filesystem::path& archivePath, const ZQ_FileView& view,
                         bool overwrite) = 0;
    virtual bool addBytes(const boost::filesystem::path& archivePath, const std::vector<uint8_t>& bytes,
                          bool overwrite) = 0;
    virtual bool addData(const boost::filesystem::path& archivePath, const void* data, uint64_t size,
                         bool overwrite) = 0;
    virtual bool addDirectory(const boost::filesystem::path& archivePath) = 0;
    // The file extension of the archive kind, with its dot.
    virtual boost::filesystem::path getExtension() const = 0;

    boost::filesystem::path path; // the archive being written; empty while closed
};
} // namespace ZQ_FileArchive
