#pragma once
// The top-level folders a soundset package may hold and the data folder each installs into.
#include <boost/filesystem/path.hpp>

#include <array>
#include <string>
#include <vector>

namespace ZQ_FileArchive
{
struct ContentFolder
{
    boost::filesystem::path name;   // at the top of a package
    int domain = 0;                 // of SFindDirectory: 0 the user's, 1 shared by all users
    int kind = 0;                   // the SFindDirectory kind that receives the content
    int mode = 0;                   // how the install maps the entries below it onto the target
    boost::filesystem::path target; // filled by mapContentFolders
    std::string subProduct;         // filled by mapContentFolders
};

extern const std::array<ContentFolder, 7> contentFolders;

// Appends folder's row for one sub-product to mapped, with its target; a folder that cannot be found
// is logged and left out.
void mapContentFolder(const ContentFolder& folder, const std::string& maker, const std::string& folderName,
                      const std::string& subProduct, std::vector<ContentFolder>& mapped);

// For every table row in order and within it every sub-product in order: the rows that have a target.
std::vector<ContentFolder> mapContentFolders(const std::string& maker, const std::string& folderName,
                                             const std::vector<std::string>& subProducts);
} // namespace ZQ_FileArchive
