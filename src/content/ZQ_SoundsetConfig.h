#pragma once
// The "config.json" of soundset and locale packages: its key names, the packed product version, and
// the record that verification fills. Reading and verifying are operations of ZQ_FileArchive::Reader.
#include "foundation/ZQ_UserDataMixIn.h"

#include <boost/filesystem/path.hpp>

#include <optional>
#include <string>
#include <vector>

namespace ZQ_FileArchive
{
namespace ConfigKey
{
inline constexpr const char* type = "type";
inline constexpr const char* manufacturer = "manufacturer";
inline constexpr const char* mainProduct = "main_product";
inline constexpr const char* subProduct = "sub_product";                // stored as a list of texts
inline constexpr const char* minProductVersion = "min_product_version"; // stored packed, unsigned int
inline constexpr const char* title = "title";
inline constexpr const char* author = "author";
inline constexpr const char* copyright = "copyright";
inline constexpr const char* description = "description";
inline constexpr const char* revision = "revision"; // stored as int
inline constexpr const char* factoryContent = "factory_content";
inline constexpr const char* installNksContent = "install_nks_content";
inline constexpr const char* language = "language";
} // namespace ConfigKey

// The file name at the package root.
inline constexpr const char* configFileName = "config.json";

// major.minor.patch as (major mod 65536) << 16 | (minor mod 256) << 8 | (patch mod 256).
constexpr unsigned packVersion(unsigned major, unsigned minor, unsigned patch)
{
    return (major % 65536) * 65536 + (minor % 256) * 256 + patch % 256;
}

// The lines verification finds for one package: what makes it unusable, and what it holds.
struct VerifyResult
{
    boost::filesystem::path path;      // the package verified
    std::vector<std::string> problems; // none: the package passed
    std::vector<std::string> manifest;
};
} // namespace ZQ_FileArchive

// The text stored under the key, or nothing; a value of another type throws boost::bad_any_cast.
std::optional<std::string> getUserDataString(const ZQ_UserDataMixIn& holder, const std::string& key);
