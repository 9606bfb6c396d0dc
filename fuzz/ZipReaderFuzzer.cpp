// Reads arbitrary bytes as a soundset zip, the ways a drag over the editor does (the configuration
// alone, from the directory records; the member names alone, as for NKS previews) and the way a drop
// does: open (which reads "config.json"), then every listed member. Run with -close_fd_mask=3 to keep the
// reader's log out of the way.
#include "content/ZQ_FileArchiveZipReader.h"

#include <boost/filesystem.hpp>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const boost::filesystem::path file =
        boost::filesystem::temp_directory_path() /
        ("zq-fuzz-zip-" + std::to_string(::getpid()) + ".qvo-soundset");
    std::ofstream(file.native(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    ZQ_FileArchive::ZIP::Reader checked;
    if (checked.openConfigOnly(file)) checked.getTitle();
    ZQ_FileArchive::ZIP::Reader named;
    named.openNamesOnly(file);

    ZQ_FileArchive::ZIP::Reader reader;
    if (reader.open(file, 0, [](const boost::filesystem::path&) { return false; }))
    {
        for (const ZQ_FileArchive::Entry& entry : reader.getEntries())
            reader.readEntry(entry.path);
        reader.getTitle();
    }
    return 0;
}
