// The image folder as graphics: the root's PNGs, one graphic path per subfolder, the product's own
// subfolders inside them, and the frame strips of "Animations" and "Stickers".
#include "gui/agg/ZQ_AGG_ViewMan.h"

#include "foundation/ZQ_Log.h"
#include "gui/graphics/ZQ_AGG_Graphic.h"
#include "gui/graphics/ZQ_MultiFrameGraphic.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

namespace
{
constexpr int32_t rootDepth = 1;
constexpr int32_t graphicPathDepth = 2;
constexpr int32_t frameDepth = 3;
// The shortest file name that can be an image: one character and ".png".
constexpr size_t shortestImageName = 5;

bool isStripFolder(const std::string& name)
{
    return name == "Animations" || name == "Stickers";
}

struct Entry
{
    std::string name;
    bool directory;
};

// The folder's entries in name order, so frame strips and graphics come in the same order on every
// file system; nothing when it cannot be listed.
std::vector<Entry> listFolder(const std::filesystem::path& folder)
{
    std::vector<Entry> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code typeError;
        entries.push_back({it->path().filename().string(), it->is_directory(typeError)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}
} // namespace

void ZQ_AGG_ViewMan::loadGraphicsFromFolder(const std::filesystem::path& folder, int32_t themeIndex)
{
    std::filesystem::path images = folder;
    if (images.empty())
    {
        std::optional<std::filesystem::path> path = getPath(pathImages);
        if (!path) return;
        images = *path;
    }
    FolderScan scan;
    scan.themeIndex = themeIndex;
    scanGraphicsFolder(scan, images, "root", rootDepth);
}

void ZQ_AGG_ViewMan::scanGraphicsFolder(FolderScan& scan, const std::filesystem::path& folder,
                                        const std::string& name, int32_t depth)
{
    for (const Entry& entry : listFolder(folder))
    {
        if (entry.name == "." || entry.name == "..") continue;
        if (entry.directory)
            scanSubfolder(scan, folder, name, entry.name, depth);
        else if (scan.acceptFiles && entry.name.size() >= shortestImageName)
            addImageFile(scan, folder / entry.name, entry.name, depth);
    }
}

void ZQ_AGG_ViewMan::scanSubfolder(FolderScan& scan, const std::filesystem::path& folder, const std::string& name,
                                   const std::string& entry, int32_t depth)
{
    // What the enclosing folder accepts holds again after the subfolder, whatever its own rule was.
    const int32_t graphicPath = scan.graphicPath;
    const bool acceptFiles = scan.acceptFiles;
    scan.acceptFiles = true;
    if (depth == graphicPathDepth && isStripFolder(name))
    {
        auto* strip = new ZQ_MultiFrameGraphic(this, scan.themeIndex);
        scan.animation = strip;
        addGraphic(strip);
        strip->setName(entry.c_str());
        strip->setPath(findGraphicPath(name.c_str()));
    }
    else
    {
        scan.animation = nullptr;
        const char* product = getProcessDescription().productName;
        if (depth == graphicPathDepth &&
            entry != std::string(product, strnlen(product, sizeof getProcessDescription().productName)))
            scan.acceptFiles = false;
        scan.graphicPath = findGraphicPath(entry.c_str());
    }
    scanGraphicsFolder(scan, folder / entry, entry, depth + 1);
    scan.acceptFiles = acceptFiles;
    scan.graphicPath = graphicPath;
}

void ZQ_AGG_ViewMan::addImageFile(FolderScan& scan, const std::filesystem::path& file, const std::string& entry,
                                  int32_t depth)
{
    if (file.extension() != ".png") return;
    ZQ_AGG_Graphic* graphic = createGraphic(file, entry.c_str(), scan.themeIndex);
    if (!graphic) return;
    graphic->setPath(scan.graphicPath);
    if (depth == frameDepth && scan.animation)
    {
        scan.animation->add(graphic);
        return;
    }
    addGraphic(graphic);
    scan.animation = nullptr;
}
