#include "presets/browser/DropItems.h"

#include "formats/common/ZQ_Clipboard.h"
#include "foundation/ZQ_PathBridge.h"

#include <algorithm>
#include <utility>

const ZQ_Clipboard::Item* firstFileItem(const std::vector<ZQ_Clipboard::Item>& items, int32_t type)
{
    auto found = std::find_if(items.begin(), items.end(),
                              [type](const ZQ_Clipboard::Item& item)
                              { return item.type == ZQ_Clipboard::filesType && item.fileType == type; });
    return found == items.end() ? nullptr : &*found;
}

ZQ_Clipboard::Item* firstFileItem(std::vector<ZQ_Clipboard::Item>& items, int32_t type)
{
    return const_cast<ZQ_Clipboard::Item*>(firstFileItem(std::as_const(items), type));
}

std::vector<boost::filesystem::path> pathsOf(const ZQ_Clipboard::Item& item)
{
    std::vector<boost::filesystem::path> paths;
    for (const std::filesystem::path& path : boost::get<ZQ_Clipboard::Paths>(item.payload))
        paths.push_back(ZQ_FilesystemSupport::toBoostPath(path));
    return paths;
}
