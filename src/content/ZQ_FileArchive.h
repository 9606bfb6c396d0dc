#pragma once
// Package paths: which reader a path gets, readers and writers made by kind, and the opening of zip
// archives through libzip.
#include "content/ZQ_FileArchiveEntry.h"
#include "content/ZQ_FileArchiveReader.h"
#include "content/ZQ_FileArchiveWriter.h"

#include <boost/filesystem/path.hpp>

#include <memory>

struct zip;

namespace ZQ_FileArchive
{
// Directory for an existing folder, else by the extension, case-sensitively: ".qvo-locale" Locale,
// ".qvo-soundset" Soundset, ".zip" Zip, anything else None.
ArchiveType getReaderType(const boost::filesystem::path& path);

// An unopened reader for the path, or none.
std::unique_ptr<Reader> createReader(const boost::filesystem::path& path);

// A closed zip writer for Zip, Soundset or Locale; none for any other kind.
std::unique_ptr<Writer> createWriter(ArchiveType kind);

// Entries a preset archive leaves out: ".json" files, hidden elements ("." first) and "__MACOSX" folders.
bool isSkippedEntry(const boost::filesystem::path& path);

// Whether an entry path stays inside the folder it is placed in: relative, without ".." elements, root or
// drive, whichever separator it uses.
bool staysInsideFolder(const boost::filesystem::path& entryPath);

// Whether anything exists at folder / "config.json".
bool hasConfigFile(const boost::filesystem::path& folder);

// The archive over the whole file, opened with libzip's open flags; none (logged) when it cannot be.
zip* openZipArchive(const boost::filesystem::path& path, int flags);
} // namespace ZQ_FileArchive
