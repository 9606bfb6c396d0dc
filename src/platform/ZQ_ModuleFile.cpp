#include "platform/ZQ_ModuleFile.h"

#include <dlfcn.h>
#include <mutex>

namespace ZQ_Platform
{
namespace
{
struct ModuleFileOverride
{
    std::mutex lock;
    std::filesystem::path library;
};

ModuleFileOverride& moduleFileOverride()
{
    static ModuleFileOverride instance;
    return instance;
}

std::optional<std::filesystem::path> loadedLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&loadedLibrary), &info) == 0 || info.dli_fname == nullptr ||
        *info.dli_fname == 0)
        return std::nullopt;
    return std::filesystem::path(info.dli_fname);
}

bool isBundle(const std::filesystem::path& folder)
{
    auto extension = folder.extension();
    return extension == ".vst3" || extension == ".clap";
}
} // namespace

std::optional<std::filesystem::path> libraryFile()
{
    {
        auto& override = moduleFileOverride();
        std::lock_guard guard(override.lock);
        if (!override.library.empty()) return override.library;
    }
    return loadedLibrary();
}

std::optional<std::filesystem::path> pluginFile()
{
    const std::optional<std::filesystem::path> library = libraryFile();
    if (!library) return std::nullopt;
    const auto contents = library->parent_path().parent_path();
    if (contents.filename() == "Contents" && isBundle(contents.parent_path())) return contents.parent_path();
    return library;
}

void setModuleFile(const std::filesystem::path& library)
{
    auto& override = moduleFileOverride();
    std::lock_guard guard(override.lock);
    override.library = library;
}
} // namespace ZQ_Platform
