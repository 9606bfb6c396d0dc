/*
 * Works out where the top-level folders of a package go. A constant table names the folders, and
 * mapContentFolders pairs its rows with the sub-products, asking SFindDirectory for a target each
 * time. Pairs with a target become filled-in copies of their row.
 */
#include "content/ZQ_ContentFolders.h"

#include "foundation/ZQ_FileLog.h"
#include "foundation/ZQ_FindDirectory.h"

namespace ZQ_FileArchive
{
// Target and sub-product stay empty here. Presets and previews share one folder kind and differ in
// mode, 2 against 3.
const std::array<ContentFolder, 7> contentFolders{{
    {"Presets", 0, ZQ_FolderKind::Presets, 2, {}, {}},
    {"NKS Presets", 1, ZQ_FolderKind::NksPresets, 2, {}, {}},
    {"NKS Previews", 1, ZQ_FolderKind::NksPresets, 3, {}, {}},
    {"Documentation", 1, ZQ_FolderKind::Documentation, 1, {}, {}},
    {"Modules", 1, ZQ_FolderKind::ModuleData, 1, {}, {}},
    {"Wavetables", 1, ZQ_FolderKind::Wavetables, 1, {}, {}},
    {"Tunefiles", 1, ZQ_FolderKind::TuningFiles, 0, {}, {}},
}};

void mapContentFolder(const ContentFolder& folder, const std::string& maker, const std::string& folderName,
                      const std::string& subProduct, std::vector<ContentFolder>& mapped)
{
    // The one product whose content goes to another product's folders.
    const std::string product = folderName == "VevaveDI" && subProduct == "Pendra2" ? "Pendra2" : folderName;
    auto target =
        SFindDirectory(folder.kind, folder.domain, maker, product, subProduct, ZQ_FolderMode::PathOnly);
    // Leaves out this pair alone; the remaining folders and sub-products are still mapped.
    if (!target)
    {
        ZQ_FilesystemSupport::logMessage("FolderMap: Can't find mapping for sub-dir {}.",
                                         folder.name.string());
        return;
    }
    // Works on a copy, since the table is constant and one row may serve several sub-products.
    ContentFolder row = folder;
    row.target = *target;
    row.subProduct = subProduct;
    mapped.push_back(std::move(row));
}

std::vector<ContentFolder> mapContentFolders(const std::string& maker, const std::string& folderName,
                                             const std::vector<std::string>& subProducts)
{
    std::vector<ContentFolder> mapped;
    // With two sub-products the seven rows give at most 14 results, and both results for "Presets"
    // come first.
    for (const ContentFolder& folder : contentFolders)
        for (const std::string& subProduct : subProducts)
            mapContentFolder(folder, maker, folderName, subProduct, mapped);
    return mapped;
}
} // namespace ZQ_FileArchive
