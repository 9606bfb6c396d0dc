#pragma once
// One preset file the scan accepted: what its row and its tag rows will hold.
#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace ZQ_Presets
{
struct PresetScanRecord
{
    int32_t format = 0; // 0: skipped by the parse and write phases
    boost::filesystem::path file;
    std::string directory; // the browser path of the file's folder
    uint64_t size = 0;     // bytes when the scan found it; a read takes what is there
    int64_t last = 0;      // last write, seconds since 1970
    std::string author;
    std::string description;
    std::string usage;
    std::string bank;
    std::vector<int64_t> tags; // category tags in the order first met, each once
};
} // namespace ZQ_Presets
