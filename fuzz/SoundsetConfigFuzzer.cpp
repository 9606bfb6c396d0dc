// Reads arbitrary bytes as the "config.json" of a soundset folder, as a drop on the editor and the
// verification do: open (which reads the configuration), the title, and the configuration's checks.
#include "FuzzFile.h"

#include "content/ZQ_FileArchiveDirReader.h"
#include "content/ZQ_SoundsetConfig.h"

#include <boost/filesystem/operations.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const boost::filesystem::path folder =
        boost::filesystem::temp_directory_path() / ("zq-fuzz-config-" + std::to_string(::getpid()));
    boost::filesystem::create_directories(folder);
    const std::filesystem::path written = writeFuzzFile(data, size, ".json");
    boost::filesystem::rename(written.string(), folder / "config.json");

    ZQ_FileArchive::DIR::Reader reader;
    reader.open(folder, 0, [](const boost::filesystem::path&) { return false; });
    reader.getTitle();
    ZQ_FileArchive::VerifyResult result;
    reader.verifyConfig(result);
    return 0;
}
