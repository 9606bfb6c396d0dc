#include "formats/common/ZQ_Clipboard.h"

#include "formats/common/ZQ_DragDrop.h"
#include "platform/ZQ_NativeWindow.h"

#include "foundation/ZQ_FilesystemSupport.h"
#include "foundation/ZQ_Log.h"

#include <cstdlib>
#include <sys/stat.h>

namespace ZQ_Clipboard
{
void Initiator::fillClipboard(Clipboard& clipboard)
{
    clipboard.clear();
    clipboard.initiator = this;
    collectItems(clipboard.items);
    clipboard.offeredOperations = getOfferedOperations();
}

Paths Item::getFiles(const std::filesystem::path& folder, const ProducedLater& later) const
{
    boost::any promisedPath = getUserData("PromisedPath");
    if (const auto* path = boost::any_cast<std::string>(&promisedPath); path && *path == folder.string())
        return {*path};
    Promiser* promiser = boost::get<Promiser*>(payload);
    Paths files;
    promiser->providePromisedFiles(files, *this, folder, later);
    return files;
}

std::optional<bool> Item::containsPathUnder(const std::filesystem::path& folder) const
{
    if (promised || type != filesType) return std::nullopt;
    for (const std::filesystem::path& path : boost::get<Paths>(payload))
        if (pathsOnSameVolume(path.native(), folder.native()) == false) return false;
    return true;
}

void copyToSystem(ZQ_NativeWindow& window, const std::vector<Item>& items, bool selection)
{
    ZQ_ClipboardData data;
    Paths files;
    for (const Item& item : items)
    {
        if (const auto* text = boost::get<std::string>(&item.payload); text && !data.text) data.text = *text;
        if (const auto* paths = boost::get<Paths>(&item.payload);
            paths && item.type == filesType && !item.promised)
            files.insert(files.end(), paths->begin(), paths->end());
    }
    if (!files.empty()) data.uriList = ZQ_DragDrop::makeFileList(files);
    window.setClipboard(data, selection);
}

std::vector<Item> pasteFromSystem(ZQ_NativeWindow& window, bool selection)
{
    std::vector<Item> items;
    std::optional<ZQ_ClipboardData> data = window.getClipboard(selection, pasteTimeoutMs);
    if (!data) return items;
    if (data->uriList)
        if (Paths files = ZQ_DragDrop::pathsFromUriList(*data->uriList); !files.empty())
        {
            items.emplace_back(filesType, std::move(files));
            items.back().setUserData("DropSource", DropSource(0));
        }
    if (data->text) items.emplace_back(0, *data->text);
    return items;
}

std::filesystem::path createPromisesFolder()
{
    std::error_code error;
    const std::filesystem::path shared =
        std::filesystem::temp_directory_path(error) / "com.q-vo.clipboard-promises";
    if (!error) std::filesystem::create_directory(shared, error);
    if (error)
    {
        ZQ_STD::logPrintf("createPromisesFolder: %s - %s", shared.c_str(), error.message().c_str());
        return {};
    }
    // One folder per drag, so another instance's drag keeps its files.
    std::string pattern = (shared / "drag-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        ZQ_STD::logPrintf("createPromisesFolder: can't create a folder in %s", shared.c_str());
        return {};
    }
    return pattern;
}

void removePromisesFolder(const std::filesystem::path& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
} // namespace ZQ_Clipboard
