#pragma once
// A folder read as a package (a soundset still being authored, a folder of presets).
#include "content/ZQ_FileArchiveReader.h"

namespace ZQ_FileArchive::DIR
{
// The CRC-32 of the file's bytes; that of no bytes when it cannot be mapped (an empty file).
uint32_t crcOfFile(const boost::filesystem::path& file);

struct Reader : ZQ_FileArchive::Reader
{
    // Walks the folder (not into linked folders) in the walk's order; files get their CRC-32.
    bool open(const boost::filesystem::path& path, int includeFolder, const SkipPredicate& skip) override;
    // Reads the folder's own "config.json" only: no walk, no CRC.
    bool openConfigOnly(const boost::filesystem::path& path) override;
    bool close() override { return true; }
    // Maps the file root / entryPath; nothing when nothing exists there, an empty view when it cannot be
    // mapped (a folder, an empty file).
    std::optional<ZQ_FileView> readEntry(const boost::filesystem::path& entryPath) override;
    // Copies the file; fails on an existing destination.
    bool extractEntry(const boost::filesystem::path& entryPath,
                      const boost::filesystem::path& destination) override;

    boost::filesystem::path root; // what entry paths are relative to
};
} // namespace ZQ_FileArchive::DIR
