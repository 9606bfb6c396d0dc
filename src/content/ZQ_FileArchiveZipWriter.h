#pragma once
// Writes zip archives (".zip", ".qvo-soundset", ".qvo-locale") through libzip.
#include "content/ZQ_FileArchiveWriter.h"

#include <string>
#include <vector>

struct zip;

namespace ZQ_FileArchive::ZIP
{
struct Writer : ZQ_FileArchive::Writer
{
    explicit Writer(std::string extension) : extension(std::move(extension)) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    // Closes an open archive, writing what was added.
    ~Writer() override;

    bool open(const boost::filesystem::path& path) override;
    // A writer that added nothing leaves no file behind.
    bool close() override;
    bool reopen() override;
    // The data read from the source stays with the writer until libzip has written it.
    bool addFile(const boost::filesystem::path& archivePath, const boost::filesystem::path& sourcePath,
                 bool overwrite) override;
    bool addView(const boost::filesystem::path& archivePath, const ZQ_FileView& view,
                 bool overwrite) override;
    bool addBytes(const boost::filesystem::path& archivePath, const std::vector<uint8_t>& bytes,
                  bool overwrite) override;
    bool addData(const boost::filesystem::path& archivePath, const void* data, uint64_t size,
                 bool overwrite) override;
    bool addDirectory(const boost::filesystem::path& archivePath) override;
    boost::filesystem::path getExtension() const override { return extension; }

    zip* archive = nullptr;
    std::string extension;

  private:
    bool writeOut();

    std::vector<ZQ_FileView> ownedViews; // of addFile, until the next successful write
};
} // namespace ZQ_FileArchive::ZIP
